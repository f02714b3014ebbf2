/*
 * Turns the favourites between stored JSON text and a list of hashes. Reading goes through
 * readElements, which also reports whether anything was skipped; fromJson drops that report, so a
 * caller that must know of a loss calls readElements itself.
 */
#include "app/settings/FavoriteAssetsSetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::optional<FavoriteAssetsSetting::Elements> FavoriteAssetsSetting::readElements(const QString &text) {
    const std::optional<ordered_json> parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    Elements out;
    for (const ordered_json &element : *parsed) {
        if (element.is_string()) out.kept << QString::fromStdString(element.get<std::string>());
        else out.whole = false;
    }
    // The first of equal texts stays in its place: ["b", 1, "a", "b"] gives b, a with whole false.
    // A repeat alone leaves whole true.
    out.kept.removeDuplicates();
    return out;
}

std::optional<QStringList> FavoriteAssetsSetting::fromJson(const QString &text) const {
    std::optional<Elements> elements = readElements(text);
    if (!elements) return std::nullopt;
    return std::move(elements->kept);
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
