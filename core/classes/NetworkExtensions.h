#pragma once

#include "orchestrator/v1/bitcoin_network.pb.h"

#include <QList>
#include <QString>

using BitcoinNetwork = orchestrator::v1::BitcoinNetwork;

// Names of a layer-1 network: the lower-case identifier of folder and host
// names, the label users see, and Bitcoin Core's chain name. Unspecified and
// unknown networks read as "unknown".
namespace NetworkExtensions {

QString toReadableNet(BitcoinNetwork network);
QString toDisplayName(BitcoinNetwork network);
QString toCoreNetwork(BitcoinNetwork network);

// Every network in declaration order, the order per-network tables use.
QList<BitcoinNetwork> allNetworks();

} // namespace NetworkExtensions
