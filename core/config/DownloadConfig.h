#pragma once

#include "core/config/BinaryTables.h"

#include <optional>

// One recipe for obtaining an executable.
struct DownloadConfig {
    // The executable's file name inside the download.
    QString binary;
    // Download file names per network; for release listings a regular
    // expression over the asset names instead.
    NetworkTable files;
    // The folder inside the unpacked download that holds the executable.
    std::optional<NetworkTable> extractSubfolder;
    // Variant name -> file names per OS.
    QMap<QString, OsMap> variants;

    bool operator==(const DownloadConfig &) const = default;
};
