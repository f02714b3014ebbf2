#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

// A link shown under a notification.
struct NotificationLink {
    QString text;
    QString url;

    // {"text", "url"}.
    nlohmann::ordered_json toMap() const;
    // Missing members read as empty text; a member that is not text throws FormatError.
    static NotificationLink fromMap(const nlohmann::ordered_json &map);

    bool operator==(const NotificationLink &) const = default;
};
