#include "ui/theme/VeskContrast.h"

#include <algorithm>
#include <cmath>

namespace {
double channel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
} // namespace

QColor VeskContrast::over(const QColor &top, const QColor &under) {
    const double a = top.alphaF();
    auto mix = [a](int t, int u) { return int(std::lround(t * a + u * (1 - a))); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

double VeskContrast::luminance(const QColor &c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double VeskContrast::ratio(const QColor &fg, const QColor &bg) {
    const QColor base = bg.alpha() == 255 ? bg : over(bg, Qt::white);
    const double a = luminance(over(fg, base));
    const double b = luminance(base);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor VeskContrast::nearestShade(const QColor &c, const QColor &against, double target) {
    if (ratio(c, against) >= target) return c;
    const QColor hsl = c.toHsl();
    const double h = hsl.hslHueF(), s = hsl.hslSaturationF(), l = hsl.lightnessF();
    // Steps of 1/1000 in lightness, the nearer side first.
    for (int i = 1; i <= 1000; ++i) {
        for (const double next : {l + i / 1000.0, l - i / 1000.0}) {
            if (next < 0 || next > 1) continue;
            QColor candidate = QColor::fromHslF(float(h < 0 ? 0 : h), float(s), float(next)).toRgb();
            candidate = QColor(candidate.red(), candidate.green(), candidate.blue()); // whole 8-bit channels
            if (ratio(candidate, against) >= target) {
                candidate.setAlpha(c.alpha());
                return candidate;
            }
        }
    }
    return c;
}

QColor VeskContrast::nearestShadeOnAll(const QColor &c, std::initializer_list<QColor> fills, double target) {
    if (fills.size() == 0) return c;
    QColor out = c.alpha() == 255 ? c : over(c, *fills.begin());
    for (const QColor &fill : fills) out = nearestShade(out, fill, target);
    return out;
}
