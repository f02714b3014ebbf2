/*
 * Builds the chain's descriptor from its binary and reads its tip key from the known-chains table.
 */
#include "core/interfaces/SidechainRPC.h"

#include "core/config/KnownChains.h"

SidechainPtr SidechainRPC::chain() const { return Sidechain::fromBinary(*binary()); }

std::optional<QString> SidechainRPC::chainTipKey(BinaryType type) {
    const KnownChain *row = findKnownChain(type);
    return row ? knownChainText(row->tipKey) : std::nullopt;
}
