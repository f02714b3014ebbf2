#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The one way this program turns stored or received text into JSON values.
// Files on disk are written by other programs too (the sibling wallet, an
// editor, a damaged disk) and answers come from the network, so the reader
// refuses, while it parses, what would hurt later:
// - nesting deeper than kMaxDepth: the library's copy, comparison and writer
//   recurse once per level and would exhaust the stack;
// - more bytes than the caller's cap for that kind of text;
// and it builds objects in linear time (the ordered object the library
// fills itself looks up every new member among all earlier ones, so a flat
// object of a few hundred thousand members takes minutes).
// Every value it gives is at most kMaxDepth levels deep, so the recursive
// operations on it stay shallow.
namespace JsonText {

using Json = nlohmann::ordered_json;

inline constexpr int kMaxDepth = 200;

// The value, or FormatError with the reason: the parser's message for text
// that is not JSON (or not UTF-8), "JSON nested deeper than 200 levels", or
// "JSON text larger than <n> bytes". A member named twice keeps its first
// place and its last value.
Json parse(std::string_view text, std::size_t maxBytes);

// The same, with nothing in place of the FormatError.
std::optional<Json> tryParse(std::string_view text, std::size_t maxBytes);

// doc written with two-space indentation; FormatError as soon as the text
// would grow past maxBytes, so an oversized text is never built whole.
std::string dumpIndented(const Json &doc, std::size_t maxBytes);

} // namespace JsonText
