/*
 * Moves a value linearly between 0 and 1 with a single-shot timer that is armed again for each
 * frame. run() records the start value, target and clock time, and step() works out the value from
 * the time elapsed, so late timeouts do not lengthen a run. Easing is applied only when the value
 * is read through the curve.
 */
#include "ui/widgets/core/VeskAnimation.h"

#include "core/utils/Clock.h"

#include <QEasingCurve>
#include <QWidget>
#include <cmath>

namespace {
constexpr int kFrameMs = 16;

const QEasingCurve &easeOutCurve() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}
} // namespace

VeskAnimation::VeskAnimation(int forwardMs, QWidget *owner, int reverseMs)
    : QObject(owner), forwardMs_(forwardMs), reverseMs_(reverseMs < 0 ? forwardMs : reverseMs), owner_(owner),
      timer_(new Timer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &Timer::timeout, this, &VeskAnimation::step);
}

qreal VeskAnimation::easeOut(qreal t) { return easeOutCurve().valueForProgress(qBound<qreal>(0, t, 1)); }

void VeskAnimation::forward() { run(1, Status::forward); }

void VeskAnimation::forwardFromStart() {
    value_ = 0;
    run(1, Status::forward);
}

void VeskAnimation::reverse() { run(0, Status::reverse); }

// Listeners get ticked() but no statusChanged(). Anything below 1 counts as dismissed, so 0.4 does
// too.
void VeskAnimation::setValue(qreal value) {
    timer_->stop();
    value_ = qBound<qreal>(0, value, 1);
    status_ = value_ >= 1 ? Status::completed : Status::dismissed;
    emit ticked();
}

// The value stays where it was and no signal is sent; stopping at 0.7 leaves the status dismissed.
void VeskAnimation::stop() {
    timer_->stop();
    if (isAnimating()) status_ = value_ >= 1 ? Status::completed : Status::dismissed;
}

void VeskAnimation::run(qreal target, Status status) {
    from_ = value_;
    target_ = target;
    const bool visible = owner_ && owner_->isVisible();
    // A run already at its target also ends here and still sends both signals, so a listener
    // waiting for the end hears of it.
    if (!visible || value_ == target) {
        timer_->stop();
        value_ = target;
        status_ = target >= 1 ? Status::completed : Status::dismissed;
        emit ticked();
        emit statusChanged(status_);
        return;
    }
    status_ = status;
    startedMs_ = Clock::instance().elapsedMs();
    // A run shorter than a frame waits only its own length: 0.95 to 1 at 200 ms gives about 10 ms,
    // not 16.
    timer_->start(qMin<qint64>(kFrameMs, qMax<qint64>(1, qint64(std::ceil(span())))));
}

qreal VeskAnimation::span() const {
    // The direction picks the duration: with 100 ms for reverse, going back from 0.5 takes 50 ms.
    const int total = target_ > from_ ? forwardMs_ : reverseMs_;
    // A partial run (reversed half-way) takes its share of the full time.
    return std::abs(target_ - from_) * total;
}

void VeskAnimation::step() {
    const qreal total = span();
    const qint64 elapsed = Clock::instance().elapsedMs() - startedMs_;
    const qreal t = total <= 0 ? 1 : qreal(elapsed) / total;
    if (t >= 1) {
        timer_->stop();
        value_ = target_;
        status_ = target_ >= 1 ? Status::completed : Status::dismissed;
        emit ticked();
        emit statusChanged(status_);
        return;
    }
    value_ = from_ + (target_ - from_) * t;
    emit ticked();
    // The last frame lands on the run's end exactly.
    const qint64 remaining = qint64(std::ceil(total)) - elapsed;
    // With 200 ms in total and 192 elapsed, the next wait is 8 ms.
    timer_->start(int(qBound<qint64>(1, remaining, qint64(kFrameMs))));
}
