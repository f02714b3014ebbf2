#pragma once

#include "core/models/LookEnums.h"
#include "ui/widgets/core/VeskWidget.h"

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskTooltip;

// The light/dark/system toggle: shows the current choice and steps it on each
// press (system → dark → light → system), handing the choice to the look's
// holder, which stores it and then reloads the look with it. Reads the stored choice
// ("theme" of the app's ClientSettings in the locator) once when created.
class ToggleThemeButton : public VeskWidget {
    Q_OBJECT
public:
    explicit ToggleThemeButton(QWidget *parent = nullptr);

    VeskThemeValues themeValue() const { return theme_; }
    VeskButton *button() const { return button_; }
    static VeskThemeValues next(VeskThemeValues value);
    // "Light", "Dark" or "System".
    static QString modeName(VeskThemeValues value);

private:
    QCoro::Task<void> loadStored();
    QCoro::Task<void> press();
    void showValue();

    VeskThemeValues theme_ = VeskThemeValues::system;
    VeskButton *button_;
    VeskTooltip *tooltip_;
};
