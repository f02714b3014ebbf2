/*
 * Builds the main window's route table, pairing each route name with a function that makes its
 * page from the route's arguments when the page is wanted. The home entry also carries the tab
 * routes as children and the guards that stand before it. The builders hold copies of what they
 * need, because they run long after sidechainShellRoutes() has returned. Pages that can be left
 * get a back function tied weakly to the router.
 */
#include "ui/shell/ShellRouteTable.h"

#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"
#include "ui/pages/configeditors/EnforcerConfEditorPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/network/NetworkSwitchPage.h"
#include "ui/pages/wallet/BackupWalletPage.h"
#include "ui/pages/wallet/UnlockWalletPage.h"
#include "ui/pages/wallet/VeskCreateWalletPage.h"
#include "ui/routing/NetworkGuard.h"
#include "ui/routing/PasswordGuard.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/WalletGuard.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainModule.h"

#include <QPointer>

namespace {

// Sets the name and page only; the home entry adds its initial mark, children and guards
// afterwards.
RouteEntry entry(const QString &name, RouteEntry::PageBuilder page) {
    RouteEntry e;
    e.name = name;
    e.page = std::move(page);
    return e;
}

// The product's node as its configuration editor needs it.
SidechainEditorProduct editorProduct() {
    // Runs when an editor page is built, not when the table is, so the module has to be registered
    // only by then. The returned function keeps its own copy of the module handle for later calls.
    const auto module = locator().get<SidechainModule>();
    const SidechainPtr chain = module->chain();
    return {chain->name(), chain->registryKey(),
            [module](const QString &network) { return module->defaultConf(network); }};
}

// Back leaves the page the route pushed.
std::function<void()> backOn(RootRouter &router) {
    // A page may call this after the router is gone; the QPointer is then null and nothing
    // happens.
    return [router = QPointer<RootRouter>(&router)] {
        if (router) router->pop();
    };
}

// "Back to settings": what opened the editor comes back, and the editor
// leaves when that says.
std::function<void()> editorBackOn(RootRouter &router, const RouteValue &route) {
    std::function<void()> leave = backOn(router);
    const auto *args = route.argsAs<ConfEditorRouteArgs>();
    // Three cases fall back to a plain pop: a route without these arguments, a null pointer, and a
    // pointer to an empty function, which would throw when called.
    if (!args || !args->back || !*args->back) return leave;
    // The opener's function gets leave as its argument and decides when the editor is popped.
    // Capturing back rather than args keeps the closure independent of the route object.
    return [back = args->back, leave] { (*back)(leave); };
}

} // namespace

std::vector<RouteEntry> sidechainShellRoutes(const QStringList &moduleTabs, ViewBuilder restoreOptions,
                                             ModuleTabPages modulePages) {
    std::vector<RouteEntry> table;

    RouteEntry home =
        entry(SidechainHomeRoute::kName, [moduleTabs, modulePages](const RouteValue &route, RootRouter &router) {
            // The page gets its tabs from the same two inputs as home.children below. Change both
            // together, or the tabs shown and the routes known to the router drift apart.
            return new SidechainHomePage(route, router, shellTabRouteConfig(moduleTabs, modulePages),
                                         shellTabOrder(moduleTabs));
        });
    home.initial = true;
    home.children = shellTabRouteConfig(moduleTabs, modulePages);
    home.guards.push_back(std::make_shared<NetworkGuard>());
    // The guard takes a function instead of a finished route because each redirect carries its own
    // resume callback. restoreOptions is copied into the route, not moved, so that a later
    // redirect still has it.
    home.guards.push_back(std::make_shared<WalletGuard>([restoreOptions](SharedCallback resume) -> RouteValue {
        return VeskCreateWalletRoute(restoreOptions, std::move(resume));
    }));
    home.guards.push_back(std::make_shared<PasswordGuard>());
    table.push_back(std::move(home));

    table.push_back(entry(LogRoute::kName, [](const RouteValue &route, RootRouter &router) -> QWidget * {
        const auto *args = route.argsAs<LogRouteArgs>();
        // There is no default log file to show, so missing arguments are an error here, unlike for
        // the wallet pages below.
        if (!args) throw StateError("a log page needs the file it shows");
        return new LogPage(args->logPath, args->title, args->binaryType, backOn(router));
    }));
    table.push_back(entry(UnlockWalletRoute::kName,
                          [](const RouteValue &, RootRouter &router) { return new UnlockWalletPage(&router); }));
    table.push_back(entry(VeskCreateWalletRoute::kName, [](const RouteValue &route, RootRouter &router) {
        const auto *args = route.argsAs<VeskCreateWalletRouteArgs>();
        // Without arguments the page opens with default parameters.
        return new VeskCreateWalletPage(args ? VeskCreateWalletPage::paramsFrom(*args) : VeskCreateWalletPage::Params{},
                                        &router);
    }));
    table.push_back(entry(BackupWalletRoute::kName, [](const RouteValue &route, RootRouter &router) {
        const auto *args = route.argsAs<BackupWalletRouteArgs>();
        // The name comes from the typed arguments first, then from the path parameter "appName",
        // and last is "wallet". A route without arguments but with appName "abc" in its path gives
        // "abc".
        const QString appName =
            args ? args->appName : route.pathParams.value(QStringLiteral("appName"), QStringLiteral("wallet"));
        return new BackupWalletPage(appName, backOn(router));
    }));
    table.push_back(entry(BitcoinConfEditorRoute::kName, [](const RouteValue &route, RootRouter &router) {
        return new BitcoinConfEditorPage(editorBackOn(router, route));
    }));
    table.push_back(entry(EnforcerConfEditorRoute::kName, [](const RouteValue &route, RootRouter &router) {
        return new EnforcerConfEditorPage(editorBackOn(router, route));
    }));
    // The only editor that needs to know the product; the lookup happens anew for each page.
    table.push_back(entry(SidechainConfEditorRoute::kName, [](const RouteValue &route, RootRouter &router) {
        return new SidechainConfEditorPage(editorProduct(), editorBackOn(router, route));
    }));
    table.push_back(entry(NetworkSwitchRoute::kName,
                          [](const RouteValue &, RootRouter &router) { return new NetworkSwitchPage(&router); }));
    return table;
}
