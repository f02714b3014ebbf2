#pragma once

#include <QHash>
#include <QString>
#include <optional>

// What the daemon last reported about an executable's installed file.
struct DownloadInfo {
    // Content hash of the installed executable, as the daemon reports it.
    std::optional<QString> hash;

    DownloadInfo withHash(std::optional<QString> h) const { return DownloadInfo{std::move(h)}; }

    bool operator==(const DownloadInfo &) const = default;
    size_t hashCode() const { return hash ? qHash(*hash) : 0; }
};
