#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The published data of a Velmora, as its registration set it.
struct VelmoraDetails {
    // A 32-byte BLAKE3 hash in hexadecimal.
    std::optional<QString> commitment;
    std::optional<QString> encryptionPubkey;
    std::optional<QString> signingPubkey;
    std::optional<QString> socketAddrV4;
    std::optional<QString> socketAddrV6;

    // Every member optional text; TypeError for another type.
    static VelmoraDetails fromJson(const nlohmann::ordered_json &object);

    bool operator==(const VelmoraDetails &) const = default;
};
