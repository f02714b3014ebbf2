/*
 * Keeps the brightness choice as its enum name: encode writes the name and fromJson looks it up in
 * the same enum's name table, while the SettingValue base holds the value and falls back to
 * system.
 */
#pragma once

#include "core/models/LookEnums.h"
#include "core/settings/SettingValue.h"

// "theme": light, dark or system brightness, stored by value name.
class ThemeSetting : public SettingValue<ThemeSetting, VeskThemeValues> {
public:
    static constexpr const char *kClassName = "ThemeSetting";

    explicit ThemeSetting(std::optional<VeskThemeValues> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("theme"); }
    VeskThemeValues defaultValue() const { return VeskThemeValues::system; }
    std::optional<VeskThemeValues> fromJson(const QString &text) const {
        return enumFromName(kVeskThemeValuesNames, text);
    }
    QString encode(VeskThemeValues v) const { return toName(v); }
};
