#pragma once

#include <QPalette>

class VeskThemeData;

// The Qt palette of a look, so stock widgets (scroll areas, menus, line edits)
// follow it like the kit's own.
class VeskQtPalette {
public:
    static QPalette build(const VeskThemeData &data);
};
