/*
 * Parses a signed decimal number digit by digit and gives nothing for any other character or a
 * value outside 64 bits.
 */
#include "app/models/WholeNumber.h"

#include <limits>

std::optional<qint64> parseWholeNumber(const QString &text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) i = 1;
    // Covers both empty text and a lone sign.
    if (i == text.size()) return std::nullopt;
    // Accumulated negatively, so that -2^63 fits too.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, qint64(u - '0'), &value))
            return std::nullopt;
    }
    if (negative) return value;
    // 2^63 has no positive 64-bit form, so "9223372036854775808" is refused, though it passes with
    // a minus.
    if (value == std::numeric_limits<qint64>::min()) return std::nullopt;
    return -value;
}
