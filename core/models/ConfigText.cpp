/*
 * Reads key=value text into a SettingsMap and writes one back out, either as text lines or as
 * command-line arguments. Parsing is lenient: a line it cannot use is dropped and an unreadable
 * version leaves the caller's number alone, so parseSettings has no error result.
 */
#include "core/models/ConfigText.h"

namespace ConfigText {

std::optional<qint64> parseVersion(QStringView text) {
    text = text.trimmed();
    // Decimal digits only: toLongLong alone would also take blanks and a base prefix.
    qsizetype start = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    // Empty text or a sign alone is no number.
    if (start >= text.size()) return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // `ok` is false when the digits exceed qint64; "-0" passes as 0, "-5" does not.
    if (!ok || value < 0) return std::nullopt;
    return value;
}

void appendEntries(QString &out, const SettingsMap &settings) {
    for (const auto &[key, value] : settings.entries()) {
        out += key;
        out += QLatin1Char('=');
        out += value;
        out += QLatin1Char('\n');
    }
}

SettingsMap parseSettings(const QString &text, const char *versionPrefix, qint64 *version) {
    SettingsMap settings;
    for (const QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        // Tested before the comment rule, because a prefix may itself start with "#", as the
        // enforcer's does. With a prefix given, `version` must not be null.
        if (versionPrefix && line.startsWith(QLatin1String(versionPrefix))) {
            if (const auto v = parseVersion(line.mid(qsizetype(qstrlen(versionPrefix))))) *version = *v;
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        // "a = b=c" gives the key "a" and the value "b=c".
        settings.set(line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString());
    }
    return settings;
}

QStringList toCliArgs(const SettingsMap &settings, const QString &skipKey) {
    QStringList args;
    for (const auto &[key, value] : settings.entries()) {
        if (!skipKey.isEmpty() && key == skipKey) continue;
        if (value == QLatin1String("true")) args.append(QLatin1String("--") + key);
        else if (value == QLatin1String("false") || value.isEmpty()) continue;
        else args.append(QLatin1String("--") + key + QLatin1Char('=') + value);
    }
    return args;
}

} // namespace ConfigText
