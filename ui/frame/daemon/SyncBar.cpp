/*
 * Paints a progress track whose fill is shown_, a value derived from the target fraction_ and the
 * growth animation. setFraction() stores the target and either restarts the animation or moves the
 * fill directly.
 */
#include "ui/frame/daemon/SyncBar.h"

#include "ui/theme/VeskTheme.h"

#include <QPainter>
#include <QVariantAnimation>

SyncBar::SyncBar(QWidget *parent) : VeskWidget(parent), grow_(new QVariantAnimation(this)) {
    setFixedHeight(6);
    grow_->setDuration(400);
    grow_->setEasingCurve(QEasingCurve::OutCubic);
    connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // Scales by the current target, so one changed mid-growth is picked up without a restart:
        // halfway to 0.8 shows 0.4.
        shown_ = v.toDouble() * fraction_;
        update();
    });
}

void SyncBar::setFraction(double fraction, int key) {
    fraction = qBound(0.0, fraction, 1.0);
    // key_ starts empty, so the first call animates too.
    const bool restart = key_ != key;
    key_ = key;
    fraction_ = fraction;
    if (restart) {
        grow_->stop();
        grow_->setStartValue(0.0);
        grow_->setEndValue(1.0);
        shown_ = 0;
        grow_->start();
    } else if (grow_->state() != QAbstractAnimation::Running) {
        shown_ = fraction_;
    }
    update();
}

void SyncBar::paintEvent(QPaintEvent *) {
    const auto &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // 3 is half the fixed height, which rounds the ends fully.
    const qreal radius = t.chrome().bevel ? 0 : 3;
    p.setBrush(t.colors().surfaceSecondary);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (shown_ <= 0) return;
    p.setBrush(t.colors().primary);
    p.drawRoundedRect(QRectF(0, 0, width() * shown_, height()), radius, radius);
}
