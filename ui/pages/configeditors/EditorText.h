#pragma once

#include "ui/widgets/core/VeskText.h"

// The text options the editor pages use most.
inline VeskTextOptions boldText(std::optional<QColor> color = std::nullopt) {
    VeskTextOptions o;
    o.bold = true;
    o.color = color;
    return o;
}

inline VeskTextOptions alignedText(Qt::Alignment align) {
    VeskTextOptions o;
    o.align = align;
    return o;
}
