/*
 * Lays a label inside fixed insets and paints the chip behind it, reading the look afresh at each
 * paint.
 */
#include "ui/widgets/dialogs/ActionHeaderChip.h"

#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QPainter>

ActionHeaderChip::ActionHeaderChip(const QString &label, QWidget *parent) : VeskWidget(parent) {
    setObjectName(QStringLiteral("actionHeaderChip"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(10, 4, 10, 4);
    l->addWidget(VeskText::secondary12(label));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActionHeaderChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().chipBackground;
    d.radius = 4;
    // A look with a bevel gets square corners and a raised border instead of the 4 px rounding.
    if (const auto &bevel = theme().chrome().bevel) {
        d.radius = 0;
        d.border = bevel->raised();
    }
    d.paint(p, QRectF(rect()));
}
