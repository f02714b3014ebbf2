#include "ui/routing/NavigationResolver.h"

#include "core/utils/Async.h"
#include "ui/routing/RootRouter.h"

NavigationResolver::NavigationResolver(RootRouter &router, RouteValue route, QObject *parent)
    : QObject(parent), router_(&router), route_(std::move(route)), decided_(new Completion(this)) {}

NavigationResolver::~NavigationResolver() = default;

void NavigationResolver::next(bool proceed) {
    if (decision_) return;
    decision_ = proceed;
    if (redirect_ && router_) router_->removeEntry(*redirect_);
    redirect_.reset();
    decided_->complete();
}

void NavigationResolver::redirectUntil(RouteValue route) {
    if (decision_ || !router_) return;
    const RootRouter::Pushed pushed = router_->pushEntry(std::move(route));
    if (!pushed.id) {
        next(false);
        return;
    }
    redirect_ = pushed.id;
    // Nothing can resolve a navigation whose detour was closed: it is rejected.
    QPointer<NavigationResolver> self(this);
    connect(pushed.left.get(), &Completion::finished, this, [self] {
        if (self && !self->decision_) {
            self->redirect_.reset();
            self->next(false);
        }
    });
}

QCoro::Task<bool> NavigationResolver::result() {
    co_await decided_->wait();
    co_return decision_.value_or(false);
}
