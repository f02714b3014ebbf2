/*
 * Holds the chosen unit in memory and keeps it in step with ClientSettings. updateBitcoinUnit()
 * changes the value and notifies before any write starts, and persistUnit() undoes that if the
 * write fails.
 */
#include "core/providers/settings/SettingsProvider.h"

#include "core/settings/BitcoinUnitSetting.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <utility>

namespace {
// updateBitcoinUnit() is a plain function, not a coroutine, so it needs a finished task to return
// when there is nothing to write.
QCoro::Task<void> nothingToDo() { co_return; }
} // namespace

QCoro::Task<std::shared_ptr<SettingsProvider>> SettingsProvider::create() {
    auto provider = std::make_shared<SettingsProvider>();
    co_await provider->load();
    co_return provider;
}

QCoro::Task<void> SettingsProvider::load() {
    QPointer<SettingsProvider> self(this);
    const auto settings = locator().get<ClientSettings>();
    const BitcoinUnit unit = (co_await settings->getValue(BitcoinUnitSetting())).value();
    if (!self) co_return;
    bitcoinUnit_ = unit;
    notifyListeners();
}

QCoro::Task<void> SettingsProvider::updateBitcoinUnit(BitcoinUnit unit) {
    if (unit == bitcoinUnit_) return nothingToDo();
    const BitcoinUnit previous = std::exchange(bitcoinUnit_, unit);
    notifyListeners();
    return persistUnit(previous);
}

QCoro::Task<void> SettingsProvider::persistUnit(BitcoinUnit previous) {
    QPointer<SettingsProvider> self(this);
    // Remembers which choice this write belongs to. If the user picks another unit while it runs,
    // the comparison after a failure no longer matches and the newer unit is kept.
    const BitcoinUnit unit = bitcoinUnit_;
    const auto log = Logger::fromLocator();
    std::exception_ptr failure;
    try {
        // Shown already: nothing is read back.
        co_await locator().get<ClientSettings>()->storeValue(BitcoinUnitSetting(unit));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // A newer choice stays; only this one is taken back.
    if (self && self->bitcoinUnit_ == unit) {
        self->bitcoinUnit_ = previous;
        self->notifyListeners();
    }
    // Runs even when the provider is gone, so the caller still gets the failure.
    log->e(QStringLiteral("Failed to update bitcoin unit"), LogError(failure));
    std::rethrow_exception(failure);
}
