#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <array>

class VeskSlider;
class VeskTextView;
class VeskThemeWatcher;

// The text-size setting: a slider over the eight font-scale steps and the
// step as a percentage. Shows the text scale of the look drawn; moving it to
// another step asks the look's holder (VeskAppLook) to switch the window's
// font scale, which then stores it. Without a holder a move snaps back.
class FontSizeSlider : public VeskWidget {
    Q_OBJECT
public:
    static constexpr std::array<double, 8> kSteps{0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};

    explicit FontSizeSlider(QWidget *parent = nullptr);

    VeskSlider *slider() const { return slider_; }
    VeskTextView *percentLabel() const { return percent_; }
    // "125%" for the step 1.25.
    static QString percentText(double step);
    // Handles a slider value as a move does.
    void change(double sliderValue);

private:
    void sync();

    VeskThemeWatcher *watcher_;
    VeskSlider *slider_;
    VeskTextView *percent_;
};
