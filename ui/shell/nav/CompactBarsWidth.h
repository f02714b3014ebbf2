#pragma once

class QWidget;

// The window width under which the bars use their compact spacing. Nothing
// in the application overrides it, so every widget gets the same answer.
class CompactBarsWidth {
public:
    static constexpr int value = 1200;

    static int of(const QWidget *) { return value; }
    // True when the window holding `widget` is narrower than that width.
    static bool compact(const QWidget *widget);
};
