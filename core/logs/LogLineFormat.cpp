/*
 * Splits one log line into its time, its text and its coloured runs. The functions keep no state
 * between calls, so a colour left open on one line does not reach the next.
 */
#include "core/logs/LogLineFormat.h"

#include <QRegularExpression>

namespace LogLineFormat {

QString stripLogTimestamp(const QString &line) {
    static const QRegularExpression leading(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?\s*)"));
    // 19 characters is the shortest timestamp the pattern accepts; the test also keeps at(4) in
    // range and spares other lines the pattern.
    if (line.size() < 19 || !line.at(0).isDigit() || line.at(4) != QLatin1Char('-')) return line;
    const QRegularExpressionMatch m = leading.match(line);
    return m.hasMatch() ? line.mid(m.capturedLength()) : line;
}

TimedLine splitTime(const QString &line) {
    if (line.size() >= 21) {
        QDateTime time = QDateTime::fromString(line.left(20), QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        if (time.isValid() && line.at(19) == QLatin1Char('Z')) {
            // The parsed time counts as local; this relabels it as UTC without shifting the clock
            // figures.
            time.setTimeSpec(Qt::UTC);
            return {time, line.mid(20)};
        }
    }
    return {std::nullopt, line};
}

QList<AnsiRun> parseAnsi(const QString &line) {
    static const QRegularExpression escape(QStringLiteral("\\x1B\\[([0-9;]*)m"));
    QList<AnsiRun> runs;
    AnsiColor color = AnsiColor::base;
    bool bold = false;
    qsizetype from = 0;
    auto emitRun = [&](qsizetype to) {
        if (to > from) runs.append({line.mid(from, to - from), color, bold});
    };
    for (auto it = escape.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Text before the escape keeps the old style, so it is emitted before the codes apply.
        emitRun(m.capturedStart());
        from = m.capturedEnd();
        for (const QString &code : m.captured(1).split(QLatin1Char(';'))) {
            if (code == QLatin1String("0")) {
                color = AnsiColor::base;
                bold = false;
            } else if (code == QLatin1String("1")) {
                bold = true;
            } else if (code.size() == 2 && code[0] == QLatin1Char('3') && code[1] >= QLatin1Char('0') &&
                       code[1] <= QLatin1Char('7')) {
                static constexpr AnsiColor table[] = {AnsiColor::black,  AnsiColor::red,  AnsiColor::green,
                                                      AnsiColor::yellow, AnsiColor::blue, AnsiColor::purple,
                                                      AnsiColor::cyan,   AnsiColor::base};
                // "31" gives index 1, red. With "1;31" both codes apply, so the following text is
                // bold and red.
                color = table[code[1].unicode() - '0'];
            }
        }
    }
    emitRun(line.size());
    return runs;
}

} // namespace LogLineFormat
