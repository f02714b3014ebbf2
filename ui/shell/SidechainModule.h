#pragma once

#include "core/config/Sidechain.h"
#include "core/models/HomepageWidgetInfo.h"
#include "core/models/SettingsMap.h"
#include "ui/shell/ShellTab.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class AppRouter;
class ServiceLocator;
class SidechainRPC;

// Everything the shared frame asks of a sidechain product: its chain, node
// client, root router, providers, tabs, dashboard defaults, the binaries a
// restore stops and the node's configuration defaults. The entry creates one
// and start-up registers it under this type. Every hook runs on the event loop.
class SidechainModule {
public:
    using Disposer = std::function<void()>;

    virtual ~SidechainModule() = default;

    // A new descriptor of the product's node on every read.
    virtual SidechainPtr chain() const = 0;

    // Registers the product's root router unless one is; answers the registered one.
    virtual std::shared_ptr<AppRouter> registerRouter(ServiceLocator &locator) const = 0;
    // Registers the product's node client unless one is; answers the registered one.
    virtual std::shared_ptr<SidechainRPC> registerRPC(ServiceLocator &locator) const = 0;

    // The node's configuration folder, and its endpoints and default text per
    // settings network ("signet", "regtest", "mainnet").
    virtual QString confDir() const = 0;
    virtual SettingsMap confPorts(const QString &network) const = 0;
    virtual QString defaultConf(const QString &network) const = 0;

    // The product's providers, each registered only when absent.
    virtual QCoro::Task<void> registerChainProviders(ServiceLocator &locator) const = 0;
    virtual QCoro::Task<void> onChainProvidersRegistered() const;

    // The dashboard's card ids, in order.
    virtual QStringList defaultHomepageWidgets() const = 0;
    // A fresh copy of the dashboard's catalogue; the default has no cards.
    virtual HomepageCatalog homepageCatalog() const { return {}; }
    // Starts the product's own chain-event watchers; the default starts none.
    virtual Disposer watchChainEvents() const;
    // Asks for what the product's pages list, once the main window's first
    // frame is painted, so that a page a person opens from the home page finds
    // its rows there; the default asks for nothing.
    virtual void startListings() const {}

    // The names of the product's tab routes, in tab order, and the tabs.
    virtual QStringList tabRoutes() const = 0;
    virtual QList<ShellTab> tabs() const = 0;
    // The pages of the tab routes; none: every module tab is a placeholder.
    virtual ModuleTabPages tabPages() const { return {}; }
    // What a wallet restore stops first: Bitcoin Core, the enforcer and the chain.
    virtual QList<BinaryPtr> binariesToStop() const;
    // Source-file stems whose code-search hits lead to the dashboard tab.
    virtual QStringList homepageSourceFiles() const { return {}; }
};
