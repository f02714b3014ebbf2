/*
 * Converts a flat JSON object of strings to and from bytes; the shape is checked on decode only.
 */
#include "core/utils/StoreText.h"

#include "core/utils/JsonText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::optional<ordered_json> StoreText::decode(std::string_view bytes) {
    std::optional<ordered_json> store = JsonText::tryParse(bytes, kMaxBytes);
    if (!store || !store->is_object()) return std::nullopt;
    for (const auto &value : *store)
        if (!value.is_string()) return std::nullopt;
    return store;
}

std::string StoreText::encode(const ordered_json &store) {
    // Invalid UTF-8 becomes U+FFFD, where the default handler would throw.
    return store.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}
