/*
 * Lays the given widgets out in one column and paints a rounded box behind them. The fill sets the
 * margins and gaps once, at construction; the colours and radius are read from the theme at each
 * paint.
 */
#include "ui/widgets/containers/VeskDetailGroup.h"

#include <QPainter>
#include <QVBoxLayout>

VeskDetailGroup::VeskDetailGroup(const QList<QWidget *> &children, VeskDetailFill fill, QWidget *parent)
    : VeskWidget(parent), fill_(fill) {
    setObjectName(QStringLiteral("veskDetailGroup"));
    auto *col = new QVBoxLayout(this);
    if (fill == VeskDetailFill::canvas) {
        col->setContentsMargins(12, 10, 12, 10);
        col->setSpacing(10);
    } else {
        col->setContentsMargins(12, 12, 12, 12);
        col->setSpacing(8);
    }
    // The layout makes each widget a child of the group, which then owns it.
    for (QWidget *c : children) col->addWidget(c);
}

void VeskDetailGroup::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = fill_ == VeskDetailFill::canvas ? theme().colors().background : theme().colors().surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
}
