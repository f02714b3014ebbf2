#pragma once

#include "core/models/LookEnums.h"

#include <optional>

#include <qcoro/qcorotask.h>

// What the look controls ask of the window's root application: reload the
// look (with a new light/dark/system value), switch the font scale, the look
// style or the font. The root application registers itself under this type
// in the service locator.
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
    virtual QCoro::Task<void> loadTheme(std::optional<VeskThemeValues> value) = 0;
    virtual QCoro::Task<void> loadFontScale(double scale) = 0;

    // The stored look: the theme (value in its place when given), font and
    // font scale from the application's store, the style from the sibling
    // wallet's. Anything unreadable or unknown reads as its default.
    static QCoro::Task<Values> load(std::optional<VeskThemeValues> value = std::nullopt);
    // The style of the sibling's "themeStyle", dorvaneV2 when the store is
    // missing, unreadable or names no registered look. Never fails.
    static QCoro::Task<VeskThemeStyle> resolveStyle();
    // Show the look style or the font the settings now hold.
    virtual QCoro::Task<void> loadStyle(VeskThemeStyle style) = 0;
    virtual QCoro::Task<void> loadFont(VeskFontValues font) = 0;
};
