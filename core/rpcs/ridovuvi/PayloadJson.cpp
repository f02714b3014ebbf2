/*
 * Parses JSON text and reads typed members from it, throwing as soon as something does not fit.
 * Readers of required members go through member, those of optional ones through find, and a
 * mismatched type is reported by wrongType. Functions that return a reference point into the value
 * they were given, so that value has to outlive the result.
 */
#include "core/rpcs/ridovuvi/PayloadJson.h"

#include "core/rpcs/transport/ConnectCodec.h"
#include "core/utils/JsonText.h"

#include <limits>

namespace PayloadJson {

namespace {

// For a null reserve0 the message reads: reserve0 must be an integer, not null.
[[noreturn]] void wrongType(const char *name, const char *expected, const Json &value) {
    throw TypeError(std::string(name) + " must be " + expected + ", not " + value.type_name());
}

const Json *find(const Json &object, const char *name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

Json decode(const std::string &text) {
    // The payload arrived in one Connect message, which is capped already.
    return JsonText::parse(text, ConnectCodec::kMaxMessageBytes);
}

bool isInt64(const Json &value) {
    // Unsigned values come first because is_number_integer is true for them too:
    // 9223372036854775808 would pass that test and not fit a qint64. A number written as 1.0 is
    // stored as a float and fails both tests.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max());
    return value.is_number_integer();
}

QString plainText(const Json &value) {
    // Strings are split off because dump would add quotes and escapes; the number 5 becomes the
    // text 5.
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

const Json &object(const Json &value, const char *what) {
    if (!value.is_object()) wrongType(what, "an object", value);
    return value;
}

const Json &array(const Json &value, const char *what) {
    if (!value.is_array()) wrongType(what, "an array", value);
    return value;
}

// A member present with a null value is returned, not treated as missing; the typed readers then
// reject it by its type.
const Json &member(const Json &object, const char *name) {
    const Json *v = find(object, name);
    if (!v) throw TypeError(std::string("missing member ") + name);
    return *v;
}

const Json &objectMember(const Json &object, const char *name) {
    const Json &v = member(object, name);
    if (!v.is_object()) wrongType(name, "an object", v);
    return v;
}

QString textMember(const Json &object, const char *name) {
    const Json &v = member(object, name);
    if (!v.is_string()) wrongType(name, "text", v);
    return QString::fromStdString(v.get_ref<const std::string &>());
}

qint64 intMember(const Json &object, const char *name) {
    const Json &v = member(object, name);
    if (!isInt64(v)) wrongType(name, "an integer", v);
    return v.get<qint64>();
}

std::optional<QString> optionalText(const Json &object, const char *name) {
    const Json *v = find(object, name);
    // Tested before the type, so that null means no value instead of a type error.
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) wrongType(name, "text", *v);
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> optionalInt(const Json &object, const char *name) {
    const Json *v = find(object, name);
    if (!v || v->is_null()) return std::nullopt;
    if (!isInt64(*v)) wrongType(name, "an integer", *v);
    return v->get<qint64>();
}

std::optional<bool> optionalBool(const Json &object, const char *name) {
    const Json *v = find(object, name);
    if (!v || v->is_null()) return std::nullopt;
    // Nothing is converted: the number 1 or the text true throws.
    if (!v->is_boolean()) wrongType(name, "a boolean", *v);
    return v->get<bool>();
}

} // namespace PayloadJson
