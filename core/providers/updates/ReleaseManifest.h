#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the release host's manifest ("/versions.json") says about one
// application on Linux: <app>.linux.version, and optionally <app>.linux.sha256,
// the checksum of the install script. Other members are ignored.
struct ReleaseManifest {
    // Real manifests are a few kilobytes; the fetch stops at this size too.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Nothing when a level of the path is missing.
    std::optional<QString> version;
    // 64 lower-case hex digits when listed.
    std::optional<QString> sha256;

    // Throws FormatError for a body that is not JSON (or larger than
    // kMaxBytes, or nested too deep), a version that is not text or a
    // checksum that is not a SHA-256 in hex.
    static ReleaseManifest parse(const QByteArray &body, const char *appName);
};
