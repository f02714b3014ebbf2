/*
 * Gives ClientSettings the key, default and text conversion for the display unit. Stored text is
 * looked up in kBitcoinUnitNames, so changing a name there leaves a choice saved under the old
 * name unmatched.
 */
#pragma once

#include "core/models/BitcoinUnit.h"
#include "core/settings/SettingValue.h"

// "bitcoin_unit": the unit amounts are shown in, stored by value name.
class BitcoinUnitSetting : public SettingValue<BitcoinUnitSetting, BitcoinUnit> {
public:
    static constexpr const char *kClassName = "BitcoinUnitSetting";

    explicit BitcoinUnitSetting(std::optional<BitcoinUnit> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("bitcoin_unit"); }
    BitcoinUnit defaultValue() const { return BitcoinUnit::btc; }
    std::optional<BitcoinUnit> fromJson(const QString &text) const { return enumFromName(kBitcoinUnitNames, text); }
    QString encode(BitcoinUnit v) const { return toName(v); }
};
