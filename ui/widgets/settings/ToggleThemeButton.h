#pragma once

#include "core/models/LookEnums.h"
#include "ui/widgets/core/VeskWidget.h"

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskTooltip;

// The light/dark/system toggle: steps the choice on each press (system → dark
// → light → system) and hands it to the look's holder (VeskAppLook), which
// stores it and then reloads the look with it. It shows the choice the holder
// has: the new one at once on a press, the one still held when its write
// fails. Without a holder (the kit's gallery) it reads the stored choice
// ("theme" of the app's ClientSettings in the locator) once when created and
// stores each press.
class ToggleThemeButton : public VeskWidget {
    Q_OBJECT
public:
    explicit ToggleThemeButton(QWidget *parent = nullptr);

    VeskThemeValues themeValue() const { return theme_; }
    VeskButton *button() const { return button_; }
    static VeskThemeValues next(VeskThemeValues value);
    // "Light", "Dark" or "System".
    static QString modeName(VeskThemeValues value);

protected:
    void themeChanged() override;

private:
    QCoro::Task<void> loadStored();
    QCoro::Task<void> press();
    void showValue();

    VeskThemeValues theme_ = VeskThemeValues::system;
    VeskButton *button_;
    VeskTooltip *tooltip_;
};
