#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The console's pretty printer for answers: two blanks per level, one member
// or element per line, members in the answer's own order and integers with
// every digit. Only backslash, double quote, line feed, carriage return and
// tab are escaped in texts; member names are written as they are.
class JsonEncoder {
public:
    using Json = nlohmann::ordered_json;

    static QString convert(const Json &value);
};
