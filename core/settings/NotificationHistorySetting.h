#pragma once

#include "core/models/NotificationHistory.h"
#include "core/settings/SettingValue.h"

// "notification_history": the JSON array of the items' maps. A text that does
// not decode, or one bad item, reads as an empty history.
class NotificationHistorySetting : public SettingValue<NotificationHistorySetting, NotificationHistory> {
public:
    static constexpr const char *kClassName = "NotificationHistorySetting";

    explicit NotificationHistorySetting(std::optional<NotificationHistory> v = std::nullopt)
        : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("notification_history"); }
    NotificationHistory defaultValue() const { return NotificationHistory(); }
    // Never nothing.
    std::optional<NotificationHistory> fromJson(const QString &text) const;
    QString encode(const NotificationHistory &v) const { return v.toJson(); }
};
