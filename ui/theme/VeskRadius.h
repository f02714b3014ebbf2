#pragma once

#include "ui/theme/VeskChrome.h"

// Which of the look's corner radii a box uses, so the radius follows a look
// switch without the box keeping a number.
enum class VeskRadius { none, small, regular, large };

inline qreal veskRadius(const VeskChrome &chrome, VeskRadius r) {
    switch (r) {
    case VeskRadius::small: return chrome.borderRadiusSmall;
    case VeskRadius::regular: return chrome.borderRadius;
    case VeskRadius::large: return chrome.borderRadiusLarge;
    case VeskRadius::none: break;
    }
    return 0;
}
