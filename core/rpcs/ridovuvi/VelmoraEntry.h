#pragma once

#include "core/rpcs/ridovuvi/VelmoraDetails.h"

#include <QHash>
#include <memory>
#include <vector>

// One registered Velmora of the node's registry.
struct VelmoraEntry {
    qint64 sequenceId = 0;
    // The asset id: the hash of its plaintext name, spelled as the node spells it.
    QString hash;
    // What the local hash-to-name mapping knows for hash.
    std::optional<QString> plaintextName;
    VelmoraDetails details;

    // A registry triple [sequence id, hash, details]. Throws FormatError
    // "Invalid velmora entry format: <element>" for any other shape. The
    // name is looked up exactly as the node spelled the hash; no map, no name.
    static VelmoraEntry fromJson(const nlohmann::ordered_json &element, const QHash<QString, QString> *names = nullptr);

    // By value: a registry fetched again unchanged equals the one held.
    bool operator==(const VelmoraEntry &) const = default;
};

// The registry as one list nobody changes: the client keeps it for an
// unchanged answer and the provider holds it, so a registry that did not
// change is known by its address, without comparing thousands of entries.
using VelmoraList = std::shared_ptr<const std::vector<VelmoraEntry>>;
