#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QString>

// Links to a public block explorer for the network.
QString explorerHost(BitcoinNetwork network);
QString mempoolTxUrl(const QString &txid, BitcoinNetwork network);
QString mempoolBlockUrl(const QString &hash, BitcoinNetwork network);
