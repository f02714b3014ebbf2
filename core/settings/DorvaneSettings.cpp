/*
 * Turns the shared record into JSON text and back. Reading is all or nothing: the record is filled
 * member by member, and a throw on the way discards it whole.
 */
#include "core/settings/DorvaneSettings.h"

#include "core/utils/JsonMembers.h"
#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QString DorvaneSettings::toJson() const {
    ordered_json map = ordered_json::object();
    map["paranoidMode"] = paranoidMode;
    map["themeStyle"] = themeStyle.toStdString();
    map["openSidechainsInWindow"] = openSidechainsInWindow;
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(map.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

DorvaneSettings DorvaneSettings::fromJson(const QString &text) {
    const std::optional<ordered_json> parsed = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!parsed || !parsed->is_object()) return DorvaneSettings();
    const ordered_json &map = *parsed;
    constexpr const char *kOwner = "DorvaneSettings";
    try {
        DorvaneSettings s;
        // A fresh record holds the defaults, so value_or keeps them for members that are not
        // there.
        s.paranoidMode = JsonMembers::boolean(map, "paranoidMode", kOwner).value_or(s.paranoidMode);
        s.themeStyle = JsonMembers::text(map, "themeStyle", kOwner).value_or(s.themeStyle);
        s.openSidechainsInWindow =
            JsonMembers::boolean(map, "openSidechainsInWindow", kOwner).value_or(s.openSidechainsInWindow);
        return s;
    } catch (const std::exception &) {
        // Members already read are dropped too: {"paranoidMode": true, "themeStyle": 5} gives
        // paranoidMode false.
        return DorvaneSettings();
    }
}
