#include "core/interfaces/SidechainRPC.h"

#include "core/config/KnownChains.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/rpcs/clients/PublicChainTips.h"
#include "core/utils/ServiceLocator.h"

SidechainPtr SidechainRPC::chain() const {
    return Sidechain::fromBinary(*binary());
}

std::optional<QString> SidechainRPC::chainTipKey(BinaryType type) {
    const KnownChain *row = findKnownChain(type);
    return row ? knownChainText(row->tipKey) : std::nullopt;
}

QCoro::Task<std::optional<qint64>> SidechainRPC::fetchExplorerHeaders() const {
    return explorerHeadersFor(binaryType());
}

QCoro::Task<std::optional<qint64>> SidechainRPC::explorerHeadersFor(BinaryType type) {
    const std::optional<QString> key = chainTipKey(type);
    if (!key) co_return std::nullopt;
    try {
        const auto config = locator().maybeGet<BitcoinNetworkInfo>();
        if (!config) co_return std::nullopt;
        const BitcoinNetwork network = config->network();
        auto tips = locator().maybeGet<PublicChainTips>();
        if (!tips) tips = std::make_shared<PublicChainTips>();
        // `tips` is held by this frame for the whole fetch.
        co_return co_await tips->fetchHeight(*key, network);
    } catch (...) {
        co_return std::nullopt;
    }
}
