#include "ui/widgets/containers/VeskKeepInView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

void VeskKeepInView::start(QWidget *target, int yMargin) {
    if (!target) return;
    for (auto *old : target->findChildren<VeskKeepInView *>(QString(), Qt::FindDirectChildrenOnly)) old->stop();
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            new VeskKeepInView(target, scroll, yMargin);
            return;
        }
    }
}

VeskKeepInView::VeskKeepInView(QWidget *target, QScrollArea *scroll, int yMargin)
    : QObject(target), target_(target), scroll_(scroll), yMargin_(yMargin) {
    target->installEventFilter(this);
    if (QWidget *content = scroll->widget()) content->installEventFilter(this);
    // A scroll the person makes (wheel, keys, the bar) ends the keeping; the
    // keeper's own scrolls set the value and trigger no action.
    for (QScrollBar *bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, &VeskKeepInView::stop);
    schedule();
}

bool VeskKeepInView::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == target_) stop();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: schedule(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void VeskKeepInView::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    // After the turn's layout requests, when the place is known.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        if (target_ && scroll_ && target_->isVisible()) scroll_->ensureWidgetVisible(target_, 0, yMargin_);
    });
}

void VeskKeepInView::stop() {
    if (target_) target_->removeEventFilter(this);
    if (scroll_ && scroll_->widget()) scroll_->widget()->removeEventFilter(this);
    deleteLater();
}
