#pragma once

#include "core/models/LookEnums.h"

#include <optional>

#include <qcoro/qcorotask.h>

// The one holder of the look, which every look control asks: the window's
// root application. A chosen theme, font, font scale or style is written
// once, and nothing is read back; a failed write leaves the look as it was
// and reaches the caller. The root application registers itself under this
// type in the service locator.
class VeskAppLook {
public:
    // A look as the settings hold it: light or dark (system already
    // resolved, the value before it in chosenTheme), the font, the font
    // scale and the look style.
    struct Values {
        VeskThemeValues theme = VeskThemeValues::dark;
        VeskThemeValues chosenTheme = VeskThemeValues::system;
        VeskFontValues font = VeskFontValues::inter;
        double fontScale = 1.0;
        VeskThemeStyle style = VeskThemeStyle::dorvaneV2;
    };

    virtual ~VeskAppLook() = default;
    // The theme as chosen, light, dark or system: what the Mode control shows.
    virtual VeskThemeValues themeValue() const = 0;
    // The light/dark/system choice of the Mode control: stored as "theme",
    // then the whole look is loaded from the settings with it, so that a
    // style the sibling wallet stored shows too. A failed write reaches the
    // caller and leaves the look as it was.
    virtual QCoro::Task<void> chooseTheme(VeskThemeValues value) = 0;
    // Drawn at once and then stored: the font and font scale in the app's
    // settings, the style in the sibling wallet's; a failed write draws the
    // previous value again.
    virtual QCoro::Task<void> chooseFontScale(double scale) = 0;
    virtual QCoro::Task<void> chooseStyle(VeskThemeStyle style) = 0;
    virtual QCoro::Task<void> chooseFont(VeskFontValues font) = 0;

    // The stored look: the theme (value in its place when given), font and
    // font scale from the application's store, the style from the sibling
    // wallet's. Anything unreadable or unknown reads as its default.
    static QCoro::Task<Values> load(std::optional<VeskThemeValues> value = std::nullopt);
    // The style of the sibling's "themeStyle", dorvaneV2 when the store is
    // missing, unreadable or names no registered look. Never fails.
    static QCoro::Task<VeskThemeStyle> resolveStyle();
};
