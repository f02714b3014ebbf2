#pragma once

#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RouteEntry.h"
#include "ui/widgets/core/VeskScaffold.h"

#include <QStringList>

class TabRouter;

// The home page: a frame around its nested tab router, which shows the tab
// the route's initial children name, else the home tab (index 3). A
// navigation back to the page switches the tab the same way.
class SidechainHomePage : public VeskScaffold, public NestedRouteHost {
    Q_OBJECT
public:
    SidechainHomePage(const RouteValue &route, RootRouter &router, std::vector<RouteEntry> tabTable,
                      QStringList tabOrder, QWidget *parent = nullptr);

    TabRouter *tabRouter() const { return tabs_; }
    void showChildren(const std::vector<RouteValue> &children) override;

private:
    SidechainHomePage(TabRouter *tabs, QWidget *parent);

    TabRouter *tabs_;
};
