#pragma once

#include "core/models/LookEnums.h"
#include "ui/theme/VeskChrome.h"
#include "ui/theme/VeskColor.h"

#include <memory>

// The look every view reads before it draws: light or dark, the palette, the
// user's font choice, the look style and its chrome. Immutable; made only by
// the factories. Copies share the palette and chrome objects.
class VeskThemeData {
public:
    static VeskThemeData lightTheme(const QColor &primary, VeskFontValues font,
                                    VeskThemeStyle style = VeskThemeStyle::vesk);
    static VeskThemeData darkTheme(const QColor &primary, VeskFontValues font, VeskThemeStyle style);
    // The light Vesk look in orange with IBM Plex Mono: what views read with no look set.
    static const VeskThemeData &fallback();

    VeskThemeValues themeValue() const { return themeValue_; }
    const VeskColor &colors() const { return *colors_; }
    VeskFontValues font() const { return font_; }
    VeskThemeStyle style() const { return style_; }
    const VeskChrome &chrome() const { return *chrome_; }
    bool isDark() const { return themeValue_ == VeskThemeValues::dark; }

    // Family of a kit text: the forced family, else IBM Plex Mono when monospace
    // is asked for, else the look's family.
    QString fontFamily(bool monospace = false) const;
    // Family of text that sets none (the ambient default): the same rule with
    // monospace asked for when the user chose IBM Plex Mono.
    QString defaultFontFamily() const;

    // Whether views that read `previous` must repaint for this data: another
    // palette object, light/dark value, font or style. The factories give the
    // same look the same palette object, so it repaints nothing.
    bool differsForViews(const VeskThemeData &previous) const;
    bool samePaletteObject(const VeskThemeData &other) const { return colors_ == other.colors_; }

private:
    VeskThemeData(VeskThemeValues themeValue, std::shared_ptr<const VeskColor> colors, VeskFontValues font,
                  VeskThemeStyle style, std::shared_ptr<const VeskChrome> chrome);
    static VeskThemeData make(bool isLight, const QColor &primary, VeskFontValues font, VeskThemeStyle style);

    VeskThemeValues themeValue_;
    std::shared_ptr<const VeskColor> colors_;
    VeskFontValues font_;
    VeskThemeStyle style_;
    std::shared_ptr<const VeskChrome> chrome_;
};
