#pragma once

#include "core/utils/Errors.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reading the node's JSON payloads: every requirement is checked where the
// member is read, with a TypeError naming the member. Integers are signed
// 64-bit; anything else (fractions, values past 2^63 - 1) is not an integer.
namespace PayloadJson {

using Json = nlohmann::ordered_json;

// The JSON reader's result; a FormatError with its message when the text
// does not decode.
Json decode(const std::string &text);

bool isInt64(const Json &value);
// The plain text form of a value: a text as it is, anything else as JSON.
QString plainText(const Json &value);

// Throws TypeError unless value is an object (or array).
const Json &object(const Json &value, const char *what);
const Json &array(const Json &value, const char *what);

// A required member of an object.
const Json &member(const Json &object, const char *name);
const Json &objectMember(const Json &object, const char *name);
QString textMember(const Json &object, const char *name);
qint64 intMember(const Json &object, const char *name);
// Optional members: missing or null give nothing; another type is an error.
std::optional<QString> optionalText(const Json &object, const char *name);
std::optional<qint64> optionalInt(const Json &object, const char *name);
std::optional<bool> optionalBool(const Json &object, const char *name);

} // namespace PayloadJson
