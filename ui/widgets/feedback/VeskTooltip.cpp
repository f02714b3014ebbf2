/*
 * Four single-shot timers and an animation drive a bubble beside a control. Pointer events, or an
 * owner calling hoverEnter() and hoverLeave(), arm the show or hide timer; show() builds the
 * bubble, hands it to the window's overlay and plays the animation, and hide() plays it backwards
 * until its dismissed status takes the bubble away. The shared state is bubble_: null means
 * nothing is on screen, and a bubble still fading out counts as shown. Calls put off to the event
 * loop test it again, as it may have gone meanwhile.
 */
#include "ui/widgets/feedback/VeskTooltip.h"

#include "core/utils/Clock.h"
#include "ui/widgets/core/VeskAnimation.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/feedback/VeskTooltipBubble.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kHideDelayMs = 80;
constexpr int kLongPressMs = 500;
} // namespace

VeskTooltip::VeskTooltip(QWidget *control, const QString &message, const VeskTooltipOptions &options, bool watchPointer)
    : QObject(control), control_(control), message_(message), options_(options), showTimer_(new Timer(this)),
      hideTimer_(new Timer(this)), displayTimer_(new Timer(this)), longPressTimer_(new Timer(this)),
      animation_(new VeskAnimation(150, control, 100)) {
    setObjectName(QStringLiteral("veskTooltip"));
    for (Timer *t : {showTimer_, hideTimer_, displayTimer_, longPressTimer_}) t->setSingleShot(true);
    connect(showTimer_, &Timer::timeout, this, &VeskTooltip::show);
    connect(hideTimer_, &Timer::timeout, this, &VeskTooltip::hide);
    connect(displayTimer_, &Timer::timeout, this, &VeskTooltip::hide);
    // The flag lets the release handler tell a long press, which must hide the tooltip again, from
    // a plain click, which schedules nothing.
    connect(longPressTimer_, &Timer::timeout, this, [this] {
        longPressed_ = true;
        show();
    });
    // Placing on every tick keeps the bubble beside a control that moves during the animation, and
    // drops it if the control was hidden.
    connect(animation_, &VeskAnimation::ticked, this, [this] {
        if (!bubble_) return;
        bubble_->setProgress(animation_->eased());
        place();
    });
    connect(animation_, &VeskAnimation::statusChanged, this, [this](VeskAnimation::Status s) {
        if (s == VeskAnimation::Status::dismissed) removeBubble();
    });
    if (watchPointer) control->installEventFilter(this);
}

VeskTooltip::~VeskTooltip() { removeBubble(); }

QWidget *VeskTooltip::bubble() const { return bubble_; }

bool VeskTooltip::isShown() const { return !bubble_.isNull(); }

void VeskTooltip::setMessage(const QString &message) {
    if (message == message_) return;
    message_ = message;
    if (!message.isEmpty()) {
        // The pointer is on the control with nothing shown or pending, as when show() ran while
        // the message was empty: the new text appears without a second wait of showDelayMs.
        if (!bubble_ && hovering_ && !showTimer_->isActive())
            QTimer::singleShot(0, this, [this] {
                if (!bubble_ && hovering_) show();
            });
    } else {
        scheduleHide();
    }
    if (bubble_) {
        QPointer<VeskTooltipBubble> b = bubble_;
        // Reads message_ when it runs, so after several changes in a row each queued call writes
        // the latest text.
        QTimer::singleShot(0, this, [this, b] {
            if (!b) return;
            b->setMessage(message_);
            place();
        });
    }
}

void VeskTooltip::hoverEnter() {
    hovering_ = true;
    scheduleShow();
}

void VeskTooltip::hoverLeave() {
    hovering_ = false;
    scheduleHide();
}

bool VeskTooltip::eventFilter(QObject *watched, QEvent *event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::Enter: hoverEnter(); break;
    case QEvent::Leave: hoverLeave(); break;
    case QEvent::MouseButtonPress:
        longPressed_ = false;
        longPressTimer_->start(kLongPressMs);
        break;
    case QEvent::MouseButtonRelease:
        longPressTimer_->stop();
        if (longPressed_) {
            longPressed_ = false;
            scheduleHide();
        }
        break;
    // A show timer may still be running here; show() gives up by itself while the control is not
    // visible.
    case QEvent::Hide: removeBubble(); break;
    default: break;
    }
    return false;
}

// hovering_ is kept, so a later setMessage() with new text can bring the tooltip back while the
// pointer is still on the control.
void VeskTooltip::dismiss() {
    showTimer_->stop();
    hideTimer_->stop();
    removeBubble();
}

void VeskTooltip::dismissAllIn(QWidget *widget) {
    if (!widget || !widget->window()) return;
    for (VeskTooltip *t : widget->window()->findChildren<VeskTooltip *>()) t->dismiss();
}

