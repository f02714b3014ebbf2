#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QPointer>
#include <QStackedWidget>
#include <memory>

class RootRouter;
class WaitingForDaemonPage;

// Shows a router's top page, or the waiting page while a guard waits for the
// daemon; starts the router's initial navigation when first built.
class RouterOutlet : public QStackedWidget {
    Q_OBJECT
public:
    explicit RouterOutlet(std::shared_ptr<RootRouter> router, QWidget *parent = nullptr);

    const std::shared_ptr<RootRouter> &router() const { return router_; }
    // Made the first time a guard waits (or this is asked): a start whose
    // daemon answers at once never builds it.
    WaitingForDaemonPage *waitingPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    // Hands the focus to a page that comes in.
    void enter(QWidget *page);

    std::shared_ptr<RootRouter> router_;
    WaitingForDaemonPage *waiting_ = nullptr;
    QWidget *empty_;
    // The window, until it shows, when a page came in before it did.
    QPointer<QWidget> enterOnShow_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
