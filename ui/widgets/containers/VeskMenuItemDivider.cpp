/*
 * Paints a one-pixel line in the theme's divider colour, halfway down a menu row of fixed height.
 */
#include "ui/widgets/containers/VeskMenuItemDivider.h"

#include "ui/widgets/core/WindowsHost.h"

#include <QPainter>

VeskMenuItemDivider::VeskMenuItemDivider(QWidget *parent) : VeskMenuEntity(parent) {
    setObjectName(QStringLiteral("veskMenuDivider"));
    setFixedHeight(10);
}

void VeskMenuItemDivider::paintEvent(QPaintEvent *) {
    const int inset = windowsHost() ? 8 : 16;
    QPainter p(this);
    // With an inset of 16, a 200 px wide row gets a 168 px line at y 5.
    p.fillRect(QRect(inset, height() / 2, width() - 2 * inset, 1), theme().colors().divider);
}
