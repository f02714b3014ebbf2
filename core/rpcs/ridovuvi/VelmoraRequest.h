#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The registration data of a new Velmora. initialSupply travels in the
// request itself, the rest as its JSON form.
struct VelmoraRequest {
    std::optional<QString> commitment;
    std::optional<QString> encryptionPubkey;
    std::optional<QString> signingPubkey;
    std::optional<QString> socketAddrV4;
    std::optional<QString> socketAddrV6;
    qint64 initialSupply = 0;

    // Only the members that are set, in a fixed order; {} when none is.
    nlohmann::ordered_json toJson() const;
};
