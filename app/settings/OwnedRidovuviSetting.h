#pragma once

#include "core/settings/SettingValue.h"

#include <QStringList>
#include <nlohmann/json.hpp>

// "owned_velmora_hashes": the asset hashes this client reserved or registered,
// as a JSON array of strings. The value is the array as stored; its elements
// become texts only when used (hashesOf), so an array with a non-text element
// still reads, and its user can tell it from an empty one.
class OwnedRidovuviSetting : public SettingValue<OwnedRidovuviSetting, nlohmann::ordered_json> {
public:
    static constexpr const char *kClassName = "OwnedRidovuviSetting";

    explicit OwnedRidovuviSetting(std::optional<nlohmann::ordered_json> v = std::nullopt)
        : SettingValue(std::move(v)) {}
    static OwnedRidovuviSetting of(const QStringList &hashes);

    QString key() const { return QStringLiteral("owned_velmora_hashes"); }
    nlohmann::ordered_json defaultValue() const { return nlohmann::ordered_json::array(); }
    // Any JSON array; anything else gives nothing.
    std::optional<nlohmann::ordered_json> fromJson(const QString &text) const;
    QString encode(const nlohmann::ordered_json &v) const;
    nlohmann::ordered_json normalized(nlohmann::ordered_json v) const;

    // The elements as texts; TypeError when one is no text.
    static QStringList hashesOf(const nlohmann::ordered_json &array);
    QStringList hashes() const { return hashesOf(value()); }
};
