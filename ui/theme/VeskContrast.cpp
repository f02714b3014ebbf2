#include "ui/theme/VeskContrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {
double channel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// Paint code asks for contrast often, and nearly every colour has whole 8-bit
// channels: their linear values are worked out once.
const std::array<double, 256> &eightBitChannels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = channel(QColor(i, 0, 0).redF());
        return t;
    }();
    return table;
}

double linear(quint16 wide, float f) { return wide % 257 == 0 ? eightBitChannels()[wide / 257] : channel(f); }

// The shades already found, by colour, fill and target: a look has a few dozen
// and paint code asks for them at every frame. Only colours given as RGB are
// kept (an HSL one carries finer hue and saturation than its RGB value).
struct ShadeKey {
    quint64 colour;
    quint64 against;
    double target;
    bool operator==(const ShadeKey &) const = default;
};
struct ShadeKeyHash {
    size_t operator()(const ShadeKey &k) const {
        return std::hash<quint64>()(k.colour) ^ (std::hash<quint64>()(k.against) * 31) ^ std::hash<double>()(k.target);
    }
};
constexpr size_t kMaxShades = 4096;
thread_local std::unordered_map<ShadeKey, QColor, ShadeKeyHash> t_shades;

QColor searchShade(const QColor &c, const QColor &against, double target) {
    const QColor hsl = c.toHsl();
    const double h = hsl.hslHueF(), s = hsl.hslSaturationF(), l = hsl.lightnessF();
    // Steps of 1/1000 in lightness, the nearer side first.
    for (int i = 1; i <= 1000; ++i) {
        for (const double next : {l + i / 1000.0, l - i / 1000.0}) {
            if (next < 0 || next > 1) continue;
            QColor candidate = QColor::fromHslF(float(h < 0 ? 0 : h), float(s), float(next)).toRgb();
            candidate = QColor(candidate.red(), candidate.green(), candidate.blue()); // whole 8-bit channels
            if (VeskContrast::ratio(candidate, against) >= target) {
                candidate.setAlpha(c.alpha());
                return candidate;
            }
        }
    }
    return c;
}
} // namespace

QColor VeskContrast::over(const QColor &top, const QColor &under) {
    const double a = top.alphaF();
    auto mix = [a](int t, int u) { return int(std::lround(t * a + u * (1 - a))); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

double VeskContrast::luminance(const QColor &c) {
    const QColor rgb = c.spec() == QColor::Rgb ? c : c.toRgb();
    const QRgba64 wide = rgb.rgba64();
    return 0.2126 * linear(wide.red(), rgb.redF()) + 0.7152 * linear(wide.green(), rgb.greenF()) +
           0.0722 * linear(wide.blue(), rgb.blueF());
}

double VeskContrast::ratio(const QColor &fg, const QColor &bg) {
    const QColor base = bg.alpha() == 255 ? bg : over(bg, Qt::white);
    const double a = luminance(over(fg, base));
    const double b = luminance(base);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor VeskContrast::nearestShade(const QColor &c, const QColor &against, double target) {
    if (c.spec() != QColor::Rgb) return ratio(c, against) >= target ? c : searchShade(c, against, target);
    const ShadeKey key{c.rgba64(), against.rgba64(), target};
    if (const auto found = t_shades.find(key); found != t_shades.end()) return found->second;
    const QColor shade = ratio(c, against) >= target ? c : searchShade(c, against, target);
    if (t_shades.size() >= kMaxShades) t_shades.clear();
    t_shades.emplace(key, shade);
    return shade;
}

QColor VeskContrast::nearestShadeOnAll(const QColor &c, std::initializer_list<QColor> fills, double target) {
    if (fills.size() == 0) return c;
    QColor out = c.alpha() == 255 ? c : over(c, *fills.begin());
    for (const QColor &fill : fills) out = nearestShade(out, fill, target);
    return out;
}