void VeskTooltip::scheduleShow() {
    hideTimer_->stop();
    showTimer_->stop();
    showTimer_->start(options_.showDelayMs);
}

// Dropping the pending show means a pointer that crosses the control in less than showDelayMs
// brings up nothing.
void VeskTooltip::scheduleHide() {
    showTimer_->stop();
    hideTimer_->stop();
    hideTimer_->start(kHideDelayMs);
}

QRect VeskTooltip::targetRect() const { return target_.value_or(control_->rect()); }

void VeskTooltip::show() {
    if (!control_ || message_.isEmpty()) return;
    // A bubble that is up or fading out is run forward again instead of being built twice.
    if (bubble_) {
        animation_->forward();
        return;
    }
    if (!control_->isVisible()) return;
    VeskOverlayHost *host = VeskOverlayHost::of(control_);
    if (!host) return;
    // Nothing speaks for a control that a dialog covers now: one of the page
    // or of a dialog below the top one (a menu's or a toast's lies above).
    QWidget *layer = control_;
    while (layer->parentWidget() && layer->parentWidget() != host->window()) layer = layer->parentWidget();
    const QList<QWidget *> dialogs = host->layers(VeskOverlayHost::Layer::dialog);
    if (!layer->property("veskOverlayLayer").toBool() || dialogs.contains(layer))
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
            // A hidden dialog covers nothing, so the topmost visible one decides: the control must
            // lie in it or the show is dropped.
            if (!(*it)->isVisible()) continue;
            if (*it != layer) return;
            break;
        }
    const QRect target = targetRect();
    const int h = target.height();
    const int y = control_->mapTo(host->window(), target.topLeft()).y();
    const int H = host->window()->height();
    switch (options_.position) {
    case VeskTooltipPosition::above: above_ = true; break;
    case VeskTooltipPosition::below: above_ = false; break;
    // Compares the room above with the room below. With H 600, y 500 and h 30 there are 70 px
    // below, so it goes above; a tie goes below.
    case VeskTooltipPosition::autoSide: above_ = y > H - (h + y); break;
    }
    bubble_ = new VeskTooltipBubble(message_, options_.padding, options_.showArrow);
    bubble_->setAbove(above_);
    // place() works from the bubble's size and parent, so sizing it and adding it to the host both
    // come first.
    bubble_->resize(bubble_->sizeHint());
    host->add(bubble_, VeskOverlayHost::Layer::tooltip);
    // Follows the control when the window is laid out anew.
    connect(host, &VeskOverlayHost::resized, bubble_, [this] { QTimer::singleShot(0, this, &VeskTooltip::place); });
    place();
    animation_->forwardFromStart();
    if (bubble_) bubble_->setProgress(animation_->eased());
    displayTimer_->start(options_.displayTimeMs);
}

void VeskTooltip::hide() {
    if (!bubble_) return;
    displayTimer_->stop();
    animation_->reverse();
}

// bubble_ is cleared at once, so isShown() is false before the deferred delete runs.
void VeskTooltip::removeBubble() {
    displayTimer_->stop();
    if (bubble_) {
        bubble_->hide();
        bubble_->deleteLater();
        bubble_ = nullptr;
    }
}

void VeskTooltip::place() {
    if (!bubble_ || !control_) return;
    if (!control_->isVisible()) {
        removeBubble();
        return;
    }
    QWidget *window = bubble_->parentWidget();
    const QRect target = targetRect();
    const QPoint topCentre = control_->mapTo(window, QPoint(target.center().x(), target.top()));
    // QRect::bottom() is the last row inside the rectangle; one more gives the edge itself.
    const QPoint bottomCentre = control_->mapTo(window, QPoint(target.center().x(), target.bottom() + 1));
    const QSize s = bubble_->size();
    const int m = VeskTooltipBubble::kMargin;
    const int gap = int(options_.gap);
    // Centred on the control, but the box is never pushed past the window's
    // side edges, where its text would be cut; the arrow then leans to the control.
    const int centred = topCentre.x() - s.width() / 2;
    // The bubble may overhang the window by its shadow margin, so that the box itself reaches the
    // edge. Window 400, bubble 116, control centre 380: centred is 322, the limit 400 - 116 + 8 =
    // 292, and the arrow goes to 380 - 292 = 88.
    const int x = qMax(-m, qMin(centred, window->width() - s.width() + m));
    bubble_->setArrowCentre(x == centred ? std::nullopt : std::optional<qreal>(topCentre.x() - x));
    // Adding the margin back measures the gap from the visible arrow or box, not from the widget's
    // transparent rim.
    if (above_) bubble_->move(x, topCentre.y() - gap - s.height() + m);
    else bubble_->move(x, bottomCentre.y() + gap - m);
}
