#include "ui/widgets/buttons/VeskTappable.h"

#include "ui/widgets/core/VeskActionErrors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

VeskTappable::VeskTappable(QWidget *child, std::function<void()> onTap, VeskRadius radius,
                           std::optional<QColor> hoverColor, QWidget *parent)
    : VeskWidget(parent), child_(child), onTap_(std::move(onTap)), radius_(radius), hoverColor_(hoverColor) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (child_) l->addWidget(child_);
    updateCursor();
}

void VeskTappable::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    updateCursor();
    update();
}

void VeskTappable::updateCursor() { setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor); }

QColor VeskTappable::highlightColor() const {
    if (hoverColor_) return *hoverColor_;
    if (hoverFn_) return hoverFn_(theme().colors());
    return veskWithOpacity(theme().colors().text, 0.04);
}

void VeskTappable::paintEvent(QPaintEvent *) {
    if (!hovered_ || !onTap_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = veskRadius(theme().chrome(), radius_);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, highlightColor());
}

void VeskTappable::enterEvent(QEnterEvent *) {
    hovered_ = true;
    update();
}

void VeskTappable::leaveEvent(QEvent *) {
    hovered_ = false;
    pressed_ = false;
    update();
}

void VeskTappable::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

void VeskTappable::mouseReleaseEvent(QMouseEvent *event) {
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (tap && onTap_) {
        VeskActionErrors::call(this, onTap_); // a copy: the action may replace or delete this control
    }
}
