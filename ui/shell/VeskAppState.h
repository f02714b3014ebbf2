#pragma once

#include "core/utils/Async.h"
#include "ui/config/VeskAppLook.h"
#include "ui/theme/VeskThemeData.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class VeskTheme;

// The look of the program's windows, and its one owner: starts dark in the
// Dorvane v2 style with an orange primary, then loads the stored theme, font,
// font scale and style and draws them with the chain's colour as primary. It
// drives the look holder every view reads (VeskTheme) and scales all text by
// the font scale. It alone holds the look, and each choice is written once,
// with nothing read back: a font, size or style is drawn at once, without a
// cross-fade, and then written; a theme is written, then the look reloaded.
class VeskAppState : public QObject, public VeskAppLook {
    Q_OBJECT
public:
    static constexpr quint32 kStartupPrimary = 0xFFF7931E;

    // Shows the start-up look on holder (the application's when none) and
    // starts loading the stored one.
    explicit VeskAppState(QColor accentColor, VeskTheme *holder = nullptr, QObject *parent = nullptr);

    const VeskThemeData &theme() const { return theme_; }
    // The theme as chosen: light, dark or system (theme() has it resolved).
    VeskThemeValues themeValue() const override { return themeValue_; }
    VeskThemeStyle style() const { return style_; }
    double fontScale() const { return fontScale_; }
    QColor accentColor() const { return accentColor_; }
    // The first stored look has been applied.
    bool isLoaded() const { return loaded_; }

    // Reloads the whole look from the settings, with value in place of the
    // stored theme; stores nothing.
    QCoro::Task<void> loadTheme(std::optional<VeskThemeValues> value = std::nullopt);
    // Stores the choice as "theme", then reloads the whole look with it (a
    // style the sibling wallet stored since is drawn too); a failed write
    // reaches the caller and leaves the look as it was.
    QCoro::Task<void> chooseTheme(VeskThemeValues value) override;
    // Each switches the look without storing it.
    QCoro::Task<void> loadFont(VeskFontValues font);
    QCoro::Task<void> loadStyle(VeskThemeStyle style);
    // The allowed scale nearest to scale.
    QCoro::Task<void> loadFontScale(double scale);
    // Each switches the look and then stores the choice once (an unchanged
    // one does nothing); a failed write is logged and draws the previous
    // value again if no newer choice was made meanwhile. Of the font scales
    // chosen while an earlier one is being written, only the newest is.
    QCoro::Task<void> chooseFont(VeskFontValues font) override;
    QCoro::Task<void> chooseStyle(VeskThemeStyle style) override;
    QCoro::Task<void> chooseFontScale(double scale) override;
    // A new primary redraws the current look in it.
    void setAccentColor(QColor color);

    // Light or dark in the given font and style with the given primary;
    // throws StateError("Could not get theme") for the system value.
    static VeskThemeData themeDataFromTheme(VeskThemeValues value, const QColor &primary, VeskFontValues font,
                                            VeskThemeStyle style);
    // The kit font families the first look drawn names (the application
    // holder's own and the start-up look), before the stored look is known.
    static QStringList startupFontFamilies();

signals:
    // The first stored look has been applied.
    void loaded();

private:
    // Awaits the write of a choice already drawn; when it fails, draws what
    // was shown before if the choice is still shown, and fails.
    QCoro::Task<void> stored(QCoro::Task<void> write, std::function<bool(const VeskAppState &)> stillShown,
                             std::function<void(VeskAppState &)> showPrevious, QString failureMessage);
    static QCoro::Task<void> writeFontScale(QPointer<VeskAppState> self, double scale);
    // Loads the look with value in place of the stored theme and draws it,
    // keeping a font, size or style chosen since choicesBefore was counted.
    QCoro::Task<void> reload(std::optional<VeskThemeValues> value, int choicesBefore);
    void showFont(VeskFontValues font);
    void showStyle(VeskThemeStyle style);
    void showFontScale(double scale);
    void apply();

    QColor accentColor_;
    VeskTheme *holder_;
    VeskThemeData theme_;
    // The setting's default until the stored one is read.
    VeskThemeValues themeValue_ = VeskThemeValues::system;
    VeskThemeStyle style_ = VeskThemeStyle::dorvaneV2;
    double fontScale_ = 1.0;
    bool loaded_ = false;
    // Counts the choices drawn, so that a load that began before one keeps it.
    int choices_ = 0;
    // Choices whose write has not landed yet.
    int unsettled_ = 0;
    SerialQueue fontScaleWrites_;
};
