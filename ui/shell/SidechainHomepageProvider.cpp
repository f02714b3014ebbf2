/*
 * Keeps the dashboard layout as JSON text in the settings store, under a key built from the
 * module's chain. Construction starts a load; read() answers the stored layout or the module's
 * default, and remembers a text it cannot parse. write() first copies that remembered text to a
 * side key, then saves the new layout.
 */
#include "ui/shell/SidechainHomepageProvider.h"

#include "core/settings/ClientSettings.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/shell/SidechainModule.h"

#include <QPointer>

SidechainHomepageProvider::SidechainHomepageProvider(std::shared_ptr<const SidechainModule> module,
                                                     std::shared_ptr<ClientSettings> settings,
                                                     HomepageConfiguration initial)
    : HomepageProvider(std::move(initial)), module_(std::move(module)), settings_(std::move(settings)) {
    // Runs once module_ and settings_ are set, as read() needs both; a virtual call from the base
    // constructor would not reach this class's read().
    load();
}

std::shared_ptr<SidechainHomepageProvider> SidechainHomepageProvider::create() {
    const auto module = locator().get<SidechainModule>();
    const auto settings = locator().get<ClientSettings>();
    const HomepageConfiguration initial =
        SidechainHomepageSetting(module->chain()->registryKey(), module->defaultHomepageWidgets()).defaultValue();
    return std::make_shared<SidechainHomepageProvider>(module, settings, initial);
}

SidechainHomepageSetting SidechainHomepageProvider::setting() const {
    return SidechainHomepageSetting(module_->chain()->registryKey(), module_->defaultHomepageWidgets());
}

QString SidechainHomepageProvider::settingKey() const { return setting().key(); }

HomepageCatalog SidechainHomepageProvider::catalog() const { return module_->homepageCatalog(); }

QCoro::Task<HomepageConfiguration> SidechainHomepageProvider::read() {
    // The provider may be destroyed while the store is awaited, so the code after the wait works
    // on locals and touches a member only if self still stands.
    QPointer<SidechainHomepageProvider> self(this);
    const SidechainHomepageSetting empty = setting();
    const auto store = settings_->store();
    const std::optional<QString> text = co_await store->getString(empty.key());
    if (!text) co_return empty.value();
    std::optional<HomepageConfiguration> stored = empty.fromJson(*text);
    if (stored) co_return HomepageConfiguration(*stored);
    // Showing the default must not cost the user the layout they had: the
    // text is kept aside for a person to recover before a save replaces it.
    if (self) unreadable_ = *text;
    Logger::fromLocator()->w(QStringLiteral("SidechainHomepageProvider: the layout stored under %1 cannot be used; "
                                            "showing the default, the text goes to %1_unreadable at the next save")
                                 .arg(empty.key()));
    co_return empty.value();
}

QCoro::Task<void> SidechainHomepageProvider::write(HomepageConfiguration configuration) {
    QPointer<SidechainHomepageProvider> self(this);
    const SidechainHomepageSetting next = setting().withValue(std::move(configuration));
    // A local share keeps the settings object alive across both waits, even if the provider goes
    // in between.
    const auto settings = settings_;
    // The old text is set aside before its key is overwritten. If that step throws, the save below
    // is not reached and the text stays remembered for the next attempt.
    if (const std::optional<QString> aside = unreadable_) {
        co_await settings->store()->setString(next.key() + QStringLiteral("_unreadable"), *aside);
        if (self) unreadable_.reset();
    }
    co_await settings->setValue(next);
}
