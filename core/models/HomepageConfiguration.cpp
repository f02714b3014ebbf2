/*
 * Converts the dashboard layout to and from JSON. Reading is all or nothing: fromJson parses the
 * text under a byte limit and hands it to fromMap, which throws at the first thing wrong, so a
 * caller never gets half a layout. Each card is converted by HomepageWidgetConfig.
 */
#include "core/models/HomepageConfiguration.h"

#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// Also runs for each default-built configuration, as the initializer of lastModified.
IsoDateTime HomepageConfiguration::now() { return IsoDateTime::localFromEpochMs(Clock::instance().nowMs()); }

ordered_json HomepageConfiguration::toMap() const {
    ordered_json cards = ordered_json::array();
    for (const HomepageWidgetConfig &slot : widgets) cards.push_back(slot.toMap());
    // ordered_json keeps insertion order, so the order of these assignments is the key order of
    // the text.
    ordered_json map = ordered_json::object();
    map["widgets"] = std::move(cards);
    map["lastModified"] = lastModified.toIsoString().toStdString();
    return map;
}

QString HomepageConfiguration::toJson() const { return QString::fromStdString(toMap().dump()); }

HomepageConfiguration HomepageConfiguration::fromMap(const ordered_json &map) {
    if (!map.is_object()) throw FormatError("HomepageConfiguration: not an object");
    const auto list = map.find("widgets");
    if (list == map.end() || !list->is_array()) throw FormatError("HomepageConfiguration: \"widgets\" is not a list");
    HomepageConfiguration config;
    // An empty list passes, and repeated cards are kept in the order they come.
    for (const ordered_json &slot : *list) {
        if (!slot.is_object()) throw FormatError("HomepageConfiguration: a slot is not an object");
        config.widgets.append(HomepageWidgetConfig::fromMap(slot));
    }
    const auto date = map.find("lastModified");
    if (date == map.end() || !date->is_string())
        throw FormatError("HomepageConfiguration: \"lastModified\" is missing");
    const auto parsed = IsoDateTime::parse(QString::fromStdString(date->get<std::string>()));
    if (!parsed) throw FormatError("HomepageConfiguration: \"lastModified\" is not a date");
    // Replaces the current time that default construction put there.
    config.lastModified = *parsed;
    return config;
}

HomepageConfiguration HomepageConfiguration::fromJson(const QString &text) {
    return fromMap(JsonText::parse(text.toStdString(), StoreText::kMaxBytes));
}
