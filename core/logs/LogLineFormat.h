#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// How the log page reads one line of a log file: a leading timestamp, and the
// terminal colour escapes that colour and embolden parts of it.
namespace LogLineFormat {

// The colours a line can ask for; `base` is the look's text colour.
enum class AnsiColor { base, black, red, green, yellow, blue, purple, cyan };

struct AnsiRun {
    QString text;
    AnsiColor color = AnsiColor::base;
    bool bold = false;
    bool operator==(const AnsiRun &) const = default;
};

// The line without a leading timestamp ("2024-01-02T03:04:05Z",
// "2024-01-02 03:04:05.123+02:00", …) and the blanks after it.
QString stripLogTimestamp(const QString &line);

// Bitcoin Core's line form: a line of at least 21 characters whose first 20
// are "yyyy-MM-ddTHH:mm:ssZ" gives that moment and the rest of the line (from
// the 21st character, its leading blank included).
struct TimedLine {
    std::optional<QDateTime> time;
    QString content;
};
TimedLine splitTime(const QString &line);

// The text between escape sequences (ESC "[" digits and semicolons "m") as
// runs: 0 resets, 1 is bold, 30 to 37 set the colour (37 the base colour);
// anything else changes nothing. Escapes are not shown.
QList<AnsiRun> parseAnsi(const QString &line);

} // namespace LogLineFormat
