#pragma once

#include "core/config/KnownBinaries.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/SidechainModule.h"

// A module of the Ridovuvi chain with two tabs and nothing else, for shell tests.
class TestChainModule : public SidechainModule {
public:
    SidechainPtr chain() const override { return std::make_shared<Ridovuvi>(); }
    std::shared_ptr<AppRouter> registerRouter(ServiceLocator &) const override { return nullptr; }
    std::shared_ptr<SidechainRPC> registerRPC(ServiceLocator &) const override { return nullptr; }
    QString confDir() const override { return {}; }
    SettingsMap confPorts(const QString &) const override { return {}; }
    QString defaultConf(const QString &) const override { return {}; }
    QCoro::Task<void> registerChainProviders(ServiceLocator &) const override { co_return; }
    QStringList defaultHomepageWidgets() const override { return {}; }
    // Same names in the same order as the routes in tabs(); change the two together.
    QStringList tabRoutes() const override {
        return {QStringLiteral("FirstTabRoute"), QStringLiteral("SecondTabRoute")};
    }
    QList<ShellTab> tabs() const override {
        return {{QStringLiteral("First"), QStringLiteral("FirstTabRoute"), std::nullopt, {}},
                {QStringLiteral("Second"), QStringLiteral("SecondTabRoute"), std::nullopt, {}}};
    }
    Disposer watchChainEvents() const override {
        ++*ownSourcesStarted;
        // The disposer holds its own share of the counter, so it may still be called after the
        // module is gone.
        return [stopped = ownSourcesStopped] { ++*stopped; };
    }

    // Shared pointers let the const watchChainEvents() count, and let a test keep a counter beyond
    // the module's life.
    std::shared_ptr<int> ownSourcesStarted = std::make_shared<int>(0);
    std::shared_ptr<int> ownSourcesStopped = std::make_shared<int>(0);
};

// Records the tabs opened.
class RecordingNavigator : public ChainNavigator {
public:
    QCoro::Task<void> openTab(RouteValue tabRoute) override {
        opened << tabRoute.name;
        co_return;
    }
    QStringList opened;
};
