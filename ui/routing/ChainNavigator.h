#pragma once

#include "ui/routing/RouteValue.h"

#include <qcoro/qcorotask.h>

// Opens a tab of the home page from anywhere (chain events, notification actions).
class ChainNavigator {
public:
    virtual ~ChainNavigator() = default;

    virtual QCoro::Task<void> openTab(RouteValue tabRoute) = 0;
};
