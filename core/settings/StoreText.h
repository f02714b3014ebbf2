#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The text form of a settings store: one JSON object whose members are all
// strings, written compactly. Kept apart from the file handling so the parser
// can be fuzzed on its own.
namespace StoreText {
// The object, or nothing for anything else (bad JSON or UTF-8, another top
// level, a member that is not a string).
std::optional<nlohmann::ordered_json> decode(std::string_view bytes);
std::string encode(const nlohmann::ordered_json &store);
} // namespace StoreText
