#pragma once

#include "core/settings/SettingValue.h"

#include <QStringList>

// "favorite_assets": the favourite asset hashes, a set kept in the order the
// hashes were added and stored as a JSON array of strings.
class FavoriteAssetsSetting : public SettingValue<FavoriteAssetsSetting, QStringList> {
public:
    static constexpr const char *kClassName = "FavoriteAssetsSetting";

    explicit FavoriteAssetsSetting(std::optional<QStringList> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("favorite_assets"); }
    QStringList defaultValue() const { return {}; }
    // An array of strings, repeats dropped; anything else gives nothing.
    std::optional<QStringList> fromJson(const QString &text) const;
    QString encode(const QStringList &v) const;
    QStringList normalized(QStringList v) const;
};
