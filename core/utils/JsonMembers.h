#pragma once

#include <QString>
#include <optional>

#include <nlohmann/json_fwd.hpp>

// Reading members of a stored JSON object whose kind is fixed. A missing or
// null member gives nothing; a member of another kind throws FormatError
// naming owner and key.
namespace JsonMembers {
std::optional<QString> text(const nlohmann::ordered_json &map, const char *key, const char *owner);
std::optional<bool> boolean(const nlohmann::ordered_json &map, const char *key, const char *owner);
// Whole numbers only; a fraction or text throws.
std::optional<qint64> integer(const nlohmann::ordered_json &map, const char *key, const char *owner);
} // namespace JsonMembers
