/*
 * Translates a notification to and from its stored JSON object. fromMap reads member by member
 * through small helpers that supply a default for what is absent, while a FormatError thrown in
 * one of them ends the reading of the whole item. toMap writes the members in a fixed order, which
 * ordered_json preserves.
 */
#include "core/models/NotificationItem.h"

#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonMembers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
constexpr const char *kOwner = "NotificationItem";

QString text(const ordered_json &map, const char *key) {
    return JsonMembers::text(map, key, kOwner).value_or(QString());
}

// An index stored for an enum of three values; out-of-range numbers are clamped.
int index(const ordered_json &map, const char *key) {
    // A stored 7 becomes 2 and a -4 becomes 0, so the enum casts in fromMap receive only 0 to 2.
    return int(std::clamp<qint64>(JsonMembers::integer(map, key, kOwner).value_or(0), 0, 2));
}

QDateTime readingTime() { return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()); }

// Text without an offset, as toMap writes it, is taken as local time in the reader's current zone;
// text with "Z" or an offset is converted to local. Absent or unreadable text gives the time of
// reading, so such an item gets a new time at each load until it is saved.
QDateTime timestampOf(const ordered_json &map) {
    const auto stored = JsonMembers::text(map, "timestamp", kOwner);
    if (!stored) return readingTime();
    QDateTime parsed = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    return parsed.isValid() ? parsed.toLocalTime() : readingTime();
}

QList<NotificationLink> linksOf(const ordered_json &map) {
    QList<NotificationLink> links;
    const auto it = map.find("links");
    // A "links" member that is not an array counts as absent, but a wrong element inside an array
    // throws.
    if (it == map.end() || !it->is_array()) return links;
    for (const auto &element : *it) {
        if (!element.is_object()) throw FormatError("NotificationItem: a link is not an object");
        links.append(NotificationLink::fromMap(element));
    }
    return links;
}

QList<QPair<QString, QString>> dataOf(const ordered_json &map) {
    QList<QPair<QString, QString>> data;
    const auto it = map.find("data");
    if (it == map.end() || !it->is_object()) return data;
    // ordered_json yields the members in document order, which keeps the insertion order of the
    // data.
    for (const auto &[key, value] : it->items()) {
        if (!value.is_string()) throw FormatError("NotificationItem: a \"data\" value is not text");
        data.append({QString::fromStdString(key), QString::fromStdString(value.get<std::string>())});
    }
    return data;
}
} // namespace

ordered_json NotificationItem::toMap() const {
    ordered_json map = ordered_json::object();
    map["id"] = id.toStdString();
    map["title"] = title.toStdString();
    map["content"] = content.toStdString();
    // Stored as a number, so reordering the enumerators would change the meaning of saved items;
    // the same goes for the style.
    map["dialogType"] = int(dialogType);
    map["timestamp"] = timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
    ordered_json linkList = ordered_json::array();
    for (const NotificationLink &link : links) linkList.push_back(link.toMap());
    map["links"] = std::move(linkList);
    map["style"] = int(style);
    map["action"] = action.toStdString();
    ordered_json dataMap = ordered_json::object();
    // If a key occurs twice in the list, the later value overwrites the earlier one and keeps the
    // first position.
    for (const auto &[key, value] : data) dataMap[key.toStdString()] = value.toStdString();
    map["data"] = std::move(dataMap);
    map["read"] = read;
    map["modalShown"] = modalShown;
    return map;
}

NotificationItem NotificationItem::fromMap(const ordered_json &map) {
    NotificationItem item;
    item.id = text(map, "id");
    item.title = text(map, "title");
    item.content = text(map, "content");
    item.dialogType = DialogType(index(map, "dialogType"));
    item.timestamp = timestampOf(map);
    item.links = linksOf(map);
    item.style = NotificationStyle(index(map, "style"));
    item.action = text(map, "action");
    item.data = dataOf(map);
    item.read = JsonMembers::boolean(map, "read", kOwner).value_or(false);
    item.modalShown = JsonMembers::boolean(map, "modalShown", kOwner).value_or(false);
    return item;
}

NotificationItem NotificationItem::copyWith(bool newRead, std::optional<bool> newModalShown) const {
    NotificationItem copy = *this;
    copy.read = newRead;
    // Without a value the flag keeps its current state, so marking an item read does not touch it.
    if (newModalShown) copy.modalShown = *newModalShown;
    return copy;
}
