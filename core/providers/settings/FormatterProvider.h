#pragma once

#include "core/classes/ChangeNotifier.h"

#include <QMetaObject>
#include <QString>
#include <memory>

class SettingsProvider;

// Writes coin amounts in the unit chosen in the settings, and notifies its own
// listeners whenever the settings change, so amount texts redraw when the
// unit does.
class FormatterProvider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit FormatterProvider(std::shared_ptr<SettingsProvider> settings);
    ~FormatterProvider() override;

    // An integer amount of satoshis; exact for every 64-bit amount.
    QString formatSats(qint64 sats) const;
    QString formatBTC(double amount) const;

    // Stops following the settings, then disposes.
    void dispose() override;

private:
    std::shared_ptr<SettingsProvider> settings_;
    QMetaObject::Connection subscription_;
};

namespace BitcoinFormatting {
// An integer amount of satoshis in the unit of the registered SettingsProvider
// (the coin unit while none is registered). Never fails.
QString formatSatsWithUnit(qint64 sats);
} // namespace BitcoinFormatting
