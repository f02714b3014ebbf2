#pragma once

#include "core/settings/SettingValue.h"

#include <QString>

// "release_host": the https address of the maker's release host, whose
// "/versions.json" tells the newest release. The default comes from the build
// configuration (core/CMakeLists.txt); a stored value that is not an https
// address with a host reads as the default.
class ReleaseHostSetting : public SettingValue<ReleaseHostSetting, QString> {
public:
    static constexpr const char *kClassName = "ReleaseHostSetting";

    explicit ReleaseHostSetting(std::optional<QString> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("release_host"); }
    QString defaultValue() const { return buildDefault(); }
    std::optional<QString> fromJson(const QString &text) const;
    QString encode(const QString &v) const { return v; }

    static QString buildDefault();
};
