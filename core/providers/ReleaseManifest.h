#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the release host's manifest ("/versions.json") says about one
// application on Linux: <app>.linux.version, and optionally <app>.linux.sha256,
// the checksum of the install script. Other members are ignored.
struct ReleaseManifest {
    // Nothing when a level of the path is missing.
    std::optional<QString> version;
    // 64 lower-case hex digits when listed.
    std::optional<QString> sha256;

    // Throws FormatError for a body that is not JSON, a version that is not
    // text or a checksum that is not a SHA-256 in hex.
    static ReleaseManifest parse(const QByteArray &body, const char *appName);
};
