#pragma once

#include <QString>

class VeskThemeData;

// The application's one style sheet: what a palette cannot say about stock
// widgets (corner radii, thin scroll bars). Kit components paint themselves
// and need none of it.
class VeskStyleSheet {
public:
    static QString build(const VeskThemeData &data);
};
