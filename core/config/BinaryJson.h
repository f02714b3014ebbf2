#pragma once

#include "core/config/Binary.h"

#include <nlohmann/json_fwd.hpp>

// The JSON form of one executable in the chains configuration: one entry under
// "binaries", keyed by a fixed configuration key ("ridovuvi", "bitcoincore").

// Builds the class of `key` from its entry. Throws std::invalid_argument
// ("Unknown binary key: <key>") for an unknown key and FormatError for a
// missing member, a member of the wrong JSON type or an unsafe file name.
BinaryPtr binaryFromJson(const QString &key, const nlohmann::ordered_json &entry);

// The configuration key of a type. Throws StateError("unsupported BinaryType: …").
QString binaryTypeToJsonKey(BinaryType type);

// The folder table of an entry's "directories".
struct DirectoryConfigJson {
    static DirectoryConfig fromJson(const nlohmann::ordered_json &object);
};

// One download recipe ("download" or "alternative_download").
struct DownloadConfigJson {
    static DownloadConfig fromJson(const nlohmann::ordered_json &object);
};

// "arm64" when this program runs on 64-bit ARM, else "x86_64".
QString currentArch();
