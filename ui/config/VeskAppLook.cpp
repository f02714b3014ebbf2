/*
 * Collects the look in one coroutine, awaiting one setting after another, with the style last
 * through resolveStyle. Without ClientSettings the font and font scale keep the defaults of
 * Values, and the theme is the given value or system.
 */
#include "ui/config/VeskAppLook.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/DorvaneSettingValue.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/FontSetting.h"
#include "core/settings/ThemeSetting.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/PlatformBrightness.h"
#include "ui/theme/VeskThemeBundle.h"

QCoro::Task<VeskAppLook::Values> VeskAppLook::load(std::optional<VeskThemeValues> value) {
    Values look;
    VeskThemeValues theme = value.value_or(VeskThemeValues::system);
    const auto settings = locator().maybeGet<ClientSettings>();
    // A given value replaces the stored theme, which is then not read at all.
    if (!value && settings) theme = (co_await settings->getValue(ThemeSetting())).value();
    // Kept before system is resolved: system on a light desktop gives chosenTheme system and theme
    // light.
    look.chosenTheme = theme;
    if (theme == VeskThemeValues::system)
        theme = PlatformBrightness::isLight() ? VeskThemeValues::light : VeskThemeValues::dark;
    look.theme = theme;
    if (settings) {
        look.font = (co_await settings->getValue(FontSetting())).value();
        look.fontScale = (co_await settings->getValue(FontScaleSetting())).value();
    }
    look.style = co_await resolveStyle();
    co_return look;
}

QCoro::Task<VeskThemeStyle> VeskAppLook::resolveStyle() {
    QString id = QStringLiteral("dorvaneV2");
    try {
        // The lookup and the read both lie inside the try, so either failing ends in the default
        // style.
        if (const auto sibling = locator().maybeGet<DorvaneClientSettings>())
            id = (co_await sibling->getValue(DorvaneSettingValue())).value().themeStyle;
    } catch (...) {
        id = QStringLiteral("dorvaneV2");
    }
    co_return veskBundleForId(id).style;
}
