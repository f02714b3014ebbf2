#pragma once

#include "core/classes/NetworkExtensions.h"

#include <stdexcept>
#include <string>

// A network switch that the user or the situation declined (no data folder
// chosen, no folder prompt installed, or the asking page went away). Its text
// is "network change to <enum name> declined".
class NetworkChangeDeclined : public std::runtime_error {
public:
    explicit NetworkChangeDeclined(BitcoinNetwork network)
        : std::runtime_error("network change to " + orchestrator::v1::BitcoinNetwork_Name(network) + " declined"),
          network_(network) {}

    BitcoinNetwork network() const { return network_; }

private:
    BitcoinNetwork network_;
};
