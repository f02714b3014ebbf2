/*
 * Finds a chain's public block height by turning its binary type into a tip key and asking
 * PublicChainTips for the configured network. A missing key, a missing network configuration and a
 * failed fetch all end as nullopt, so callers cannot tell them apart.
 */
#include "core/classes/SidechainRPC.h"

#include "core/providers/BitcoinNetworkInfo.h"
#include "core/rpcs/PublicChainTips.h"
#include "core/utils/ServiceLocator.h"

SidechainPtr SidechainRPC::chain() const {
    return Sidechain::fromBinary(*binary());
}

std::optional<QString> SidechainRPC::chainTipKey(BinaryType type) {
    using namespace orchestrator::v1;
    switch (type) {
    case BINARY_TYPE_KALVO: return QStringLiteral("kalvo");
    case BINARY_TYPE_RIDOVUVI: return QStringLiteral("ridovuvi");
    case BINARY_TYPE_CALBRYS: return QStringLiteral("calbrys");
    case BINARY_TYPE_PELLIX: return QStringLiteral("pellix");
    case BINARY_TYPE_TRAVISO: return QStringLiteral("traviso");
    default: return std::nullopt;
    }
}

QCoro::Task<std::optional<qint64>> SidechainRPC::fetchExplorerHeaders() const {
    // The type is read right away and passed by value, so the returned task does not use this
    // object.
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
