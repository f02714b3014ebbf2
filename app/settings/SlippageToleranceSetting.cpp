/*
 * Reads and writes a double as plain decimal text that does not depend on the locale.
 */
#include "app/settings/SlippageToleranceSetting.h"

#include <charconv>
#include <cmath>

std::optional<double> SlippageToleranceSetting::fromJson(const QString &text) const {
    QByteArray bytes = text.trimmed().toLatin1();
    // from_chars takes no leading plus: "+0.5" reads as 0.5, but "++1" still gives nothing.
    if (bytes.startsWith('+')) bytes.remove(0, 1);
    if (bytes.isEmpty()) return std::nullopt;
    double value = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    // Trailing text such as "1.5%" stops ptr before end; "inf" and "nan" parse, so isfinite must
    // refuse them.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString SlippageToleranceSetting::encode(double v) const {
    // A value that never came from fromJson (set in code) may still be odd.
    if (!std::isfinite(v)) v = defaultValue();
    // Fixed form has no exponent, so the longest doubles need over 300 characters.
    char buffer[400];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    QString out = QString::fromLatin1(buffer, ec == std::errc() ? int(ptr - buffer) : 0);
    // A whole number comes out bare: 1 becomes "1.0".
    if (!out.contains(QLatin1Char('.'))) out += QStringLiteral(".0");
    return out;
}
