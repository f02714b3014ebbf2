/*
 * Keeps the owned hashes as a raw JSON array between store and use. Reading checks only that the
 * top level is an array, so encode writes back elements that are no text too; their type is
 * checked in hashesOf.
 */
#include "app/settings/OwnedRidovuviSetting.h"

#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

using nlohmann::ordered_json;

OwnedRidovuviSetting OwnedRidovuviSetting::of(const QStringList &hashes) {
    ordered_json array = ordered_json::array();
    for (const QString &hash : hashes) array.push_back(hash.toStdString());
    return OwnedRidovuviSetting(std::move(array));
}

std::optional<ordered_json> OwnedRidovuviSetting::fromJson(const QString &text) const {
    std::optional<ordered_json> parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    return parsed;
}

QString OwnedRidovuviSetting::encode(const ordered_json &v) const {
    return QString::fromStdString(v.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

ordered_json OwnedRidovuviSetting::normalized(ordered_json v) const {
    // A null or an object becomes [], so that what is kept has the one shape fromJson accepts.
    return v.is_array() ? std::move(v) : ordered_json::array();
}

QStringList OwnedRidovuviSetting::hashesOf(const ordered_json &array) {
    QStringList out;
    if (!array.is_array()) throw TypeError("owned_velmora_hashes is not an array");
    for (const ordered_json &element : array) {
        // One bad element fails the whole list: ["a", 1] throws rather than giving a alone.
        // RidovuviProvider::fetchOnce catches this and goes on with the hashes it held.
        if (!element.is_string())
            throw TypeError("owned_velmora_hashes holds a value that is no text: " + element.dump());
        out << QString::fromStdString(element.get<std::string>());
    }
    return out;
}
