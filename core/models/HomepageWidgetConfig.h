#pragma once

#include "core/models/WidgetSize.h"

#include <QString>
#include <optional>

#include <nlohmann/json_fwd.hpp>

// One slot of the dashboard: a catalogue entry and, optionally, its size.
struct HomepageWidgetConfig {
    QString widgetId;
    std::optional<WidgetSize> size;

    // {"widgetId"} plus "size" (its name) only when a size is set.
    nlohmann::ordered_json toMap() const;
    // "widgetId" must be text (else FormatError); a missing or unknown "size" reads as none.
    static HomepageWidgetConfig fromMap(const nlohmann::ordered_json &map);

    bool operator==(const HomepageWidgetConfig &) const = default;
};
