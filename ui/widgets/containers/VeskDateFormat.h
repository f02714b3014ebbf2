#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A date formatter for a Unicode (CLDR) date pattern in one locale. The kit's
// patterns use MMM, dd, HH, hh, mm, yy, a and quoted literals ('' for an
// apostrophe); they are translated once into Qt's date format syntax.
class VeskDateFormat {
public:
    VeskDateFormat(const QString &pattern, const QString &locale);

    QString format(const QDateTime &time) const;
    const QString &qtPattern() const { return qtPattern_; }

    // One formatter per (pattern, locale), made on first use and kept.
    static const VeskDateFormat &cached(const QString &pattern, const QString &locale);
    // False for the locales that write a 12-hour clock (en_US, en_PH, en_CA,
    // en_AU, en_NZ, en_IE, en_IN), true for every other.
    static bool is24HourLocale(const QString &locale);
    // The CLDR pattern in Qt's syntax.
    static QString toQtPattern(const QString &cldr);

private:
    QLocale locale_;
    QString qtPattern_;
};

// The short date and time of the log views: "Mar 05 02:07 PM" in a 12-hour
// locale ("Mar 05 14:07" in others) for a time of the current year, with
// " 'yy" after the day for other years; in local time and the given locale.
QString formatDate(const QDateTime &time, const QLocale &locale = QLocale());
