#pragma once

#include "ui/routing/RouteValue.h"

#include <vector>

class QWidget;

// A page with a nested router of its own (the home page and its tabs). A
// navigation that returns to the page hands it the child routes to show.
class NestedRouteHost {
public:
    virtual ~NestedRouteHost() = default;

    virtual void showChildren(const std::vector<RouteValue> &children) = 0;
    // Where the focus goes when the page comes in and holds none yet; null:
    // the page itself.
    virtual QWidget *entryFocus() const { return nullptr; }
};
