/*
 * Converts between clock instants, wall-clock fields and ISO-8601 text. Both local constructors
 * shift a UTC instant by the system's offset at that instant, so that the fields can then be split
 * with plain calendar arithmetic. toIsoString does that split, and parse rebuilds the same count
 * from text, which makes the two round-trip to the microsecond.
 */
#include "core/models/IsoDateTime.h"

#include <QRegularExpression>
#include <cstdlib>
#include <ctime>

using namespace std::chrono;

namespace {

QString padded(long long value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Years beyond four digits, and negative ones, get a sign and six digits, the other year form
// parse accepts: 12345 becomes "+012345" and -5 becomes "-000005".
QString yearText(int year) {
    if (year >= 0 && year <= 9999) return padded(year, 4);
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(std::abs(year), 6);
}

} // namespace

IsoDateTime IsoDateTime::nowLocal() {
    const auto now = time_point_cast<microseconds>(system_clock::now());
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(now));
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto offset = std::chrono::seconds(local.tm_gmtoff);
    return IsoDateTime::local(now + offset);
}

IsoDateTime IsoDateTime::localFromEpochMs(qint64 epochMs) {
    const sys_time<microseconds> point{milliseconds{epochMs}};
    // floor rounds towards the past also before 1970: -1 ms belongs to second -1, where truncation
    // would give 0.
    const std::time_t seconds = std::time_t(floor<std::chrono::seconds>(point).time_since_epoch().count());
    std::tm local{};
    localtime_r(&seconds, &local);
    return IsoDateTime::local(point + std::chrono::seconds(local.tm_gmtoff));
}

QString IsoDateTime::toIsoString() const {
    const auto day = floor<days>(fields);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> time{fields - day};
    const long long micros = time.subseconds().count();
    QString out = yearText(int(date.year())) + QLatin1Char('-') + padded(unsigned(date.month()), 2) + QLatin1Char('-') +
                  padded(unsigned(date.day()), 2) + QLatin1Char('T') + padded(time.hours().count(), 2) +
                  QLatin1Char(':') + padded(time.minutes().count(), 2) + QLatin1Char(':') +
                  padded(time.seconds().count(), 2) + QLatin1Char('.') + padded(micros / 1000, 3);
    // 123456 microseconds print as ".123456", 123000 as ".123".
    if (micros % 1000 != 0) out += padded(micros % 1000, 3);
    if (isUtc) out += QLatin1Char('Z');
    return out;
}

std::optional<IsoDateTime> IsoDateTime::parse(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]\d{6}|\d{4})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)?)"
                       R"(\s*(?:(Z|z)|([+-])(\d\d):?(\d\d)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Groups that took no part in the match read as 0, so a date alone means midnight.
    const auto number = [&m](int group) { return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt(); };
    const year_month_day date{year{number(1)}, month{unsigned(number(2))}, day{unsigned(number(3))}};
    // The pattern checks digits only; this turns down dates such as 2023-02-30.
    if (!date.ok()) return std::nullopt;
    const int h = number(4), min = number(5), s = number(6);
    if (h > 23 || min > 59 || s > 59) return std::nullopt;
    // Digits past the sixth are below a microsecond: dropped.
    const QString fraction = (m.captured(7) + QStringLiteral("000000")).left(6);
    // Zeros are appended before the cut to six digits, so ".5" counts as 500000 microseconds and
    // not as 5.
    Micros point = sys_days{date} + hours{h} + minutes{min} + seconds{s} + microseconds{fraction.toLongLong()};
    if (!m.captured(8).isEmpty()) return IsoDateTime::utc(point);
    if (m.captured(9).isEmpty()) return IsoDateTime::local(point);
    const int offsetHours = number(10), offsetMinutes = number(11);
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    const minutes offset = hours{offsetHours} + minutes{offsetMinutes};
    // UTC is local time minus the offset: 12:00+02:00 becomes 10:00Z, and 12:00-02:00 becomes
    // 14:00Z.
    point += m.captured(9) == QLatin1String("-") ? offset : -offset;
    return IsoDateTime::utc(point);
}
