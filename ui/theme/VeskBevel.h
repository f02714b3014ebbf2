#pragma once

#include "ui/theme/VeskBoxDecoration.h"

// The edges of a bevelled look: raised boxes are lit from the top left,
// sunken ones from the bottom right.
struct VeskBevel {
    QColor light;
    QColor dark;
    qreal width = 0;

    VeskBorder raised() const { return {{light, width}, {dark, width}, {dark, width}, {light, width}}; }
    VeskBorder sunken() const { return {{dark, width}, {light, width}, {light, width}, {dark, width}}; }
};
