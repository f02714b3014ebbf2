/*
 * Holds the shell's own tabs in two static lists and derives from them both the home route's child
 * table and the tab order, with the module's tabs in between. A tab added to either list therefore
 * shows up in both results. Module pages are asked for when a tab's page is built, and a
 * placeholder stands in where the module gives none.
 */
#include "ui/shell/ShellTabRoutes.h"

#include "core/providers/settings/HomepageProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/pages/chainexplorer/ExplorerPage.h"
#include "ui/pages/console/ConsoleTabPage.h"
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
    // The page name is worked out once, as the table is built, and copied into the builder.
    entry.page = [page = pageNameOf(routeName)](const RouteValue &, RootRouter &) { return new PlaceholderPage(page); };
    return entry;
}

RouteEntry moduleEntry(const QString &routeName, const ModuleTabPages &pages) {
    RouteEntry entry = placeholderEntry(routeName);
    // An empty function would throw when called, so the plain placeholder entry stays.
    if (!pages) return entry;
    // The capture copies the placeholder builder before the assignment replaces entry.page, so the
    // fallback doesn't call itself.
    entry.page = [routeName, pages, placeholder = entry.page](const RouteValue &route, RootRouter &router) {
        if (QWidget *page = pages(routeName)) return page;
        return placeholder(route, router);
    };
    return entry;
}

// The shell's own tabs in tab order: four before the module's tabs, two after.
struct OwnTab {
    // Only a reference is kept, so the string must outlive the static lists; a temporary would
    // leave it dangling.
    const QString &route;
    // A plain function pointer, so the lambdas in the lists can capture nothing and must look up
    // what they need when called.
    QWidget *(*page)();
    bool initial = false;
};

// The number of entries here fixes the index of the first module tab, now 4.
const std::vector<OwnTab> &leadingTabs() {
    static const std::vector<OwnTab> tabs{
        {ParentChainRoute::kName, []() -> QWidget * { return new ParentChainPage; }},
        {ExplorerRoute::kName, []() -> QWidget * { return new ExplorerPage; }},
        {BmmRoute::kName, []() -> QWidget * { return new BmmPage; }},
        // The dashboard's provider is registered by the start-up; a frame built
        // without one (tests of the frame alone) shows the placeholder.
        {SidechainHomepageRoute::kName,
         []() -> QWidget * { return new SidechainHomepagePage(locator().maybeGet<HomepageProvider>()); }, true},
    };
    return tabs;
}

const std::vector<OwnTab> &trailingTabs() {
    static const std::vector<OwnTab> tabs{
        {ConsoleTabRoute::kName, []() -> QWidget * { return new ConsoleTabPage; }},
        {SidechainSettingsRoute::kName, []() -> QWidget * { return new SidechainSettingsPage; }},
    };
    return tabs;
}

RouteEntry ownEntry(const OwnTab &tab) {
    RouteEntry entry;
    entry.name = tab.route;
    entry.initial = tab.initial;
    entry.page = [page = tab.page](const RouteValue &, RootRouter &) { return page(); };
    return entry;
}

} // namespace

QString pageNameOf(const QString &routeName) {
    QString name = routeName;
    // Chops the five letters of "Route". A name without that ending is kept whole: "Foo" gives
    // "FooPage".
    if (name.endsWith(QLatin1String("Route"))) name.chop(5);
    return name + QStringLiteral("Page");
}

std::vector<RouteEntry> shellTabRouteConfig(const QStringList &moduleTabRoutes, ModuleTabPages modulePages) {
    std::vector<RouteEntry> table;
    for (const OwnTab &tab : leadingTabs()) table.push_back(ownEntry(tab));
    for (const QString &route : moduleTabRoutes) table.push_back(moduleEntry(route, modulePages));
    // The child table names the last two the other way round from the tabs.
    for (auto tab = trailingTabs().rbegin(); tab != trailingTabs().rend(); ++tab) table.push_back(ownEntry(*tab));
    return table;
}

// Take tab indexes from this list, not from the child table. With two module tabs they have 4 and
// 5, the console 6 and the settings 7, while the table has the settings at 6 and the console at 7.
QStringList shellTabOrder(const QStringList &moduleTabRoutes) {
    QStringList order;
    for (const OwnTab &tab : leadingTabs()) order << tab.route;
    order += moduleTabRoutes;
    for (const OwnTab &tab : trailingTabs()) order << tab.route;
    return order;
}
