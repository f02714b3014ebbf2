/*
 * Converts the hash-to-name map to and from its JSON object text and looks up single names.
 * Insertion order survives the round trip, because both the ordered JSON object and HashNameMap
 * keep it.
 */
#include "core/settings/HashNameMappingSetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::optional<HashNameMap> HashNameMappingSetting::fromJson(const QString &text) const {
    const std::optional<ordered_json> map = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!map || !map->is_object()) return std::nullopt;
    HashNameMap out;
    for (const auto &[hash, entry] : map->items()) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("name");
        // One nameless object rejects the whole text, including the entries already gathered in
        // out.
        if (name == entry.end() || !name->is_string()) return std::nullopt;
        out.set(QString::fromStdString(hash), HashMapping{QString::fromStdString(name->get<std::string>())});
    }
    return out;
}

QString HashNameMappingSetting::encode(const HashNameMap &v) const {
    ordered_json map = ordered_json::object();
    // The hashes are distinct, so each is appended without looking for it
    // among the earlier ones (which would make large maps slow).
    auto &members = map.get_ref<ordered_json::object_t &>();
    members.reserve(size_t(v.size()));
    for (const QString &hash : v.hashes()) {
        ordered_json entry = ordered_json::object();
        // Each hash comes from v.hashes(), so the lookup finds a mapping and the dereference is
        // valid.
        entry["name"] = v.value(hash)->name.toStdString();
        members.emplace_back(hash.toStdString(), std::move(entry));
    }
    return QString::fromStdString(map.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

std::optional<QString> HashNameMappingSetting::nameFromHash(const QString &hash) const {
    // Only the query is lower-cased; a key stored with upper-case letters is not found here.
    const auto mapping = value().value(hash.toLower());
    if (!mapping) return std::nullopt;
    return mapping->name;
}
