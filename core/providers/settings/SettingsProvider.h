#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/models/BitcoinUnit.h"
#include "core/utils/Async.h"

#include <memory>

// The coin unit the whole interface shows amounts in. A change shows at once
// and is then written once; a failed write shows the previous unit again and
// reaches the caller. The look (theme, font, font scale, style) is held by the
// window's root application alone, not here.
class SettingsProvider : public ChangeNotifier {
    Q_OBJECT
public:
    SettingsProvider() = default;

    // A provider loaded from the app's ClientSettings in the service locator.
    static QCoro::Task<std::shared_ptr<SettingsProvider>> create();

    BitcoinUnit bitcoinUnit() const { return bitcoinUnit_; }

    QCoro::Task<void> updateBitcoinUnit(BitcoinUnit unit);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> persistUnit(BitcoinUnit previous);

    BitcoinUnit bitcoinUnit_ = BitcoinUnit::btc;
};
