#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A member of a folder's settings.json as the settings store keeps it: each
// value a JSON text of its own.

// The text the member holds; nothing when the file or the member is missing.
std::optional<std::string> storedText(const QString &folder, const char *key);
// That text decoded, or the text itself (a JSON string) where it does not
// decode; null when the file or the member is missing.
nlohmann::ordered_json storedSetting(const QString &folder, const char *key);
