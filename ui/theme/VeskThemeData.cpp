#include "ui/theme/VeskThemeData.h"

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskThemeBundle.h"

VeskThemeData::VeskThemeData(VeskThemeValues themeValue, std::shared_ptr<const VeskColor> colors, VeskFontValues font,
                             VeskThemeStyle style, std::shared_ptr<const VeskChrome> chrome)
    : themeValue_(themeValue), colors_(std::move(colors)), font_(font), style_(style), chrome_(std::move(chrome)) {}

VeskThemeData VeskThemeData::make(bool isLight, const QColor &primary, VeskFontValues font, VeskThemeStyle style) {
    const VeskThemeBundle &bundle = veskBundleFor(style);
    return VeskThemeData(isLight ? VeskThemeValues::light : VeskThemeValues::dark, bundle.palette(primary, isLight),
                         font, style, bundle.chrome);
}

VeskThemeData VeskThemeData::lightTheme(const QColor &primary, VeskFontValues font, VeskThemeStyle style) {
    return make(true, primary, font, style);
}

VeskThemeData VeskThemeData::darkTheme(const QColor &primary, VeskFontValues font, VeskThemeStyle style) {
    return make(false, primary, font, style);
}

const VeskThemeData &VeskThemeData::fallback() {
    static const VeskThemeData data = lightTheme(veskArgb(0xFFF7931E), VeskFontValues::ibmMono, VeskThemeStyle::vesk);
    return data;
}

QString VeskThemeData::fontFamily(bool monospace) const {
    if (chrome_->forcedFontFamily) return *chrome_->forcedFontFamily;
    // One shared copy: list delegates ask for it for every row they measure.
    static const QString mono = QString::fromLatin1(VeskFonts::kIbmPlexMono);
    if (monospace) return mono;
    return chrome_->fontFamily;
}

QString VeskThemeData::defaultFontFamily() const { return fontFamily(font_ == VeskFontValues::ibmMono); }

// The factories give one palette object per look, so the same look made
// again repaints nothing; Windows 95 draws light and dark from one palette,
// so the light/dark value counts on its own.
bool VeskThemeData::differsForViews(const VeskThemeData &previous) const {
    return colors_ != previous.colors_ || themeValue_ != previous.themeValue_ || font_ != previous.font_ ||
           style_ != previous.style_;
}
