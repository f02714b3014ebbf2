#pragma once

#include "core/providers/settings/HomepageProvider.h"
#include "core/settings/SidechainHomepageSetting.h"

#include <memory>

class ClientSettings;
class SidechainModule;

// The dashboard's provider of the shell: the layout lives in the app's
// settings store under "<registry key>_homepage_configuration" (the module's
// default cards while nothing usable is stored), the catalogue is the
// module's. A stored text that cannot be used is copied aside under
// "<key>_unreadable" before the first save replaces it.
class SidechainHomepageProvider : public HomepageProvider {
    Q_OBJECT
public:
    // Starts reading the stored layout at once.
    SidechainHomepageProvider(std::shared_ptr<const SidechainModule> module, std::shared_ptr<ClientSettings> settings,
                              HomepageConfiguration initial);
    // Over the registered module and settings, with the module's default layout.
    static std::shared_ptr<SidechainHomepageProvider> create();

    HomepageCatalog catalog() const override;
    QString settingKey() const;

protected:
    QCoro::Task<HomepageConfiguration> read() override;
    QCoro::Task<void> write(HomepageConfiguration configuration) override;

private:
    SidechainHomepageSetting setting() const;

    std::shared_ptr<const SidechainModule> module_;
    std::shared_ptr<ClientSettings> settings_;
    std::optional<QString> unreadable_;
};
