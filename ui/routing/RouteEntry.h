#pragma once

#include "ui/routing/RouteValue.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class RootRouter;
class RouteGuard;

// One entry of a route table: the route's name, the page it builds, the
// guards a navigation to it passes first, its child routes (for a nested
// router) and whether it is the table's initial route.
struct RouteEntry {
    using PageBuilder = std::function<QWidget *(const RouteValue &route, RootRouter &router)>;

    QString name;
    PageBuilder page;
    std::vector<std::shared_ptr<RouteGuard>> guards;
    std::vector<RouteEntry> children;
    bool initial = false;
};

// The entry named name in table, or null.
inline const RouteEntry *findRoute(const std::vector<RouteEntry> &table, const QString &name) {
    for (const RouteEntry &entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}
