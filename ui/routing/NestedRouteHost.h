#pragma once

#include "ui/routing/RouteValue.h"

#include <vector>

// A page with a nested router of its own (the home page and its tabs). A
// navigation that returns to the page hands it the child routes to show.
class NestedRouteHost {
public:
    virtual ~NestedRouteHost() = default;

    virtual void showChildren(const std::vector<RouteValue> &children) = 0;
};
