#include "core/providers/settings/SettingsProvider.h"

#include "core/settings/BitcoinUnitSetting.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/DorvaneSettingValue.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/FontSetting.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <utility>

namespace {
QCoro::Task<void> nothingToDo() { co_return; }
} // namespace

QCoro::Task<std::shared_ptr<SettingsProvider>> SettingsProvider::create() {
    auto provider = std::make_shared<SettingsProvider>();
    co_await provider->load();
    co_return provider;
}

QCoro::Task<void> SettingsProvider::load() {
    QPointer<SettingsProvider> self(this);
    const auto log = Logger::fromLocator();
    DorvaneSettings dorvane;
    try {
        const auto store = locator().get<DorvaneClientSettings>();
        dorvane = (co_await store->getValue(DorvaneSettingValue())).value();
    } catch (const std::exception &e) {
        dorvane = DorvaneSettings();
        log->d(QStringLiteral("Failed to load dorvane settings, using defaults: ") + QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    dorvaneSettings_ = dorvane;
    notifyListeners();

    const auto settings = locator().get<ClientSettings>();
    const VeskFontValues font = (co_await settings->getValue(FontSetting())).value();
    if (!self) co_return;
    font_ = font;
    notifyListeners();
    const double fontScale = (co_await settings->getValue(FontScaleSetting())).value();
    if (!self) co_return;
    fontScale_ = fontScale;
    notifyListeners();
    const BitcoinUnit unit = (co_await settings->getValue(BitcoinUnitSetting())).value();
    if (!self) co_return;
    bitcoinUnit_ = unit;
    notifyListeners();
}

template <class Store, class T, class Setting>
QCoro::Task<void> SettingsProvider::persistShown(T SettingsProvider::*field, T previous, Setting setting,
                                                 QString failureMessage) {
    QPointer<SettingsProvider> self(this);
    const auto log = Logger::fromLocator();
    std::exception_ptr failure;
    try {
        const auto store = locator().get<Store>();
        co_await store->setValue(std::move(setting));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    if (self) {
        self.data()->*field = std::move(previous);
        self->notifyListeners();
    }
    log->e(failureMessage, LogError(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<void> SettingsProvider::updateBitcoinUnit(BitcoinUnit unit) {
    if (unit == bitcoinUnit_) return nothingToDo();
    const BitcoinUnit previous = std::exchange(bitcoinUnit_, unit);
    notifyListeners();
    return persistShown<ClientSettings>(&SettingsProvider::bitcoinUnit_, previous, BitcoinUnitSetting(unit),
                                        QStringLiteral("Failed to update bitcoin unit"));
}

QCoro::Task<void> SettingsProvider::updateFont(VeskFontValues font) {
    if (font == font_) return nothingToDo();
    const VeskFontValues previous = std::exchange(font_, font);
    notifyListeners();
    return persistShown<ClientSettings>(&SettingsProvider::font_, previous, FontSetting(font),
                                        QStringLiteral("Failed to update font"));
}

QCoro::Task<void> SettingsProvider::updateThemeStyle(VeskThemeStyle style) {
    const QString name = toName(style);
    if (dorvaneSettings_.themeStyle == name) return nothingToDo();
    DorvaneSettings previous = std::exchange(dorvaneSettings_, dorvaneSettings_.copyWith(name));
    notifyListeners();
    // The whole record goes back, with this provider's other two fields.
    return persistShown<DorvaneClientSettings>(&SettingsProvider::dorvaneSettings_, std::move(previous),
                                               DorvaneSettingValue(dorvaneSettings_),
                                               QStringLiteral("Failed to update theme style"));
}

QCoro::Task<void> SettingsProvider::updateFontScale(double scale) {
    const double snapped = nearestVeskFontScale(scale);
    if (snapped == fontScale_) return nothingToDo();
    const double previous = std::exchange(fontScale_, snapped);
    notifyListeners();
    QPointer<SettingsProvider> self(this);
    return fontScaleWrites_.run([self, snapped, previous] { return writeFontScale(self, snapped, previous); });
}

QCoro::Task<void> SettingsProvider::writeFontScale(QPointer<SettingsProvider> self, double value, double previous) {
    // Values chosen in one go all show before the first write starts, and
    // each job then finds the newer value and leaves it to the last job.
    co_await yieldToEventLoop();
    if (!self || self->fontScale_ != value) co_return;
    const auto log = Logger::fromLocator();
    std::exception_ptr failure;
    try {
        const auto settings = locator().get<ClientSettings>();
        co_await settings->setValue(FontScaleSetting(value));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // A newer choice stays; only this job's own value is taken back.
    if (self && self->fontScale_ == value) {
        self->fontScale_ = previous;
        self->notifyListeners();
    }
    log->e(QStringLiteral("Failed to update font scale"), LogError(failure));
    std::rethrow_exception(failure);
}
