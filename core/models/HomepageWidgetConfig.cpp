/*
 * Converts one dashboard card to and from JSON, with a required id and an optional size.
 */
#include "core/models/HomepageWidgetConfig.h"

#include "core/utils/Errors.h"
#include "core/utils/JsonMembers.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

ordered_json HomepageWidgetConfig::toMap() const {
    ordered_json map = ordered_json::object();
    map["widgetId"] = widgetId.toStdString();
    // An unset size writes no key, which reads back as unset.
    if (size) map["size"] = toName(*size).toStdString();
    return map;
}

HomepageWidgetConfig HomepageWidgetConfig::fromMap(const ordered_json &map) {
    HomepageWidgetConfig config;
    const auto id = JsonMembers::text(map, "widgetId", "HomepageWidgetConfig");
    if (!id) throw FormatError("HomepageWidgetConfig: \"widgetId\" is missing");
    config.widgetId = *id;
    // A size that is missing, not text or not a known name leaves the field unset and does not
    // reject the card.
    const auto it = map.find("size");
    if (it != map.end() && it->is_string()) {
        config.size = enumFromName(kWidgetSizeNames, QString::fromStdString(it->get<std::string>()));
    }
    return config;
}
