#include "ui/widgets/core/VeskTextStyle.h"

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskThemeData.h"

#include <QHash>
#include <cmath>

namespace {
struct FontKey {
    QString family;
    int pixelSize;
    bool medium, italic, underline;
    bool operator==(const FontKey &) const = default;
};
size_t qHash(const FontKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.family, k.pixelSize, k.medium, k.italic, k.underline);
}
} // namespace

QFont VeskTextStyle::font(const VeskThemeData &theme, qreal textScale) const {
    FontKey key{family == Family::look ? theme.fontFamily(monospace) : theme.defaultFontFamily(),
                qMax(1, int(std::lround(size * textScale))), medium, italic, underline};
    // One font per face and size, made once: views ask for theirs on every
    // layout and paint, and a shared font keeps the engine it has loaded.
    thread_local QHash<FontKey, QFont> fonts;
    if (const auto it = fonts.constFind(key); it != fonts.constEnd()) return *it;
    QFont f = VeskFonts::font(key.family, medium);
    f.setPixelSize(key.pixelSize);
    f.setItalic(italic);
    f.setUnderline(underline);
    if (fonts.size() > 256) fonts.clear();
    fonts.insert(std::move(key), f);
    return f;
}

QColor VeskTextStyle::resolveColor(const VeskThemeData &theme, const QColor &ambient) const {
    if (color) return *color;
    if (role) return theme.colors().*role;
    return ambient;
}
