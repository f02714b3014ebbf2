#pragma once

#include "core/models/NotificationItem.h"

#include <QList>
#include <QString>

// The user's notifications in the order the notification provider keeps.
struct NotificationHistory {
    QList<NotificationItem> items;

    // The JSON array of the items' maps. Decoding is NotificationHistorySetting's.
    QString toJson() const;

    bool operator==(const NotificationHistory &) const = default;
};
