/*
 * Reads one member of a folder's settings.json, as raw text or decoded.
 */
#include "tests/support/StoredSettings.h"

#include <QDir>
#include <QFile>

using Json = nlohmann::ordered_json;

std::optional<std::string> storedText(const QString &folder, const char *key) {
    QFile file(QDir(folder).filePath(QStringLiteral("settings.json")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Without exceptions, broken JSON gives a discarded value, which is no object.
    const Json all = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!all.is_object() || !all.contains(key) || !all[key].is_string()) return std::nullopt;
    return all[key].get<std::string>();
}

Json storedSetting(const QString &folder, const char *key) {
    const std::optional<std::string> text = storedText(folder, key);
    if (!text) return Json();
    // The text true becomes a boolean; dark is no JSON and comes back as a string.
    return Json::accept(*text) ? Json::parse(*text) : Json(*text);
}
