#pragma once

#include "ui/routing/RootRouter.h"

#include <QPointer>

// A guard's wait for the daemon, shown on the router's waiting page for as
// long as this object lives (also when the guard's coroutine is destroyed).
class RouterWait {
public:
    explicit RouterWait(RootRouter &router) : router_(&router), id_(router.beginWait()) {}
    ~RouterWait() {
        if (router_) router_->endWait(id_);
    }
    RouterWait(const RouterWait &) = delete;
    RouterWait &operator=(const RouterWait &) = delete;

    void setError(const QString &error) {
        if (router_) router_->setWaitError(id_, error);
    }

private:
    QPointer<RootRouter> router_;
    quint64 id_;
};
