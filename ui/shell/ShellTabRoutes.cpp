#include "ui/shell/ShellTabRoutes.h"

#include "core/providers/HomepageProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/pages/console/ConsoleTabPage.h"
#include "ui/pages/explorer/ExplorerPage.h"
#include "ui/pages/home/SidechainHomepagePage.h"
#include "ui/pages/parentchain/ParentChainPage.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/routing/ShellRoutes.h"

namespace {

RouteEntry placeholderEntry(const QString &routeName, bool initial = false) {
    RouteEntry entry;
    entry.name = routeName;
    entry.initial = initial;
    entry.page = [page = pageNameOf(routeName)](const RouteValue &, RootRouter &) { return new PlaceholderPage(page); };
    return entry;
}

RouteEntry moduleEntry(const QString &routeName, const ModuleTabPages &pages) {
    RouteEntry entry = placeholderEntry(routeName);
    if (!pages) return entry;
    entry.page = [routeName, pages, placeholder = entry.page](const RouteValue &route, RootRouter &router) {
        if (QWidget *page = pages(routeName)) return page;
        return placeholder(route, router);
    };
    return entry;
}

} // namespace

QString pageNameOf(const QString &routeName) {
    QString name = routeName;
    if (name.endsWith(QLatin1String("Route"))) name.chop(5);
    return name + QStringLiteral("Page");
}

std::vector<RouteEntry> shellTabRouteConfig(const QStringList &moduleTabRoutes, ModuleTabPages modulePages) {
    std::vector<RouteEntry> table;
    RouteEntry parentChain;
    parentChain.name = ParentChainRoute::kName;
    parentChain.page = [](const RouteValue &, RootRouter &) { return new ParentChainPage; };
    table.push_back(parentChain);
    RouteEntry explorer;
    explorer.name = ExplorerRoute::kName;
    explorer.page = [](const RouteValue &, RootRouter &) { return new ExplorerPage; };
    table.push_back(explorer);
    RouteEntry bmm;
    bmm.name = BmmRoute::kName;
    bmm.page = [](const RouteValue &, RootRouter &) { return new BmmPage; };
    table.push_back(bmm);
    // The dashboard's provider is registered by the start-up; a frame built
    // without one (tests of the frame alone) shows the placeholder.
    RouteEntry dashboard;
    dashboard.name = SidechainHomepageRoute::kName;
    dashboard.initial = true;
    dashboard.page = [](const RouteValue &, RootRouter &) {
        return new SidechainHomepagePage(locator().maybeGet<HomepageProvider>());
    };
    table.push_back(dashboard);
    for (const QString &route : moduleTabRoutes) table.push_back(moduleEntry(route, modulePages));
    RouteEntry settings;
    settings.name = SidechainSettingsRoute::kName;
    settings.page = [](const RouteValue &, RootRouter &) { return new SidechainSettingsPage; };
    table.push_back(settings);
    RouteEntry console;
    console.name = ConsoleTabRoute::kName;
    console.page = [](const RouteValue &, RootRouter &) { return new ConsoleTabPage; };
    table.push_back(console);
    return table;
}

QStringList shellTabOrder(const QStringList &moduleTabRoutes) {
    QStringList order{ParentChainRoute::kName, ExplorerRoute::kName, BmmRoute::kName, SidechainHomepageRoute::kName};
    order += moduleTabRoutes;
    order << ConsoleTabRoute::kName << SidechainSettingsRoute::kName;
    return order;
}
