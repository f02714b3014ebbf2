#pragma once

#include "core/models/HomepageWidgetConfig.h"
#include "core/models/IsoDateTime.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

// The dashboard's layout: the chosen cards in display order (ids the
// catalogue does not know included) and when the layout was made.
struct HomepageConfiguration {
    QList<HomepageWidgetConfig> widgets;
    IsoDateTime lastModified = now();

    // The local wall-clock time of the program's clock.
    static IsoDateTime now();

    // {"widgets":[…],"lastModified":"…"} in this key order.
    nlohmann::ordered_json toMap() const;
    // The compact text of toMap().
    QString toJson() const;
    // Throws FormatError or TypeError when "widgets" is not a list of slots
    // with a text "widgetId", or "lastModified" is not an ISO 8601 date-time.
    static HomepageConfiguration fromMap(const nlohmann::ordered_json &map);
    // As fromMap, and also throws on text that is not a JSON object.
    static HomepageConfiguration fromJson(const QString &text);

    bool operator==(const HomepageConfiguration &) const = default;
};
