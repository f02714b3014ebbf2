#pragma once

#include "core/models/BitcoinUnit.h"
#include "core/models/LookEnums.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QStringList>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class SettingsProvider;
class ToggleThemeButton;
class FontSizeSlider;
class VeskThemeWatcher;
template <class T>
class VeskDropdownButton;

// The Appearance section of the settings tab: light or dark, the look (shared
// with the sibling wallet), the font, the text size and the unit of coin
// amounts. A choice of look goes to the look's one holder (VeskAppLook),
// which draws it at once and stores it; the unit goes to the SettingsProvider.
// The section shows the look drawn, and redraws whenever it or the unit
// changes.
class SettingsAppearance : public QWidget {
    Q_OBJECT
public:
    explicit SettingsAppearance(QWidget *parent = nullptr);

    VeskDropdownButton<VeskThemeStyle> *styleDropdown() const { return style_; }
    VeskDropdownButton<VeskFontValues> *fontDropdown() const { return font_; }
    VeskDropdownButton<BitcoinUnit> *unitDropdown() const { return unit_; }

    QCoro::Task<void> chooseStyle(VeskThemeStyle style);
    QCoro::Task<void> chooseFont(VeskFontValues font);
    QCoro::Task<void> chooseUnit(BitcoinUnit unit);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    const std::shared_ptr<SettingsProvider> settings_;
    ToggleThemeButton *toggle_;
    VeskDropdownButton<VeskThemeStyle> *style_;
    VeskDropdownButton<VeskFontValues> *font_;
    FontSizeSlider *slider_;
    VeskDropdownButton<BitcoinUnit> *unit_;
    VeskThemeWatcher *watcher_;
    QStringList fontLabels_;
    QStringList unitLabels_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
