/*
 * Paints a rotating arc that swells and shrinks as it turns. The frame timer merely requests
 * repaints between the show and hide events; the angles are computed from the clock at paint time,
 * so a late frame jumps ahead instead of slowing the motion.
 */
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include "core/utils/Clock.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kFrameMs = 16;
constexpr qreal kTurnMs = 1400;  // one rotation of the arc
constexpr qreal kPulseMs = 1333; // the arc grows and shrinks once
} // namespace

VeskCircularProgressIndicator::VeskCircularProgressIndicator(qreal strokeWidth, std::optional<QColor> color,
                                                             QWidget *parent)
    : VeskWidget(parent), strokeWidth_(strokeWidth), color_(color), timer_(new Timer(this)) {
    timer_->setInterval(kFrameMs);
    connect(timer_, &Timer::timeout, this, qOverload<>(&QWidget::update));
}

QColor VeskCircularProgressIndicator::currentColor() const { return color_.value_or(theme().colors().text); }

bool VeskCircularProgressIndicator::isAnimating() const { return timer_->isActive(); }

void VeskCircularProgressIndicator::showEvent(QShowEvent *) { timer_->start(); }

void VeskCircularProgressIndicator::hideEvent(QHideEvent *) { timer_->stop(); }

void VeskCircularProgressIndicator::paintEvent(QPaintEvent *) {
    const qreal t = qreal(Clock::instance().elapsedMs());
    // The pen straddles its path, so the square gives up one stroke width to keep the arc inside
    // the widget.
    const qreal side = std::min(width(), height()) - strokeWidth_;
    if (side <= 0) return;
    const QRectF r((width() - side) / 2, (height() - side) / 2, side, side);
    // The cosine eases pulse from 0 to 1 and back, giving a sweep of 45 to 270 degrees; near 666
    // ms it is at its longest.
    const qreal pulse = 0.5 - 0.5 * std::cos(2 * M_PI * std::fmod(t, kPulseMs) / kPulseMs);
    const qreal sweep = 45 + 225 * pulse;
    const qreal start = -360.0 * std::fmod(t, kTurnMs) / kTurnMs;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(currentColor(), strokeWidth_);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // drawArc() takes sixteenths of a degree, counter-clockwise when positive, so the minus signs
    // make the arc run clockwise.
    p.drawArc(r, int(start * 16), int(-sweep * 16));
}
