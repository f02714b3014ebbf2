#pragma once

#include "core/settings/SettingValue.h"

#include <QStringList>

// "favorite_assets": the favourite asset hashes, a set kept in the order the
// hashes were added and stored as a JSON array of strings.
class FavoriteAssetsSetting : public SettingValue<FavoriteAssetsSetting, QStringList> {
public:
    static constexpr const char *kClassName = "FavoriteAssetsSetting";

    // The texts of a stored array, and whether every element was one.
    struct Elements {
        QStringList kept;
        bool whole = true;
    };

    explicit FavoriteAssetsSetting(std::optional<QStringList> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("favorite_assets"); }
    QStringList defaultValue() const { return {}; }
    // The text elements of an array, repeats dropped; an element of another
    // type costs only itself. Nothing for a text that is no JSON array.
    static std::optional<Elements> readElements(const QString &text);
    std::optional<QStringList> fromJson(const QString &text) const;
    QString encode(const QStringList &v) const;
    QStringList normalized(QStringList v) const;
};
