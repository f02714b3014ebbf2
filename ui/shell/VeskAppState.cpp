/*
 * Keeps the look of the process (theme, font, style, text scale), draws it through the theme
 * holder and stores what the user chooses. A start-up look is drawn at once and replaced when the
 * stored values arrive. Font, style and scale choices are drawn first and taken back if their
 * write fails, while a theme choice is written first and drawn after. Two counters keep a slow
 * load from overwriting newer choices: choices_ counts the drawn ones, and unsettled_ those whose
 * write is still running.
 */
#include "ui/shell/VeskAppState.h"

#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/DorvaneSettingValue.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/FontSetting.h"
#include "core/settings/ThemeSetting.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/theme/VeskTheme.h"

namespace {

// The look shows each value already: nothing is read back.
QCoro::Task<void> storeTheme(VeskThemeValues value) {
    // Without registered settings the choice is shown for this run but not stored, and that is no
    // error.
    if (const auto settings = locator().maybeGet<ClientSettings>()) co_await settings->storeValue(ThemeSetting(value));
}

QCoro::Task<void> storeFont(VeskFontValues font) {
    if (const auto settings = locator().maybeGet<ClientSettings>()) co_await settings->storeValue(FontSetting(font));
}

QCoro::Task<void> nothingToDo() { co_return; }

// The sibling's record keeps its other members as the sibling last wrote them.
// Not a coroutine: GCC 12 destroys a temporary of an awaited expression twice.
QCoro::Task<void> storeStyle(VeskThemeStyle style) {
    const auto sibling = locator().maybeGet<DorvaneClientSettings>();
    if (!sibling) return nothingToDo();
    // The change is made on the record handed in, so only themeStyle differs from what it held.
    return sibling->storeMerged(DorvaneSettingValue(), [name = toName(style)](DorvaneSettings record) {
        record.themeStyle = name;
        return record;
    });
}

// Needs no store, so there is something to draw before the first load ends.
VeskThemeData startupTheme() {
    return VeskThemeData::darkTheme(QColor::fromRgba(VeskAppState::kStartupPrimary), VeskFontValues::inter,
                                    VeskThemeStyle::dorvaneV2);
}

} // namespace

VeskAppState::VeskAppState(QColor accentColor, VeskTheme *holder, QObject *parent)
    : QObject(parent), accentColor_(accentColor), holder_(holder ? holder : &VeskTheme::application()),
      theme_(startupTheme()) {
    apply();
    // The lambda captures nothing and takes the state as a parameter, because a coroutine keeps
    // its parameters but not its closure's captures.
    auto first = [](QPointer<VeskAppState> self) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await self->loadTheme();
        if (!self) co_return;
        // Reached only when the load succeeded; after a failure the start-up look stays and loaded
        // is not emitted.
        self->loaded_ = true;
        emit self->loaded();
    };
    detach(first(this), [](std::exception_ptr error) {
        Logger::fromLocator()->w(QStringLiteral("VeskAppState: could not load the look"), LogError(error));
    });
}

// Lists the fallback and start-up looks' normal and monospace families without repeats, so at most
// four.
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

// The count is taken at the call, so a choice drawn during the load is recognised as newer.
QCoro::Task<void> VeskAppState::loadTheme(std::optional<VeskThemeValues> value) { return reload(value, choices_); }

QCoro::Task<void> VeskAppState::chooseTheme(VeskThemeValues value) {
    QPointer<VeskAppState> self(this);
    // Taken before the write, so a font chosen while the theme is being stored counts as newer: 3
    // here and 4 later makes reload change only the theme and keep that font.
    const int choicesBefore = choices_;
    // A write that fails reaches the caller before anything is drawn.
    co_await storeTheme(value);
    if (!self) co_return;
    co_await reload(value, choicesBefore);
}

// Has three outcomes. With no newer choice the whole stored look is taken over. With one, a given
// theme value is still applied, but around the font, style and scale now shown. With a newer
// choice and no given value, nothing changes.
QCoro::Task<void> VeskAppState::reload(std::optional<VeskThemeValues> value, int choicesBefore) {
    QPointer<VeskAppState> self(this);
    const Values look = co_await VeskAppLook::load(value);
    if (!self) co_return;
    // A font, size or style drawn since, or whose write has not landed, is
    // newer than what the stores held.
    if (choices_ == choicesBefore && unsettled_ == 0) {
        fontScale_ = look.fontScale;
        style_ = look.style;
        theme_ = themeDataFromTheme(look.theme, accentColor_, look.font, look.style);
    } else if (value) {
        theme_ = themeDataFromTheme(look.theme, accentColor_, theme_.font(), style_);
    } else {
        co_return;
    }
    themeValue_ = look.chosenTheme;
    apply();
}

// Draws the font without storing it; chooseFont is the variant that stores.
QCoro::Task<void> VeskAppState::loadFont(VeskFontValues font) {
    showFont(font);
    return nothingToDo();
}

