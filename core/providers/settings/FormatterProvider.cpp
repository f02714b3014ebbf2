/*
 * Formats amounts by asking the settings for the unit at each call, so no unit is cached here and
 * a forwarded settings change is enough to make listeners redraw with the new one.
 */
#include "core/providers/settings/FormatterProvider.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/utils/ServiceLocator.h"

// The settings must not be null: they are connected to at once and read without a check.
FormatterProvider::FormatterProvider(std::shared_ptr<SettingsProvider> settings) : settings_(std::move(settings)) {
    subscription_ = connect(settings_.get(), &ChangeNotifier::changed, this, &FormatterProvider::notifyListeners);
}

FormatterProvider::~FormatterProvider() { disconnect(subscription_); }

QString FormatterProvider::formatSats(qint64 sats) const { return formatSatsInUnit(settings_->bitcoinUnit(), sats); }

QString FormatterProvider::formatBTC(double amount) const {
    return formatBitcoinWithUnit(settings_->bitcoinUnit(), amount);
}

void FormatterProvider::dispose() {
    disconnect(subscription_);
    ChangeNotifier::dispose();
}

namespace BitcoinFormatting {

// Works without a FormatterProvider, for callers that need the text but no change notification.
QString formatSatsWithUnit(qint64 sats) {
    const auto settings = locator().maybeGet<SettingsProvider>();
    return formatSatsInUnit(settings ? settings->bitcoinUnit() : BitcoinUnit::btc, sats);
}

} // namespace BitcoinFormatting
