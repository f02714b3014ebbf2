#pragma once

#include "core/interfaces/BitcoinDataDirSource.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/models/BitcoinConfig.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// What the layer-1 clients read of the Bitcoin Core configuration provider:
// its network and detected folder, the parsed bitcoin.conf, the node's RPC
// port and the file in use. The provider implements this and registers itself
// under this type as well as under the two interfaces it extends.
class BitcoinConfSource : public BitcoinNetworkInfo, public BitcoinDataDirSource {
public:
    // The bitcoin.conf in force, or nothing before a text has been received.
    virtual std::optional<BitcoinConfig> bitcoinConfig() const = 0;
    // The node's JSON-RPC port as the daemon reports it (38332 until then).
    virtual int rpcPort() const = 0;
    // The bitcoin.conf in use, or nothing when the daemon reported none.
    virtual std::optional<QString> confPath() const = 0;
    // The Yssel Esplora address the daemon last sent; empty when none.
    virtual QString ysselEsploraUrl() const = 0;
    // Fetches the configuration again; never fails to the caller.
    virtual QCoro::Task<void> loadConfig() = 0;
};
