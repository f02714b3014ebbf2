#pragma once

#include <QtGlobal>

class QWidget;

// The kit's fixed measures.
class VeskStyleValues {
public:
    static constexpr qreal borderRadius = 6;
    static constexpr qreal borderRadiusSmall = 2;
    static constexpr qreal borderRadiusLarge = 12;
    // Below this window width the bars switch to their compact layout.
    static constexpr qreal compactBarsWidth = 1200;

    // True when the width is below the compact-bars width (false for NaN).
    static bool compactBars(qreal windowWidth);
    // The same for the window that holds `widget`.
    static bool compactBars(const QWidget *widget);
};
