#pragma once

#include "ui/theme/VeskColor.h"

// Builders of the looks' palettes. Each takes the primary colour chosen by the
// root application; only the Vesk palettes use it, the others have a fixed accent.
// Every call builds a new palette.
class VeskPalettes {
public:
    static VeskColor veskLight(const QColor &primary);
    static VeskColor veskDark(const QColor &primary);
    static VeskColor win95(const QColor &primary);
    static VeskColor ysselLight(const QColor &primary);
    static VeskColor ysselDark(const QColor &primary);
    static VeskColor dorvaneV2Light(const QColor &primary);
    static VeskColor dorvaneV2Dark(const QColor &primary);
};
