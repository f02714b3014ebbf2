/*
 * Turns a JSON value into indented text in one recursive walk. convert starts write at depth 0
 * with an empty string, and write appends to that string, calling itself for the elements or
 * members of a container. A value never indents its own first line: the caller has already done
 * so, or has just written the member name there.
 */
#include "core/utils/JsonEncoder.h"

#include <string>

namespace {

void indent(std::string &out, int depth) { out.append(size_t(depth) * 2, ' '); }

void writeText(std::string &out, const std::string &text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Other bytes pass through singly, so multi-byte UTF-8 sequences stay intact.
        default: out.push_back(c);
        }
    }
    out.push_back('"');
}

// Values read through JsonText are at most 200 levels deep, so recursion stays shallow.
void write(std::string &out, const JsonEncoder::Json &value, int depth) {
    switch (value.type()) {
    case JsonEncoder::Json::value_t::null: out += "null"; return;
    case JsonEncoder::Json::value_t::string: writeText(out, value.get_ref<const std::string &>()); return;
    case JsonEncoder::Json::value_t::array: {
        // Without this case the code below would leave a blank line between the brackets.
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto &element : value) {
            if (!first) out += ",\n";
            first = false;
            indent(out, depth + 1);
            write(out, element, depth + 1);
        }
        out.push_back('\n');
        // The bracket lines up with the line its array began on: at depth 1 the elements get four
        // blanks and the bracket two.
        indent(out, depth);
        out.push_back(']');
        return;
    }
    case JsonEncoder::Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            indent(out, depth + 1);
            out.push_back('"');
            out += it.key();
            out += "\": ";
            write(out, it.value(), depth + 1);
        }
        out.push_back('\n');
        indent(out, depth);
        out.push_back('}');
        return;
    }
    default:
        // Booleans and numbers: the library writes the shortest form that reads
        // back as the same value, and a floating value as 1000.0.
        out += value.dump();
        return;
    }
}

} // namespace

QString JsonEncoder::convert(const Json &value) {
    std::string out;
    write(out, value, 0);
    return QString::fromStdString(out);
}
