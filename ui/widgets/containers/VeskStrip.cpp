/*
 * Lays its children out in a wrapping flow on a panel background taken from the theme.
 */
#include "ui/widgets/containers/VeskStrip.h"

#include "ui/widgets/containers/VeskFlowLayout.h"

#include <QPainter>

VeskStrip::VeskStrip(const QList<QWidget *> &children, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("veskStrip"));
    auto *flow = new VeskFlowLayout(40, 8, this);
    flow->setContentsMargins(16, 14, 16, 14);
    for (QWidget *c : children) flow->addWidget(c);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The number of runs depends on the width, so a parent layout has to ask for the height by
    // width.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void VeskStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    theme().chrome().panelDecoration(theme().colors()).paint(p, QRectF(rect()));
}
