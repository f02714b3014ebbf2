#include "app/settings/FavoriteAssetsSetting.h"

#include "core/settings/StoreText.h"
#include "core/utils/JsonText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::optional<QStringList> FavoriteAssetsSetting::fromJson(const QString &text) const {
    const std::optional<ordered_json> parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    QStringList out;
    for (const ordered_json &element : *parsed) {
        if (!element.is_string()) return std::nullopt;
        out << QString::fromStdString(element.get<std::string>());
    }
    return normalized(std::move(out));
}

QString FavoriteAssetsSetting::encode(const QStringList &v) const {
    ordered_json array = ordered_json::array();
    for (const QString &hash : v) array.push_back(hash.toStdString());
    return QString::fromStdString(array.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

QStringList FavoriteAssetsSetting::normalized(QStringList v) const {
    v.removeDuplicates();
    return v;
}
