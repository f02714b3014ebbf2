/*
 * Compares a window width with one limit: 1199 is compact, 1200 is not.
 */
#include "ui/style/VeskStyleValues.h"

#include <QWidget>
#include <cmath>

bool VeskStyleValues::compactBars(qreal windowWidth) {
    if (std::isnan(windowWidth)) return false;
    return windowWidth < compactBarsWidth;
}

bool VeskStyleValues::compactBars(const QWidget *widget) {
    if (!widget) return false;
    // Measures the top-level window, however narrow the widget is.
    return compactBars(qreal(widget->window()->width()));
}
