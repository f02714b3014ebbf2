#pragma once

#include "core/config/BinaryTables.h"

// The data folder of an executable: per network, per OS, a folder name
// relative to the home base of data folders (".bitcoin", "plain_ridovuvi").
struct DirectoryConfig {
    NetworkTable binary;

    bool operator==(const DirectoryConfig &) const = default;
};
