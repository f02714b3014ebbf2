/*
 * Picks the colours of a button from the palette, by variant and by whether the look is a
 * terminal, and derives the darker shade painted as the ledge. Nothing is kept between calls, so a
 * new palette shows at the next call.
 */
#include "ui/widgets/buttons/VeskButtonStyle.h"

#include "ui/theme/VeskColor.h"

VeskButtonStyle VeskButtonStyle::of(ButtonVariant variant, const VeskColor &c, std::optional<QColor> textColor,
                                    bool terminal) {
    const QColor clear(Qt::transparent);
    VeskButtonStyle s;
    if (terminal) {
        switch (variant) {
        // Each list gives background, text, border and hover colour in that order; nullopt draws
        // no border. In the terminal look every variant has a clear background, and primary and
        // destructive tint it at 0.08 on hover.
        case ButtonVariant::primary: s = {clear, c.primary, c.primary, veskWithOpacity(c.primary, 0.08)}; break;
        case ButtonVariant::destructive: s = {clear, c.error, c.error, veskWithOpacity(c.error, 0.08)}; break;
        case ButtonVariant::secondary:
        case ButtonVariant::outline:
        case ButtonVariant::ghost: s = {clear, c.outlineButtonText, c.outlineButtonBorder, c.outlineButtonHover}; break;
        case ButtonVariant::link: s = {clear, c.linkButtonText, std::nullopt, c.linkButtonText}; break;
        case ButtonVariant::icon: s = {clear, c.outlineButtonText, std::nullopt, c.outlineButtonHover}; break;
        }
    } else {
        switch (variant) {
        case ButtonVariant::primary:
            s = {c.primaryButtonBackground, c.primaryButtonText, std::nullopt, c.primaryButtonHover};
            break;
        case ButtonVariant::secondary:
            s = {c.secondaryButtonBackground, c.secondaryButtonText, std::nullopt, c.secondaryButtonHover};
            break;
        case ButtonVariant::destructive:
            s = {c.destructiveButtonBackground, c.destructiveButtonText, std::nullopt, c.destructiveButtonHover};
            break;
        case ButtonVariant::outline:
            s = {clear, c.outlineButtonText, c.outlineButtonBorder, c.outlineButtonHover};
            break;
        case ButtonVariant::ghost: s = {clear, c.textSecondary, std::nullopt, c.ghostButtonHover}; break;
        case ButtonVariant::link: s = {clear, c.linkButtonText, std::nullopt, c.linkButtonText}; break;
        case ButtonVariant::icon: s = {clear, c.iconButtonText, std::nullopt, c.ghostButtonHover}; break;
        }
    }
    // Replaces the caption colour alone: a terminal primary button keeps its border and hover tint
    // in the palette's primary colour.
    if (textColor) s.textColor = *textColor;
    return s;
}

QColor VeskButtonStyle::darken(const QColor &color) {
    QColor hsl = color.toHsl();
    // Takes 0.2 off the lightness and stops at black: 0.5 becomes 0.3, and 0.1 becomes 0.
    const float l = qBound(0.0f, hsl.lightnessF() - 0.2f, 1.0f);
    // Alpha is carried over, so the ledge under a clear background stays invisible.
    QColor out = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l, hsl.alphaF());
    return out.toRgb();
}
