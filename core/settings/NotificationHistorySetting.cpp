#include "core/settings/NotificationHistorySetting.h"


#include <nlohmann/json.hpp>

std::optional<NotificationHistory> NotificationHistorySetting::fromJson(const QString &text) const {
    const auto list = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) return NotificationHistory();
    NotificationHistory history;
    try {
        for (const auto &element : list) {
            if (!element.is_object()) return NotificationHistory();
            history.items.append(NotificationItem::fromMap(element));
        }
    } catch (const std::exception &) {
        return NotificationHistory();
    }
    return history;
}
