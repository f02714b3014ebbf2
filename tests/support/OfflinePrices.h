#pragma once

#include "core/settings/PriceEndpointsSetting.h"
#include "core/utils/ServiceLocator.h"

#include <memory>

// Points every price source at a closed local port, so that a program started
// in a test reads no price from the public hosts. Registered after each
// reset of the locator, before the price provider is made.
inline void registerOfflinePriceEndpoints() {
    const QString nowhere = QStringLiteral("https://127.0.0.1:9");
    locator().registerSingleton(std::make_shared<PriceEndpointsSetting>(
        PriceEndpoints{nowhere, nowhere, nowhere, QStringLiteral("bysx-pool"), QStringLiteral("ysx-pool")}));
}
