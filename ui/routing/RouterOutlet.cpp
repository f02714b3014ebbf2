#include "ui/routing/RouterOutlet.h"

#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QApplication>
#include <QEvent>

RouterOutlet::RouterOutlet(std::shared_ptr<RootRouter> router, QWidget *parent)
    : QStackedWidget(parent), router_(std::move(router)), empty_(new VeskScaffold(new QWidget)) {
    setObjectName(QStringLiteral("routerOutlet"));
    empty_->setObjectName(QStringLiteral("routerEmptyPage"));
    addWidget(empty_);
    connect(router_.get(), &RootRouter::stackChanged, &guard_, [this] { sync(); });
    connect(router_.get(), &RootRouter::waitingChanged, &guard_, [this] { sync(); });
    sync();
    router_->start();
}

WaitingForDaemonPage *RouterOutlet::waitingPage() {
    if (!waiting_) {
        waiting_ = new WaitingForDaemonPage;
        addWidget(waiting_);
        waiting_->setError(router_->waitingError());
    }
    return waiting_;
}

void RouterOutlet::sync() {
    for (const RootRouter::StackEntry &entry : router_->stack())
        if (entry.page && indexOf(entry.page) < 0) addWidget(entry.page);
    if (waiting_) waiting_->setError(router_->waitingError());

    QWidget *shown = router_->showsWaitingPage() ? waitingPage() : router_->topPage();
    if (!shown) shown = empty_;
    if (currentWidget() == shown) return;
    setCurrentWidget(shown);
    // The empty filler shown before the first page has nothing to stand on,
    // and the waiting page holds no control: the focus stays (the stack
    // itself takes it off a page they cover), so a start-up that waits a
    // moment tells it once, on the first page.
    if (shown != empty_ && shown != waiting_) enter(shown);
}

void RouterOutlet::enter(QWidget *page) {
    // Before the window shows, the focus is placed as it shows: told now, a
    // screen reader would hear of a page nobody sees, and of each one the
    // start-up passes through.
    QWidget *top = window();
    if (!top->isVisible()) {
        if (!enterOnShow_) top->installEventFilter(this);
        enterOnShow_ = top;
        return;
    }
    // Keep focus inside the page that stays on screen; where it already is,
    // it is not told again.
    const QWidget *now = QApplication::focusWidget();
    if (now && (now == page || page->isAncestorOf(now))) return;
    // An open dialog over the page keeps it (the page has it back when the
    // dialog closes): taken here, it would only be pulled back.
    for (const VeskDialogRoute *dialog : VeskDialogRoute::openIn(this))
        if (dialog->isAncestorOf(now)) return;
    QWidget *target = page->focusWidget();
    if (!target)
        if (auto *host = dynamic_cast<NestedRouteHost *>(page)) target = host->entryFocus();
    // Else its first control in Tab's order: the page itself names nothing.
    for (QWidget *w = page->nextInFocusChain(); !target && w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisible() && w->isEnabled())
            target = w;
    (target ? target : page)->setFocus(Qt::OtherFocusReason);
}

bool RouterOutlet::eventFilter(QObject *watched, QEvent *event) {
    if (watched == enterOnShow_ && event->type() == QEvent::Show) {
        enterOnShow_->removeEventFilter(this);
        enterOnShow_ = nullptr;
        // Once the window is on screen and its show has run its course.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (currentWidget() != empty_ && currentWidget() != waiting_) enter(currentWidget());
            },
            Qt::QueuedConnection);
    }
    return QStackedWidget::eventFilter(watched, event);
}
