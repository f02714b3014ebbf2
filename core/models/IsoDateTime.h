#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// A date and time to the microsecond, in UTC or as a local wall-clock time
// without a zone. QDateTime keeps only milliseconds, and stored alerts carry
// microseconds that must survive a round trip.
struct IsoDateTime {
    using Micros = std::chrono::sys_time<std::chrono::microseconds>;

    // The wall-clock fields, counted as if they were UTC; for a local time
    // they are the local fields.
    Micros fields{};
    bool isUtc = false;

    static IsoDateTime utc(Micros point) { return {point, true}; }
    static IsoDateTime local(Micros wallClock) { return {wallClock, false}; }
    // Now, as local wall-clock fields, at the system clock's microsecond.
    static IsoDateTime nowLocal();
    // The local wall-clock fields of an instant given in milliseconds since the epoch.
    static IsoDateTime localFromEpochMs(qint64 epochMs);

    // "yyyy-MM-ddTHH:mm:ss.mmm", three more digits only when the microseconds
    // are not zero, and "Z" only in UTC.
    QString toIsoString() const;
    // Extended or basic ISO-8601: a date, optionally "T" or a blank and a time
    // (hours, minutes, optional seconds with up to six used fraction digits),
    // then "Z" or an offset (turned into UTC) or nothing (local).
    static std::optional<IsoDateTime> parse(const QString &text);

    bool operator==(const IsoDateTime &) const = default;
};
