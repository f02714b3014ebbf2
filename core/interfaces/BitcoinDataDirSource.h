#pragma once

#include <QString>
#include <optional>

// What the folder rules read of the Bitcoin Core configuration provider
// besides its network (BitcoinNetworkInfo): the data folder the daemon
// detected. The provider implements this and registers itself under this
// type as well (registerAlias), so the rules need no provider header.
class BitcoinDataDirSource {
public:
    virtual ~BitcoinDataDirSource() = default;

    // The daemon-detected data folder of the current network (the Yssel folder
    // on Yssel), or nothing before the first answer or when it reported none.
    virtual std::optional<QString> detectedDataDir() const = 0;
};
