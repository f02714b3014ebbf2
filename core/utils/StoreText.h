#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The text form of a settings store: one JSON object whose members are all
// strings, written compactly. Kept apart from the file handling so the parser
// can be fuzzed on its own.
namespace StoreText {
// Larger stores are unreadable: real ones hold a few kilobytes.
inline constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

// The object, or nothing for anything else (bad JSON or UTF-8, another top
// level, a member that is not a string, more than kMaxBytes, nesting past the
// JSON reader's limit).
std::optional<nlohmann::ordered_json> decode(std::string_view bytes);
std::string encode(const nlohmann::ordered_json &store);
} // namespace StoreText
