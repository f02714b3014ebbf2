#pragma once

#include "ui/shell/SidechainModule.h"

// The Ridovuvi product's module. It keeps no state: every hook answers the
// same each time, and a second instance behaves like the registered one.
class RidovuviModule : public SidechainModule {
public:
    SidechainPtr chain() const override;
    std::shared_ptr<AppRouter> registerRouter(ServiceLocator &locator) const override;
    std::shared_ptr<SidechainRPC> registerRPC(ServiceLocator &locator) const override;

    QString confDir() const override;
    // The signet row for anything but the exact texts "regtest" and "mainnet".
    SettingsMap confPorts(const QString &network) const override;
    QString defaultConf(const QString &network) const override;

    QCoro::Task<void> registerChainProviders(ServiceLocator &locator) const override;
    void startListings() const override;
    QStringList defaultHomepageWidgets() const override;
    HomepageCatalog homepageCatalog() const override;
    QStringList tabRoutes() const override;
    QList<ShellTab> tabs() const override;
    ModuleTabPages tabPages() const override;
};
