/*
 * Picks the coin's names from three shared constant tickers. Each is built on first use and lives
 * until the program ends, so a returned reference can be kept. activeTicker reads the network on
 * each call, so a kept reference does not follow a later network change.
 */
#include "core/formats/Ticker.h"

#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/utils/ServiceLocator.h"

const Ticker &Ticker::bitcoin() {
    static const Ticker t{"Bitcoin", "BTC", "sats", "sat", "Satoshis"};
    return t;
}

const Ticker &Ticker::ysselBetanet() {
    static const Ticker t{"Yssel", "bYSX", "szats", "szat", "Szats"};
    return t;
}

const Ticker &Ticker::yssel() {
    static const Ticker t{"Yssel", "YSX", "szats", "szat", "Szats"};
    return t;
}

const Ticker &Ticker::forNetwork(BitcoinNetwork network, const QString &ysselNetworkId) {
    if (network != orchestrator::v1::BITCOIN_NETWORK_YSSEL) return bitcoin();
    // The match is case-sensitive: "betanet" gives bYSX, "Betanet" gives YSX.
    return ysselNetworkId == QLatin1String("betanet") ? ysselBetanet() : yssel();
}

const Ticker &activeTicker() {
    const auto info = locator().maybeGet<BitcoinNetworkInfo>();
    if (!info) return Ticker::bitcoin();
    // An empty deployment id reads as the default deployment.
    return Ticker::forNetwork(info->network(), info->ysselNetworkId());
}
