/*
 * Gives ClientSettings the key, default and text form of an on/off setting that starts off.
 */
#pragma once

#include "core/settings/SettingValue.h"

// "debug_mode": true only for the exact text "true".
class DebugModeSetting : public SettingValue<DebugModeSetting, bool> {
public:
    static constexpr const char *kClassName = "DebugModeSetting";

    explicit DebugModeSetting(std::optional<bool> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("debug_mode"); }
    bool defaultValue() const { return false; }
    // Never gives nothing: "TRUE", "1" or an empty text decodes to false, the same as the default,
    // and is not treated as undecodable.
    std::optional<bool> fromJson(const QString &text) const { return text == QLatin1String("true"); }
    QString encode(bool v) const { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};
