/*
 * Keeps the interface font as its enum name: encode writes the name and fromJson looks it up in
 * the same enum's name table, while the SettingValue base holds the value and falls back to inter.
 */
#pragma once

#include "core/models/LookEnums.h"
#include "core/settings/SettingValue.h"

// "font": the interface font, stored by value name.
class FontSetting : public SettingValue<FontSetting, VeskFontValues> {
public:
    static constexpr const char *kClassName = "FontSetting";

    explicit FontSetting(std::optional<VeskFontValues> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("font"); }
    VeskFontValues defaultValue() const { return VeskFontValues::inter; }
    std::optional<VeskFontValues> fromJson(const QString &text) const {
        return enumFromName(kVeskFontValuesNames, text);
    }
    QString encode(VeskFontValues v) const { return toName(v); }
};
