#pragma once

#include "core/models/DialogType.h"

#include <QString>

// Where a page's outcome goes to reach the user (the persisted notification
// history and its toast). The notification provider registers itself under
// this type; view models look it up as an optional dependency until it does.
class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void add(const QString &message, DialogType type, const QString &title) = 0;
};
