/*
 * Converts the font scale between stored text and a number. Decoding snaps each number it accepts
 * to one of a fixed list of scales, while encoding writes the value as given, so an off-list value
 * changes when it is read back.
 */
#include "core/settings/FontScaleSetting.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

// Walks the ascending list and moves on only when the next scale is strictly nearer, so a tie
// keeps the smaller: 1.375 lies 0.125 from both 1.25 and 1.5 and gives 1.25. NaN ends at 2.0. For
// an infinity all distances are equal, so 0.8 stays.
double nearestVeskFontScale(double x) {
    static constexpr std::array<double, 8> kScales{0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
    double best = kScales[0];
    for (std::size_t i = 1; i < kScales.size(); ++i) {
        // Written so that a NaN distance moves on to the candidate.
        if (!(std::abs(best - x) <= std::abs(kScales[i] - x))) best = kScales[i];
    }
    return best;
}

std::optional<double> FontScaleSetting::fromJson(const QString &text) const {
    const QString t = text.trimmed();
    if (t == QLatin1String("NaN")) return nearestVeskFontScale(std::numeric_limits<double>::quiet_NaN());
    if (t == QLatin1String("Infinity") || t == QLatin1String("+Infinity") || t == QLatin1String("-Infinity")) {
        return nearestVeskFontScale(std::numeric_limits<double>::infinity());
    }
    QByteArray bytes = t.toLatin1();
    // from_chars does not accept a leading plus sign.
    if (bytes.startsWith('+')) bytes.remove(0, 1);
    // from_chars also takes "inf" and "nan"; only digits (or a point) may start a number here.
    const int first = bytes.startsWith('-') ? 1 : 0;
    if (bytes.size() <= first || !(std::isdigit(uchar(bytes[first])) || bytes[first] == '.')) return std::nullopt;
    double value = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    // The whole text must be used up: "1.5x" stops at the x and gives nothing, as does a number
    // out of double's range.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return nearestVeskFontScale(value);
}

QString FontScaleSetting::encode(double v) const {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    QString text = QString::fromLatin1(buffer, ptr - buffer);
    bool whole = true;
    for (QChar c : text) whole = whole && (c.isDigit() || c == QLatin1Char('-'));
    // to_chars writes 1.0 as "1", which becomes "1.0" here; "1.25" has a point and stays as it is.
    if (whole) text += QStringLiteral(".0");
    return text;
}
