#pragma once

#include "core/models/NotificationItem.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

// Actions a click on a history row can run, by the name a notification
// carries in its `action`. A handler answers whether it handled the item;
// only then is the notification marked read.
class NotificationActions {
public:
    // context: the view the click came from (its window finds the navigator).
    using Handler = std::function<QCoro::Task<bool>(QObject *context, NotificationItem item)>;

    QMap<QString, Handler> handlers;

    // The handler for a name, or an empty function.
    Handler operator[](const QString &name) const { return handlers.value(name); }
};
