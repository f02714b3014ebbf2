#include "ui/widgets/core/VeskTextStyle.h"

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskThemeData.h"

#include <cmath>

QFont VeskTextStyle::font(const VeskThemeData &theme, qreal textScale) const {
    QFont f = VeskFonts::font(family == Family::look ? theme.fontFamily(monospace) : theme.defaultFontFamily(), medium);
    f.setPixelSize(qMax(1, int(std::lround(size * textScale))));
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QColor VeskTextStyle::resolveColor(const VeskThemeData &theme, const QColor &ambient) const {
    if (color) return *color;
    if (role) return theme.colors().*role;
    return ambient;
}
