/*
 * Chooses an explorer host for a network and builds transaction and block links on it. Both link
 * builders go through explorerHost, where Yssel's host is asked for on each call and the others
 * are literals fixed at build time.
 */
#include "core/formats/ExplorerLinks.h"

#include "core/interfaces/YsselEndpoints.h"

// Settings of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_EXPLORER_HOST_MAINNET
#error "RIDOVUVI_EXPLORER_HOST_MAINNET is set by the build"
#endif

QString explorerHost(BitcoinNetwork network) {
    using namespace orchestrator::v1;
    switch (network) {
    case BITCOIN_NETWORK_MAINNET: return QStringLiteral(RIDOVUVI_EXPLORER_HOST_MAINNET);
    case BITCOIN_NETWORK_TESTNET: return QStringLiteral(RIDOVUVI_EXPLORER_HOST_TESTNET);
    case BITCOIN_NETWORK_YSSEL: return ysselExplorerHost();
    // A value without a case of its own also gets the signet host, so a network added to the enum
    // links there until it has one.
    default: return QStringLiteral(RIDOVUVI_EXPLORER_HOST_SIGNET);
    }
}

QString mempoolTxUrl(const QString &txid, BitcoinNetwork network) {
    return QLatin1String("https://") + explorerHost(network) + QLatin1String("/tx/") + txid;
}

QString mempoolBlockUrl(const QString &hash, BitcoinNetwork network) {
    return QLatin1String("https://") + explorerHost(network) + QLatin1String("/block/") + hash;
}
