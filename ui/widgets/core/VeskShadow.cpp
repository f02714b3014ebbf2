#include "ui/widgets/core/VeskShadow.h"

#include "ui/theme/VeskBoxShadow.h"

#include <QPainter>
#include <QVBoxLayout>

VeskShadow::VeskShadow(QWidget *child, ShadowSize size, QWidget *parent)
    : VeskWidget(parent), child_(child), size_(size) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(kRoom, kRoom, kRoom, kRoom + 1);
    l->addWidget(child_);
}

void VeskShadow::paintEvent(QPaintEvent *) {
    Q_UNUSED(size_);
    if (!child_) return;
    QPainter p(this);
    const QRectF box = QRectF(child_->geometry()).adjusted(2, 2, -2, -2);
    VeskBoxShadow{theme().colors().shadow, QPointF(0, 1), 2, 2}.paint(p, box, theme().chrome().borderRadiusLarge);
}
