#include "ui/shell/VeskAppState.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/FontSetting.h"
#include "core/settings/ThemeSetting.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/theme/VeskTheme.h"

#include <QPointer>

namespace {

// The look shows the value already: nothing is read back.
QCoro::Task<void> storeTheme(VeskThemeValues value) {
    if (const auto settings = locator().maybeGet<ClientSettings>()) co_await settings->storeValue(ThemeSetting(value));
}

QCoro::Task<void> storeFont(VeskFontValues font) {
    if (const auto settings = locator().maybeGet<ClientSettings>()) co_await settings->storeValue(FontSetting(font));
}

VeskThemeData startupTheme() {
    return VeskThemeData::darkTheme(QColor::fromRgba(VeskAppState::kStartupPrimary), VeskFontValues::inter,
                                    VeskThemeStyle::dorvaneV2);
}

} // namespace

VeskAppState::VeskAppState(QColor accentColor, VeskTheme *holder, QObject *parent)
    : QObject(parent), accentColor_(accentColor), holder_(holder ? holder : &VeskTheme::application()),
      theme_(startupTheme()) {
    apply();
    auto first = [](QPointer<VeskAppState> self) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await self->loadTheme();
        if (!self) co_return;
        self->loaded_ = true;
        emit self->loaded();
    };
    detach(first(this), [](std::exception_ptr error) {
        Logger::fromLocator()->w(QStringLiteral("VeskAppState: could not load the look"), LogError(error));
    });
}

QStringList VeskAppState::startupFontFamilies() {
    QStringList ids;
    for (const VeskThemeData &look : {VeskThemeData::fallback(), startupTheme()})
        for (const bool monospace : {false, true})
            if (!ids.contains(look.fontFamily(monospace))) ids << look.fontFamily(monospace);
    return ids;
}

VeskThemeData VeskAppState::themeDataFromTheme(VeskThemeValues value, const QColor &primary, VeskFontValues font,
                                               VeskThemeStyle style) {
    switch (value) {
    case VeskThemeValues::light: return VeskThemeData::lightTheme(primary, font, style);
    case VeskThemeValues::dark: return VeskThemeData::darkTheme(primary, font, style);
    default: throw StateError("Could not get theme");
    }
}

QCoro::Task<void> VeskAppState::loadTheme(std::optional<VeskThemeValues> value) {
    QPointer<VeskAppState> self(this);
    const Values look = co_await VeskAppLook::load(value);
    if (!self) co_return;
    fontScale_ = look.fontScale;
    style_ = look.style;
    theme_ = themeDataFromTheme(look.theme, accentColor_, look.font, look.style);
    apply();
    if (value) co_await storeTheme(*value);
}

QCoro::Task<void> VeskAppState::loadFont(VeskFontValues font) {
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, font, style_);
    apply();
    co_await storeFont(font);
}

QCoro::Task<void> VeskAppState::loadStyle(VeskThemeStyle style) {
    style_ = style;
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, theme_.font(), style);
    apply();
    co_return;
}

QCoro::Task<void> VeskAppState::loadFontScale(double scale) {
    fontScale_ = nearestVeskFontScale(scale);
    apply();
    co_return;
}

void VeskAppState::setAccentColor(QColor color) {
    if (color.rgba() == accentColor_.rgba()) return;
    accentColor_ = color;
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, theme_.font(), style_);
    apply();
}

void VeskAppState::apply() {
    holder_->setData(theme_);
    // The toolkit already applies the desktop's own text scale to fonts.
    holder_->setTextScale(fontScale_);
}
