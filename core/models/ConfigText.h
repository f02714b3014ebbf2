#pragma once

#include "core/models/SettingsMap.h"

#include <QString>
#include <QStringView>
#include <optional>

// Pieces shared by the key=value configuration texts.
namespace ConfigText {

// The number of a version line: an optionally signed decimal integer, used
// only when it is not negative.
std::optional<qint64> parseVersion(QStringView text);

// One key=value line per entry, each followed by a line feed.
void appendEntries(QString &out, const SettingsMap &settings);

// The settings of an enforcer or sidechain text: trimmed key=value lines
// split at the first "=", comments and lines without a key dropped, a
// repeated key replacing the earlier value. A line starting with
// `versionPrefix` (when given) sets *version instead.
SettingsMap parseSettings(const QString &text, const char *versionPrefix = nullptr, qint64 *version = nullptr);

// The command-line form of settings: "true" gives "--key", "false" and empty
// values nothing, any other value "--key=value" as one argument.
QStringList toCliArgs(const SettingsMap &settings, const QString &skipKey = QString());

} // namespace ConfigText
