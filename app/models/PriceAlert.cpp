/*
 * Converts a price alert to and from a JSON object. Reading goes through helpers that look up a
 * member and check its type before converting it, so a bad document raises an exception instead of
 * yielding a half-filled alert. Members that are not asked for are ignored.
 */
#include "app/models/PriceAlert.h"

#include "core/utils/Errors.h"

using nlohmann::ordered_json;

namespace {

// The reference points into the object, so it must not outlive it.
const ordered_json &member(const ordered_json &object, const char *key) {
    const auto it = object.find(key);
    if (it == object.end()) throw TypeError(std::string("price alert without \"") + key + "\"");
    return *it;
}

QString textMember(const ordered_json &object, const char *key) {
    const ordered_json &value = member(object, key);
    // A JSON null counts as present in member() but is refused here.
    if (!value.is_string()) throw TypeError(std::string("price alert \"") + key + "\" is no text");
    return QString::fromStdString(value.get<std::string>());
}

bool boolMember(const ordered_json &object, const char *key) {
    const ordered_json &value = member(object, key);
    if (!value.is_boolean()) throw TypeError(std::string("price alert \"") + key + "\" is no bool");
    return value.get<bool>();
}

} // namespace

ordered_json PriceAlert::toJson() const {
    // An ordered_json object keeps insertion order, so the order of these assignments is the order
    // written.
    ordered_json object = ordered_json::object();
    object["auctionId"] = auctionId.toStdString();
    object["assetId"] = assetId.toStdString();
    object["targetPrice"] = targetPrice;
    object["alertWhenBelow"] = alertWhenBelow;
    object["enabled"] = enabled;
    object["createdAt"] = createdAt.toIsoString().toStdString();
    return object;
}

PriceAlert PriceAlert::fromJson(const ordered_json &object) {
    if (!object.is_object()) throw TypeError("price alert is no object");
    PriceAlert alert;
    alert.auctionId = textMember(object, "auctionId");
    alert.assetId = textMember(object, "assetId");
    const ordered_json &target = member(object, "targetPrice");
    // A number written as 5.0 is floating point and refused. The library can hold an integer as
    // unsigned, so a value above 2^63 - 1 needs its own test; converting it would wrap to a
    // negative price.
    if (!target.is_number_integer() ||
        (target.is_number_unsigned() && target.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
        throw TypeError("price alert \"targetPrice\" is no 64-bit integer");
    alert.targetPrice = target.get<qint64>();
    alert.alertWhenBelow = boolMember(object, "alertWhenBelow");
    alert.enabled = boolMember(object, "enabled");
    const std::optional<IsoDateTime> created = IsoDateTime::parse(textMember(object, "createdAt"));
    if (!created) throw FormatError("price alert \"createdAt\" is no ISO-8601 date and time");
    alert.createdAt = *created;
    return alert;
}
