/*
 * Lays one content widget edge to edge and paints the sheet's shape behind it, passing size
 * questions on to the content.
 */
#include "ui/widgets/dialogs/VeskBottomSheet.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

VeskBottomSheet::VeskBottomSheet(QWidget *content, QWidget *parent) : VeskWidget(parent), content_(content) {
    setObjectName(QStringLiteral("veskBottomSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

QSize VeskBottomSheet::sizeHint() const { return content_->sizeHint(); }

void VeskBottomSheet::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // At most half the shorter side, so the two arcs cannot overlap: at 300 × 20 a radius of 28
    // becomes 10.
    const qreal radius = qMin(this->radius(), qMin(r.width(), r.height()) / 2);
    QPainterPath path;
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    // Qt measures angles counter-clockwise from three o'clock, so -90 from 180 runs clockwise from
    // the left edge to the top.
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.fillPath(path, theme().colors().background);
}
