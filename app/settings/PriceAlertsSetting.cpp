/*
 * Reads and writes the alert list as JSON, leaving the form of a single alert to PriceAlert. The
 * list from fromJson lacks the elements that did not read and does not say so; saving it again
 * would lose them.
 */
#include "app/settings/PriceAlertsSetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

std::optional<PriceAlertsSetting::Elements> PriceAlertsSetting::readElements(const QString &text) {
    const std::optional<ordered_json> parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    Elements out;
    for (const ordered_json &element : *parsed) {
        // The try is inside the loop so that a throw costs one element: with a bad second of
        // three, kept holds the first and third.
        try {
            out.kept << PriceAlert::fromJson(element);
        } catch (const std::exception &) {
            out.whole = false;
        }
    }
    return out;
}

std::optional<QList<PriceAlert>> PriceAlertsSetting::fromJson(const QString &text) const {
    std::optional<Elements> elements = readElements(text);
    if (!elements) return std::nullopt;
    return std::move(elements->kept);
}

QString PriceAlertsSetting::encode(const QList<PriceAlert> &v) const {
    ordered_json array = ordered_json::array();
    for (const PriceAlert &alert : v) array.push_back(alert.toJson());
    return QString::fromStdString(array.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}
