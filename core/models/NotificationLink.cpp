/*
 * Maps a link to a JSON object and back. NotificationItem uses both directions for its list of
 * links, so a FormatError raised while reading one link ends the reading of that item.
 */
#include "core/models/NotificationLink.h"

#include "core/utils/JsonMembers.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

ordered_json NotificationLink::toMap() const {
    ordered_json map = ordered_json::object();
    map["text"] = text.toStdString();
    map["url"] = url.toStdString();
    return map;
}

NotificationLink NotificationLink::fromMap(const ordered_json &map) {
    NotificationLink link;
    link.text = JsonMembers::text(map, "text", "NotificationLink").value_or(QString());
    link.url = JsonMembers::text(map, "url", "NotificationLink").value_or(QString());
    return link;
}
