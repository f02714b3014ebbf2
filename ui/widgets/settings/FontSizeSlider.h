#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <array>

#include <qcoro/qcorotask.h>

class SettingsProvider;
class VeskSlider;
class VeskTextView;

// The text-size setting: a slider over the eight font-scale steps and the
// step as a percentage. Shows whatever the settings hold; moving it to another
// step asks the look's owner to switch the window's font scale, which then
// stores it.
class FontSizeSlider : public VeskWidget {
    Q_OBJECT
public:
    static constexpr std::array<double, 8> kSteps{0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};

    explicit FontSizeSlider(SettingsProvider *settings, QWidget *parent = nullptr);

    VeskSlider *slider() const { return slider_; }
    VeskTextView *percentLabel() const { return percent_; }
    // "125%" for the step 1.25.
    static QString percentText(double step);
    // Handles a slider value as a move does.
    void change(double sliderValue);

private:
    void sync();
    QCoro::Task<void> apply(double step);

    QPointer<SettingsProvider> settings_;
    VeskSlider *slider_;
    VeskTextView *percent_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