QCoro::Task<void> VeskAppState::loadStyle(VeskThemeStyle style) {
    showStyle(style);
    return nothingToDo();
}

QCoro::Task<void> VeskAppState::loadFontScale(double scale) {
    showFontScale(nearestVeskFontScale(scale));
    return nothingToDo();
}

// The previous font is read before the new one is drawn, since stored() needs it to undo a failed
// write. Choosing the font already shown writes nothing.
QCoro::Task<void> VeskAppState::chooseFont(VeskFontValues font) {
    const VeskFontValues previous = theme_.font();
    if (font == previous) return nothingToDo();
    showFont(font);
    return stored(
        storeFont(font), [font](const VeskAppState &s) { return s.theme_.font() == font; },
        [previous](VeskAppState &s) { s.showFont(previous); }, QStringLiteral("Failed to update font"));
}

QCoro::Task<void> VeskAppState::chooseStyle(VeskThemeStyle style) {
    const VeskThemeStyle previous = style_;
    if (style == previous) return nothingToDo();
    showStyle(style);
    return stored(
        storeStyle(style), [style](const VeskAppState &s) { return s.style_ == style; },
        [previous](VeskAppState &s) { s.showStyle(previous); }, QStringLiteral("Failed to update theme style"));
}

QCoro::Task<void> VeskAppState::chooseFontScale(double scale) {
    const double previous = fontScale_;
    // Comparing the rounded value means a small movement that lands on the scale already shown
    // neither redraws nor writes.
    const double step = nearestVeskFontScale(scale);
    if (step == previous) return nothingToDo();
    showFontScale(step);
    QPointer<VeskAppState> self(this);
    return stored(
        fontScaleWrites_.run([self, step] { return writeFontScale(self, step); }),
        [step](const VeskAppState &s) { return s.fontScale_ == step; },
        [previous](VeskAppState &s) { s.showFontScale(previous); }, QStringLiteral("Failed to update font scale"));
}

QCoro::Task<void> VeskAppState::writeFontScale(QPointer<VeskAppState> self, double scale) {
    // Scales chosen in one go (a slider dragged) all show before the first
    // write starts; each then finds a newer one shown and leaves it to the
    // last write.
    co_await yieldToEventLoop();
    // A skipped write ends without an error, so stored() treats it as settled.
    if (!self || self->fontScale_ != scale) co_return;
    if (const auto settings = locator().maybeGet<ClientSettings>())
        co_await settings->storeValue(FontScaleSetting(scale));
}

// Waits for the write of a choice that is already drawn. On failure it undoes the drawing if that
// choice is still the one shown, logs the message and passes the error on to the caller.
QCoro::Task<void> VeskAppState::stored(QCoro::Task<void> write, std::function<bool(const VeskAppState &)> stillShown,
                                       std::function<void(VeskAppState &)> showPrevious, QString failureMessage) {
    // The state may be destroyed during the wait; the guarded pointer and the logger fetched
    // beforehand let a failure still be logged.
    QPointer<VeskAppState> self(this);
    const auto log = Logger::fromLocator();
    std::exception_ptr failure;
    ++unsettled_;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    // Lowered on success and failure alike; a count left above 0 would stop later loads from
    // taking over the stored font, style and scale.
    if (self) --self->unsettled_;
    if (!failure) co_return;
    // A newer choice stays; only this one is taken back.
    if (self && stillShown(*self)) showPrevious(*self);
    log->e(failureMessage, LogError(failure));
    std::rethrow_exception(failure);
}

void VeskAppState::showFont(VeskFontValues font) {
    // Raised for each drawn font, style or scale, also when one is taken back, so that a load
    // under way does not overwrite it.
    ++choices_;
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, font, style_);
    apply();
}

void VeskAppState::showStyle(VeskThemeStyle style) {
    ++choices_;
    // The style is kept beside theme_ because later rebuilds for a font, accent or theme change
    // read it from here.
    style_ = style;
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, theme_.font(), style);
    apply();
}

// The scale is not part of the theme data, so nothing is rebuilt.
void VeskAppState::showFontScale(double scale) {
    ++choices_;
    fontScale_ = scale;
    apply();
}

// Does not raise choices_: a running load may still bring in the stored look, and it builds that
// with the accent set here.
void VeskAppState::setAccentColor(QColor color) {
    if (color.rgba() == accentColor_.rgba()) return;
    accentColor_ = color;
    theme_ = themeDataFromTheme(theme_.themeValue(), accentColor_, theme_.font(), style_);
    apply();
}

// Hands both parts to the holder together; changes to theme_ or fontScale_ are not drawn until
// this runs.
void VeskAppState::apply() {
    holder_->setData(theme_);
    // The toolkit already applies the desktop's own text scale to fonts.
    holder_->setTextScale(fontScale_);
}
