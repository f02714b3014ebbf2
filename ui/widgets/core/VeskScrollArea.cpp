#include "ui/widgets/core/VeskScrollArea.h"

#include "ui/widgets/core/VeskScrollBar.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {
// How long after a change of look the content's new layouts still move the
// view to the focused control; a later one is the page's own change.
constexpr int kSettleMs = 500;
} // namespace

VeskScrollArea::VeskScrollArea(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Only a frame for its content: Tab goes to the controls inside, not to it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    useKitScrollBars(this);
    new VeskThemeWatcher(this, [this] { lookChanged(); });
}

void VeskScrollArea::setContent(QWidget *content) {
    setWidget(content);
    content->setAutoFillBackground(false);
}

void VeskScrollArea::useKitScrollBars(QAbstractScrollArea *area) {
    area->setVerticalScrollBar(new VeskScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new VeskScrollBar(Qt::Horizontal));
}

void VeskScrollArea::lookChanged() {
    keptInSight_ = nullptr;
    QWidget *focus = QApplication::focusWidget();
    QWidget *content = widget();
    if (!focus || !content || !content->isAncestorOf(focus) || !focus->isVisible()) return;
    // The layout has not changed yet: the focus is where the person saw it.
    const QRect at(focus->mapTo(viewport(), QPoint()), focus->size());
    if (!viewport()->rect().intersects(at)) return;
    keptInSight_ = focus;
    content->installEventFilter(this);
    QPointer<VeskScrollArea> self(this);
    QTimer::singleShot(kSettleMs, this, [self, focus] {
        if (self && self->keptInSight_ == focus) self->keptInSight_ = nullptr;
    });
}

bool VeskScrollArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == widget() && keptInSight_ && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { revealFocus(); });
    return QScrollArea::eventFilter(watched, event);
}

void VeskScrollArea::revealFocus() {
    if (keptInSight_ && keptInSight_->hasFocus() && widget() && widget()->isAncestorOf(keptInSight_))
        ensureWidgetVisible(keptInSight_, 0, 12);
}
