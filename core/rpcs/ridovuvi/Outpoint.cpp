/*
 * Reduces a JSON outpoint object to a text id and a kind by testing for known member names in a
 * fixed order.
 */
#include "core/rpcs/ridovuvi/Outpoint.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

using PayloadJson::Json;

namespace {

// "null" for a missing member, like a JSON null.
QString part(const Json &object, const char *name) {
    const auto it = object.find(name);
    return it == object.end() ? QStringLiteral("null") : PayloadJson::plainText(*it);
}

// A txid of ab with vout 1 gives ab:1; without a vout it gives ab:null rather than an error.
QString joined(const Json &object, const char *first, const char *vout) {
    return part(object, first) + QLatin1Char(':') + part(object, vout);
}

// Gives nullptr both for a missing member and for one of the wrong type, so the caller moves on to
// the next kind.
const Json *kind(const Json &object, const char *name, bool text) {
    const auto it = object.find(name);
    if (it == object.end()) return nullptr;
    return (text ? it->is_string() : it->is_object()) ? &*it : nullptr;
}

} // namespace

Outpoint Outpoint::fromJson(const Json &object) {
    PayloadJson::object(object, "outpoint");
    if (const Json *v = kind(object, "Regular", false)) return {joined(*v, "txid", "vout"), OutpointType::regular};
    if (const Json *v = kind(object, "Coinbase", false)) {
        // A null txid counts as absent, and the id is then built from merkle_root.
        const auto txid = v->find("txid");
        const bool hasTxid = txid != v->end() && !txid->is_null();
        return {joined(*v, hasTxid ? "txid" : "merkle_root", "vout"), OutpointType::coinbase};
    }
    if (const Json *v = kind(object, "Payout", false)) return {joined(*v, "hash", "vout"), OutpointType::payout};
    if (const Json *v = kind(object, "UnsuccessfulWithdrawal", false)) {
        return {joined(*v, "m6id", "vout"), OutpointType::unsuccessfulWithdrawal};
    }
    // The one kind whose value is a text, used unchanged as the id.
    if (const Json *v = kind(object, "Deposit", true)) return {PayloadJson::plainText(*v), OutpointType::deposit};

    // Also reached when a known name has the wrong type; an empty object leaves the list empty.
    std::string names;
    for (const auto &[name, value] : object.items()) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    throw FormatError("unknown outpoint kind: " + names);
}
