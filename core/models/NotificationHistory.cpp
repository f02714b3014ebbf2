/*
 * Encodes the notifications as compact JSON text; invalid UTF-8 is replaced, where dump would
 * otherwise throw.
 */
#include "core/models/NotificationHistory.h"

#include <nlohmann/json.hpp>

QString NotificationHistory::toJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NotificationItem &item : items) list.push_back(item.toMap());
    return QString::fromStdString(list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
