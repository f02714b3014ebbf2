#pragma once

#include "core/rpcs/sidechain/OutpointType.h"

#include <QString>
#include <memory>
#include <vector>

// The frame's view of one sidechain UTXO. Each sidechain's client supplies
// the implementation; records are immutable and shared by pointer.
class SidechainUTXO {
public:
    virtual ~SidechainUTXO() = default;

    // The outpoint's text form, for example "<txid>:<vout>".
    virtual QString outpoint() const = 0;
    // Satoshis for the native coin; the token amount for asset outputs.
    virtual qint64 valueSats() const = 0;
    virtual OutpointType type() const = 0;
    virtual bool confirmed() const = 0;

    // Same output, same contents: a list that reloads unchanged is no change.
    virtual bool sameAs(const SidechainUTXO &other) const {
        return outpoint() == other.outpoint() && valueSats() == other.valueSats() && type() == other.type() &&
               confirmed() == other.confirmed();
    }
};

using SidechainUTXOPtr = std::shared_ptr<const SidechainUTXO>;
using SidechainUTXOList = std::vector<SidechainUTXOPtr>;
