#pragma once

#include "core/models/DialogType.h"
#include "core/models/NotificationLink.h"
#include "core/models/NotificationStyle.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include <nlohmann/json_fwd.hpp>

// One persisted user notification.
struct NotificationItem {
    QString id;
    QString title;
    QString content;
    DialogType dialogType = DialogType::info;
    QDateTime timestamp;
    QList<NotificationLink> links;
    NotificationStyle style = NotificationStyle::toast;
    QString action;
    // Text to text, in insertion order.
    QList<QPair<QString, QString>> data;
    bool read = false;
    bool modalShown = false;

    // All eleven members in field order; enums as indexes, the time as ISO-8601 text.
    nlohmann::ordered_json toMap() const;
    // Missing members take their defaults (the time of reading for the
    // timestamp); an index is clamped into range. A member of the wrong kind
    // throws FormatError, and the history holding the item is dropped.
    static NotificationItem fromMap(const nlohmann::ordered_json &map);

    NotificationItem copyWith(bool read, std::optional<bool> modalShown = std::nullopt) const;

    bool operator==(const NotificationItem &) const = default;
};
