#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/models/BitcoinUnit.h"
#include "core/models/LookEnums.h"
#include "core/settings/DorvaneSettings.h"
#include "core/utils/Async.h"

#include <QPointer>
#include <memory>

// The display settings the whole interface reads: font, font scale, coin
// unit, and the settings shared with the sibling wallet (the look). A change
// shows at once and is then persisted; a failed write shows the previous
// value again and reaches the caller.
class SettingsProvider : public ChangeNotifier {
    Q_OBJECT
public:
    SettingsProvider() = default;

    // A provider loaded from the stores in the service locator: the sibling's
    // shared settings (DorvaneClientSettings), then font, font scale and coin
    // unit (ClientSettings).
    static QCoro::Task<std::shared_ptr<SettingsProvider>> create();

    const DorvaneSettings &dorvaneSettings() const { return dorvaneSettings_; }
    VeskFontValues font() const { return font_; }
    double fontScale() const { return fontScale_; }
    BitcoinUnit bitcoinUnit() const { return bitcoinUnit_; }

    QCoro::Task<void> updateBitcoinUnit(BitcoinUnit unit);
    QCoro::Task<void> updateFont(VeskFontValues font);
    QCoro::Task<void> updateThemeStyle(VeskThemeStyle style);
    // Built for a slider: the value shows at once, and of the values chosen
    // while earlier writes wait, only the newest is written.
    QCoro::Task<void> updateFontScale(double scale);

private:
    QCoro::Task<void> load();

    template <class Store, class T, class Setting>
    QCoro::Task<void> persistShown(T SettingsProvider::*field, T previous, Setting setting, QString failureMessage);
    static QCoro::Task<void> writeFontScale(QPointer<SettingsProvider> self, double value, double previous);

    DorvaneSettings dorvaneSettings_;
    VeskFontValues font_ = VeskFontValues::inter;
    double fontScale_ = 1.0;
    BitcoinUnit bitcoinUnit_ = BitcoinUnit::btc;
    SerialQueue fontScaleWrites_;
};
