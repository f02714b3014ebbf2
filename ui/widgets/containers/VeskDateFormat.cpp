#include "ui/widgets/containers/VeskDateFormat.h"

#include <QHash>
#include <memory>

VeskDateFormat::VeskDateFormat(const QString &pattern, const QString &locale)
    : locale_(locale), qtPattern_(toQtPattern(pattern)) {}

QString VeskDateFormat::format(const QDateTime &time) const { return locale_.toString(time, qtPattern_); }

QString VeskDateFormat::toQtPattern(const QString &cldr) {
    QString out;
    for (int i = 0; i < cldr.size();) {
        const QChar c = cldr[i];
        if (c == QLatin1Char('\'')) {
            // Quoted literals and '' are written the same way in both syntaxes.
            const int close = cldr.indexOf(QLatin1Char('\''), i + 1);
            const int end = close < 0 ? cldr.size() : close + 1;
            out += cldr.mid(i, end - i);
            i = end;
            continue;
        }
        int run = 1;
        while (i + run < cldr.size() && cldr[i + run] == c) ++run;
        if (c == QLatin1Char('a')) out += QStringLiteral("AP"); // the day period in upper case, as CLDR writes it
        else out += cldr.mid(i, run);
        i += run;
    }
    return out;
}

const VeskDateFormat &VeskDateFormat::cached(const QString &pattern, const QString &locale) {
    static QHash<QPair<QString, QString>, std::shared_ptr<VeskDateFormat>> formats;
    auto &slot = formats[qMakePair(pattern, locale)];
    if (!slot) slot = std::make_shared<VeskDateFormat>(pattern, locale);
    return *slot;
}

bool VeskDateFormat::is24HourLocale(const QString &locale) {
    static const QStringList twelveHour = {QStringLiteral("en_US"), QStringLiteral("en_PH"), QStringLiteral("en_CA"),
                                           QStringLiteral("en_AU"), QStringLiteral("en_NZ"), QStringLiteral("en_IE"),
                                           QStringLiteral("en_IN")};
    return !twelveHour.contains(locale);
}

namespace {
// The current year, read from the calendar at most once a second: a table
// formats a date per cell on every repaint, and the local calendar date costs
// a time zone conversion each time it is asked.
int currentYear() {
    static qint64 readAt = 0;
    static int year = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (year == 0 || now - readAt >= 1000 || now < readAt) {
        year = QDate::currentDate().year();
        readAt = now;
    }
    return year;
}
} // namespace

QString formatDate(const QDateTime &time, const QLocale &locale) {
    const QString name = locale.name();
    const bool is24 = VeskDateFormat::is24HourLocale(name);
    const bool thisYear = time.date().year() == currentYear();
    QString pattern;
    if (thisYear) pattern = is24 ? QStringLiteral("MMM dd HH:mm") : QStringLiteral("MMM dd hh:mm a");
    else pattern = is24 ? QStringLiteral("MMM dd ''yy HH:mm") : QStringLiteral("MMM dd ''yy hh:mm a");
    return VeskDateFormat::cached(pattern, name).format(time.toLocalTime());
}
