#pragma once

#include <QColor>
#include <array>

// One palette of a look: a colour for each of the 39 roles every view names.
// Views read roles by name; the role table gives them in their fixed order.
struct VeskColor {
    QColor background;
    QColor surface;
    QColor popover;
    QColor surfaceSecondary;
    QColor border;
    QColor divider;
    QColor shadow;
    QColor text;
    QColor textSecondary;
    QColor textTertiary;
    QColor textMuted;
    QColor primary;
    QColor icon;
    QColor error;
    QColor success;
    QColor info;
    QColor orange;
    QColor orangeText;
    QColor orangeBackground;
    QColor calloutBackground;
    QColor chipBackground;
    QColor primaryButtonBackground;
    QColor primaryButtonText;
    QColor primaryButtonHover;
    QColor secondaryButtonBackground;
    QColor secondaryButtonText;
    QColor secondaryButtonHover;
    QColor destructiveButtonBackground;
    QColor destructiveButtonText;
    QColor destructiveButtonHover;
    QColor outlineButtonText;
    QColor outlineButtonBorder;
    QColor outlineButtonHover;
    QColor iconButtonText;
    QColor ghostButtonHover;
    QColor linkButtonText;
    QColor tabSelected;
    QColor textHint;
    QColor tabUnselected;

    using Role = QColor VeskColor::*;
    struct RoleInfo {
        const char *name;
        Role member;
    };
    static constexpr int kRoleCount = 39;
    static const std::array<RoleInfo, kRoleCount> &roles();

    bool operator==(const VeskColor &) const = default;
};

// 0xAARRGGBB, as the look tables write colours.
inline QColor veskArgb(quint32 argb) { return QColor::fromRgba(argb); }
// The green of a healthy, finished or confirmed state: the same in every look.
inline constexpr QRgb kVeskHealthyGreen = 0xFF2AB517;
inline QColor veskHealthyGreen() { return QColor::fromRgba(kVeskHealthyGreen); }
// The colour with its opacity set to `opacity`.
inline QColor veskWithOpacity(QColor c, qreal opacity) {
    c.setAlphaF(float(opacity));
    return c;
}
