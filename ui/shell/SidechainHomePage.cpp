#include "ui/shell/SidechainHomePage.h"

#include "ui/routing/ShellTabIndex.h"
#include "ui/routing/TabRouter.h"

namespace {

// The tab of the first initial child that is a tab, else -1.
int childTab(const std::vector<RouteValue> &children, const QStringList &tabOrder) {
    for (const RouteValue &child : children)
        if (const int index = int(tabOrder.indexOf(child.name)); index >= 0) return index;
    return -1;
}

} // namespace

SidechainHomePage::SidechainHomePage(const RouteValue &route, RootRouter &router, std::vector<RouteEntry> tabTable,
                                     QStringList tabOrder, QWidget *parent)
    : SidechainHomePage(new TabRouter(std::move(tabTable), tabOrder, ShellTabIndex::home, router, nullptr,
                                      childTab(route.initialChildren, tabOrder)),
                        parent) {}

SidechainHomePage::SidechainHomePage(TabRouter *tabs, QWidget *parent)
    : VeskScaffold(tabs, &VeskColor::background, nullptr, parent), tabs_(tabs) {
    setObjectName(QStringLiteral("SidechainHomePage"));
    setAccessibleName(QStringLiteral("SidechainHomePage"));
}

void SidechainHomePage::showChildren(const std::vector<RouteValue> &children) {
    tabs_->setActiveIndex(childTab(children, tabs_->tabRoutes()));
}
