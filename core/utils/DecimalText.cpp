/*
 * Converts amounts between text and double with std::from_chars and std::to_chars, which ignore
 * the locale, so the decimal sign is a point everywhere. The cap check joins both directions.
 */
#include "core/utils/DecimalText.h"

#include <charconv>
#include <cmath>

std::optional<double> parseDecimal(const QString &text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return std::nullopt;
    double value = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    // The whole text must be consumed: "1.5x" stops at the x and gives none, as does a number out
    // of double's range.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

QString shortestDecimal(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    // Large enough for both forms, since the fixed one is only used from 1e-6 to below 1e21.
    char buffer[64];
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-6 || magnitude >= 1e21) {
        const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        QString text = QString::fromLatin1(buffer, ptr - buffer);
        // "1e-07" → "1e-7", "1.5e+21" → "1.5e+21"
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        // to_chars writes a sign and at least two exponent digits: "1e-07" splits into "1", "-"
        // and "07".
        const QChar sign = exponent.at(0);
        exponent = exponent.mid(1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0'))) exponent.remove(0, 1);
        return mantissa + QLatin1Char('e') + sign + exponent;
    }
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, ptr - buffer);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

std::optional<QString> cappedAmountText(const QString &text, double max) {
    const std::optional<double> amount = parseDecimal(text);
    // Negated so that NaN, which compares false, keeps the text.
    if (!amount || !(*amount > max)) return std::nullopt;
    return shortestDecimal(max);
}
