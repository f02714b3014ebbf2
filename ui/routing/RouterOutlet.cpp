#include "ui/routing/RouterOutlet.h"

#include "ui/routing/RootRouter.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/widgets/core/VeskScaffold.h"

RouterOutlet::RouterOutlet(std::shared_ptr<RootRouter> router, QWidget *parent)
    : QStackedWidget(parent), router_(std::move(router)), waiting_(new WaitingForDaemonPage),
      empty_(new VeskScaffold(new QWidget)) {
    setObjectName(QStringLiteral("routerOutlet"));
    empty_->setObjectName(QStringLiteral("routerEmptyPage"));
    addWidget(empty_);
    addWidget(waiting_);
    connect(router_.get(), &RootRouter::stackChanged, &guard_, [this] { sync(); });
    connect(router_.get(), &RootRouter::waitingChanged, &guard_, [this] { sync(); });
    sync();
    router_->start();
}

void RouterOutlet::sync() {
    for (const RootRouter::StackEntry &entry : router_->stack())
        if (entry.page && indexOf(entry.page) < 0) addWidget(entry.page);
    waiting_->setError(router_->waitingError());

    QWidget *shown = router_->showsWaitingPage() ? waiting_ : router_->topPage();
    if (!shown) shown = empty_;
    if (currentWidget() == shown) return;
    // Keep focus inside the page that stays on screen. The empty filler
    // shown before the first page has nothing to stand on: the focus stays.
    setCurrentWidget(shown);
    if (shown == empty_) return;
    if (QWidget *focus = shown->focusWidget()) focus->setFocus();
    else shown->setFocus();
}
