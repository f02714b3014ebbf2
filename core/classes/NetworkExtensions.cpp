/*
 * Holds the three names of each network in one switch, from which the public functions each pick a
 * column.
 */
#include "core/classes/NetworkExtensions.h"

#include "core/classes/ProtoEnum.h"

namespace {

struct NetworkNames {
    const char *readable;
    const char *display;
    const char *core;
};

NetworkNames namesOf(BitcoinNetwork network) {
    using namespace orchestrator::v1;
    switch (network) {
    case BITCOIN_NETWORK_MAINNET: return {"mainnet", "BTC Mainnet", "main"};
    // Shares Core's chain name "main" with mainnet, so that name cannot be mapped back to a single
    // network.
    case BITCOIN_NETWORK_YSSEL: return {"yssel", "Yssel", "main"};
    case BITCOIN_NETWORK_SIGNET: return {"signet", "Brask-Signet", "signet"};
    case BITCOIN_NETWORK_REGTEST: return {"regtest", "Regtest", "regtest"};
    case BITCOIN_NETWORK_TESTNET: return {"testnet", "Testnet3", "test"};
    default: return {"unknown", "Unknown", "unknown"};
    }
}

} // namespace

namespace NetworkExtensions {

QString toReadableNet(BitcoinNetwork network) { return QString::fromLatin1(namesOf(network).readable); }
QString toDisplayName(BitcoinNetwork network) { return QString::fromLatin1(namesOf(network).display); }
QString toCoreNetwork(BitcoinNetwork network) { return QString::fromLatin1(namesOf(network).core); }

// Read from the generated descriptor: a network added to the schema appears here even without a
// case in namesOf(), and then reads as "unknown".
QList<BitcoinNetwork> allNetworks() { return ProtoEnum::values<BitcoinNetwork>(); }

} // namespace NetworkExtensions
