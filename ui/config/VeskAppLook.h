#pragma once

#include "core/models/LookEnums.h"

#include <optional>

#include <qcoro/qcorotask.h>

// The one owner of the look, which every look control asks: the window's root
// application. A chosen theme, font, font scale or style is drawn in the turn
// of the input and then written once, behind it; nothing is read back. The
// root application registers itself under this type in the service locator.
class VeskAppLook {
public:
    // A look as the settings hold it: light or dark (system already
    // resolved), the font, the font scale and the look style.
    struct Values {
        VeskThemeValues theme = VeskThemeValues::dark;
        VeskFontValues font = VeskFontValues::inter;
        double fontScale = 1.0;
        VeskThemeStyle style = VeskThemeStyle::dorvaneV2;
    };

    virtual ~VeskAppLook() = default;
    // The light/dark/system choice of the Mode control, drawn with the font,
    // scale and style shown, then stored as "theme".
    virtual QCoro::Task<void> chooseTheme(VeskThemeValues value) = 0;
    // The font scale, the style and the font are drawn at once and stored
    // through the SettingsProvider (which shows them in the settings); a
    // failed write draws the previous value again and reaches the caller.
    virtual QCoro::Task<void> loadFontScale(double scale) = 0;

    // The stored look: the theme (value in its place when given), font and
    // font scale from the application's store, the style from the sibling
    // wallet's. Anything unreadable or unknown reads as its default.
    static QCoro::Task<Values> load(std::optional<VeskThemeValues> value = std::nullopt);
    // The style of the sibling's "themeStyle", dorvaneV2 when the store is
    // missing, unreadable or names no registered look. Never fails.
    static QCoro::Task<VeskThemeStyle> resolveStyle();
    virtual QCoro::Task<void> loadStyle(VeskThemeStyle style) = 0;
    virtual QCoro::Task<void> loadFont(VeskFontValues font) = 0;
};
