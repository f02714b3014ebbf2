/*
 * Turns what is typed for an RPC method into call parameters, and its answer into text. A field
 * goes through parameters(), which hands a bracketed text to parseJsonArray, and that passes each
 * element to parseValue. On the way back, maskSecrets works on the JSON and formatResult makes
 * text of it, so masking has to come first. The functions keep no state between calls; the method
 * lists are fixed names compared exactly.
 */
#include "core/debug/RpcMethodCall.h"

#include "core/utils/JsonEncoder.h"
#include "core/utils/SecretRedaction.h"

#include <QSet>
#include <cmath>

namespace RpcMethodCall {

// A name not in this set gives false, so a new method that needs confirming has to be added here.
bool needsConfirmation(const QString &method) {
    static const QSet<QString> confirmed{"amm_burn",
                                         "amm_mint",
                                         "amm_swap",
                                         "create_deposit",
                                         "dutch_auction_bid",
                                         "dutch_auction_collect",
                                         "dutch_auction_create",
                                         "mine",
                                         "register_velmora",
                                         "remove_from_mempool",
                                         "reserve_velmora",
                                         "set_seed_from_mnemonic",
                                         "stop",
                                         "transfer",
                                         "transfer_velmora",
                                         "withdraw"};
    return confirmed.contains(method);
}

bool answersSecret(const QString &method) { return method == QLatin1String("generate_mnemonic"); }

bool takesSecretParameters(const QString &method) { return method == QLatin1String("set_seed_from_mnemonic"); }

std::optional<Json> parameters(const QString &field) {
    const QString text = field.trimmed();
    // No list at all, unlike "[]", which gives an empty one.
    if (text.isEmpty()) return std::nullopt;
    Json list = Json::array();
    if (text.startsWith(QLatin1Char('['))) {
        try {
            return parseJsonArray(text);
        } catch (...) {
            // Sent as typed, as one text.
        }
    }
    // Text without brackets is not interpreted: 42 is sent as the text "42", while [42] is sent as
    // a number.
    list.push_back(text.toStdString());
    return list;
}

// Depth counts square brackets, and only a comma at depth 1 outside a string separates elements.
// [1,[2,3],"x"] gives the number 1, the text [2,3] and the text x.
Json parseJsonArray(const QString &text) {
    Json out = Json::array();
    int depth = 0;
    bool inString = false, escaped = false;
    QString current;
    auto emitElement = [&] {
        const QString element = current.trimmed();
        // Empty elements are skipped, so [1,,2] gives two elements and [] none.
        if (!element.isEmpty()) out.push_back(parseValue(element));
    };
    for (const QChar c : text) {
        // The character after a backslash is copied without being looked at, so an escaped quote
        // does not end the string.
        if (escaped) {
            current.append(c);
            escaped = false;
        } else if (inString && c == QLatin1Char('\\')) {
            current.append(c);
            escaped = true;
        } else if (c == QLatin1Char('"')) {
            inString = !inString;
            current.append(c);
        } else if (inString) {
            current.append(c);
        } else if (c == QLatin1Char('[')) {
            // The outermost bracket is not part of an element; inner ones are kept.
            if (depth > 0) current.append(c);
            ++depth;
        } else if (c == QLatin1Char(']')) {
            if (depth == 1) {
                // The last element has no comma after it, so the closing bracket emits it.
                emitElement();
                // A second list after the first would repeat the element.
                current.clear();
            } else {
                current.append(c);
            }
            --depth;
        } else if (c == QLatin1Char(',')) {
            if (depth == 1) {
                emitElement();
                current.clear();
            } else {
                current.append(c);
            }
        } else if (depth > 0) {
            current.append(c);
        }
    }
    return out;
}

Json parseValue(const QString &text) {
    if (text == QLatin1String("null")) return nullptr;
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    // The length check keeps a lone quote, which both starts and ends the text, from being cut as
    // a pair.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2).toStdString();
    bool ok = false;
    // Integers beyond 64 bits fail here and reach the floating-point attempt below, where digits
    // can be lost.
    if (const qlonglong value = text.toLongLong(&ok, 10); ok) return value;
    QString digits = text;
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // The sign was taken off above so that the prefix could be recognised, and is put back
        // here: -0x1F gives -31.
        if (const qlonglong value = digits.mid(2).toLongLong(&ok, 16); ok) return negative ? -value : value;
    }
    // Not "inf" or "nan": JSON has no such numbers.
    if (const double value = text.toDouble(&ok); ok && std::isfinite(value)) return value;
    return text.toStdString();
}

QString formatResult(const std::optional<Json> &answer) {
    if (!answer) return QStringLiteral("null");
    if (answer->is_object() || answer->is_array()) return JsonEncoder::convert(*answer);
    // Returned without the quotes and escapes that dump() would add.
    if (answer->is_string()) return QString::fromStdString(answer->get<std::string>());
    return QString::fromStdString(answer->dump());
}

// Builds a masked copy and leaves the answer as it was, so the unmasked form can still be shown.
Json maskSecrets(const Json &answer) {
    if (answer.is_array()) {
        Json out = Json::array();
        for (const Json &element : answer) out.push_back(maskSecrets(element));
        return out;
    }
    // A bare value has no key to judge by and passes unmasked; answersSecret() covers a method
    // whose whole answer is secret.
    if (!answer.is_object()) return answer;
    Json out = Json::object();
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        const bool secret = isSecretKey(QString::fromStdString(it.key()));
        // An ordered object is a vector of pairs, so appending keeps the key order and avoids a
        // search for each key. A secret key hides its whole value, nested objects included.
        out.get_ref<Json::object_t &>().emplace_back(it.key(), secret ? Json("••••••") : maskSecrets(it.value()));
    }
    return out;
}

} // namespace RpcMethodCall
