/*
 * Decodes the stored notification array item by item, with an empty history as the answer to every
 * failure it handles.
 */
#include "core/settings/NotificationHistorySetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

std::optional<NotificationHistory> NotificationHistorySetting::fromJson(const QString &text) const {
    const auto list = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!list || !list->is_array()) return NotificationHistory();
    NotificationHistory history;
    try {
        for (const auto &element : *list) {
            // Returning a fresh history also drops the good items before this one: two maps
            // followed by a number give none, not two.
            if (!element.is_object()) return NotificationHistory();
            history.items.append(NotificationItem::fromMap(element));
        }
    } catch (const std::exception &) {
        return NotificationHistory();
    }
    return history;
}
