#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QString>

// What amount formatting and explorer links read of the Bitcoin configuration
// provider: the configured network and the Yssel deployment it reported. The
// provider registers itself under this type too
// (registerAlias<BitcoinNetworkInfo, BitcoinConfProvider>()); while nothing is
// registered, readers fall back to the defaults.
class BitcoinNetworkInfo {
public:
    virtual ~BitcoinNetworkInfo() = default;

    virtual BitcoinNetwork network() const = 0;
    // As the daemon reported them; empty when it reported none.
    virtual QString ysselNetworkId() const = 0;
    virtual QString ysselExplorerHost() const = 0;
};
