/*
 * Keeps a widget visible by scrolling again after each change of place. start() finds the nearest
 * scroll area and makes a keeper as a child of the target, so it goes when the target does. Its
 * event filter on the target and on the scrolled content leads to schedule(), which queues one
 * reveal(). finish() ends the keeping, whether through stop(), a scroll by the person or the
 * target being hidden.
 */
#include "ui/widgets/containers/VeskKeepInView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

void VeskKeepInView::start(QWidget *target, int yMargin, std::function<QRect()> part) {
    if (!target) return;
    // Before the search, so an old keeper ends even if no scroll area is found now.
    stop(target);
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            new VeskKeepInView(target, scroll, yMargin, std::move(part));
            return;
        }
    }
}

void VeskKeepInView::stop(QWidget *target) {
    if (!target) return;
    for (auto *old : target->findChildren<VeskKeepInView *>(QString(), Qt::FindDirectChildrenOnly)) old->finish();
}

VeskKeepInView::VeskKeepInView(QWidget *target, QScrollArea *scroll, int yMargin, std::function<QRect()> part)
    : QObject(target), target_(target), scroll_(scroll), yMargin_(yMargin), part_(std::move(part)) {
    target->installEventFilter(this);
    // The content is resized when something above the target grows, even if the target keeps its
    // own size.
    if (QWidget *content = scroll->widget()) content->installEventFilter(this);
    // A scroll the person makes (wheel, keys, the bar) ends the keeping; the
    // keeper's own scrolls set the value and trigger no action.
    for (QScrollBar *bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, &VeskKeepInView::finish);
    schedule();
}

bool VeskKeepInView::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == target_) finish();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: schedule(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void VeskKeepInView::schedule() {
    // Several moves and resizes in one turn share a single reveal.
    if (scheduled_) return;
    scheduled_ = true;
    // After the turn's layout requests, when the place is known.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        reveal();
    });
}

void VeskKeepInView::reveal() {
    if (!target_ || !scroll_ || !target_->isVisible()) return;
    if (!part_) {
        scroll_->ensureWidgetVisible(target_, 0, yMargin_);
        return;
    }
    QWidget *content = scroll_->widget();
    // Asked anew each time, as the part may have moved within the target.
    const QRect part = part_();
    if (!content || part.isEmpty() || !content->isAncestorOf(target_)) return;
    // Content coordinates, the same as the bar's value. With a view 400 high, the bar at 0, a
    // margin of 12 and a part from 500 to 530, the bar goes to 530 + 12 - 400 = 142.
    const int top = target_->mapTo(content, part.topLeft()).y();
    const int bottom = top + part.height();
    const int height = scroll_->viewport()->height();
    QScrollBar *bar = scroll_->verticalScrollBar();
    // Its top rather than its bottom when both cannot show.
    if (top - yMargin_ < bar->value() || part.height() + 2 * yMargin_ > height) bar->setValue(top - yMargin_);
    else if (bottom + yMargin_ > bar->value() + height) bar->setValue(bottom + yMargin_ - height);
}

void VeskKeepInView::finish() {
    if (target_) target_->removeEventFilter(this);
    if (scroll_ && scroll_->widget()) scroll_->widget()->removeEventFilter(this);
    // A reveal already queued does nothing.
    target_ = nullptr;
    // Not deleted at once, because this can run inside the keeper's own event filter or a signal
    // of the scroll bar.
    deleteLater();
}
