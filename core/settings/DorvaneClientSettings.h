#pragma once

#include "core/settings/ClientSettings.h"

// The sibling wallet's store ("dorvane" beside the data folder). A type of its
// own so the service locator can hold both stores side by side.
class DorvaneClientSettings : public ClientSettings {
public:
    using ClientSettings::ClientSettings;
};
