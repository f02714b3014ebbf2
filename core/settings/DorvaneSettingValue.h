#pragma once

#include "core/settings/DorvaneSettings.h"
#include "core/settings/SettingValue.h"

// "dorvane_settings", in the sibling wallet's store.
class DorvaneSettingValue : public SettingValue<DorvaneSettingValue, DorvaneSettings> {
public:
    static constexpr const char *kClassName = "DorvaneSettingValue";

    explicit DorvaneSettingValue(std::optional<DorvaneSettings> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("dorvane_settings"); }
    DorvaneSettings defaultValue() const { return DorvaneSettings(); }
    // Never nothing: what does not decode is the default record.
    std::optional<DorvaneSettings> fromJson(const QString &text) const { return DorvaneSettings::fromJson(text); }
    QString encode(const DorvaneSettings &v) const { return v.toJson(); }
};
