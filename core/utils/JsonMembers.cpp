/*
 * Reads optional members of a JSON object and checks their kind. Each reader goes through find,
 * which folds missing and null into one null pointer, and leaves through wrongKind when the stored
 * kind differs.
 */
#include "core/utils/JsonMembers.h"

#include "core/utils/Errors.h"

#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// The result points into map, so it must not outlive or survive a change of it.
const ordered_json *find(const ordered_json &map, const char *key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *owner, const char *kind) {
    throw FormatError(std::string(owner) + ": \"" + key + "\" is not " + kind);
}
} // namespace

std::optional<QString> JsonMembers::text(const ordered_json &map, const char *key, const char *owner) {
    const ordered_json *v = find(map, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, owner, "text");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> JsonMembers::boolean(const ordered_json &map, const char *key, const char *owner) {
    const ordered_json *v = find(map, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, owner, "a boolean");
    return v->get<bool>();
}

std::optional<qint64> JsonMembers::integer(const ordered_json &map, const char *key, const char *owner) {
    const ordered_json *v = find(map, key);
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        // Clamped, because a larger value would turn negative: 9223372036854775808 gives
        // 9223372036854775807.
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    // Checked first because get would silently cut 1.5 to 1.
    if (!v->is_number_integer()) wrongKind(key, owner, "a whole number");
    return v->get<qint64>();
}
