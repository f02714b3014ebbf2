#pragma once

#include "ui/widgets/buttons/ButtonVariant.h"

#include <QColor>
#include <optional>

struct VeskColor;

// The colours of one button: face, caption (and icon), border, and the face
// while the pointer is over it.
struct VeskButtonStyle {
    QColor backgroundColor;
    QColor textColor;
    std::optional<QColor> borderColor;
    QColor hoverColor;

    // The variant's colours in the palette; `textColor` replaces the caption
    // colour. The terminal look draws every variant outlined.
    static VeskButtonStyle of(ButtonVariant variant, const VeskColor &colors, std::optional<QColor> textColor,
                              bool terminal);
    // The colour with its HSL lightness lowered by 0.2: the ledge under a
    // pressable face.
    static QColor darken(const QColor &color);
};
