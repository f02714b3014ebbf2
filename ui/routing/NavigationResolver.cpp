#include "ui/routing/NavigationResolver.h"

#include "core/utils/Async.h"
#include "ui/routing/RootRouter.h"

#include <utility>

NavigationResolver::NavigationResolver(RootRouter &router, RouteValue route, QObject *parent)
    : QObject(parent), router_(&router), route_(std::move(route)), decided_(new Completion(this)) {}

NavigationResolver::~NavigationResolver() = default;

void NavigationResolver::next(bool proceed) {
    if (decision_) return;
    decision_ = proceed;
    if (!proceed) {
        if (redirect_ && router_) router_->removeEntry(*redirect_);
        redirect_.reset();
    }
    decided_->complete();
}

std::optional<quint64> NavigationResolver::takeDetour() { return std::exchange(redirect_, std::nullopt); }

void NavigationResolver::redirectUntil(RouteValue route) {
    if (decision_ || !router_) return;
    const RootRouter::Pushed pushed = router_->pushEntry(std::move(route));
    if (!pushed.id) {
        next(false);
        return;
    }
    redirect_ = pushed.id;
    // Nothing can resolve a navigation whose detour was closed: it is rejected.
    // So is one whose detour went with its router (destroyed, never finished),
    // or its waiters would wait for good.
    QPointer<NavigationResolver> self(this);
    const auto left = [self] {
        if (self && !self->decision_) {
            self->redirect_.reset();
            self->next(false);
        }
    };
    connect(pushed.left.get(), &Completion::finished, this, left);
    connect(pushed.left.get(), &QObject::destroyed, this, left);
}

void NavigationResolver::keepUntilPlaced(quint64 entry) {
    if (decision_ || redirect_) return;
    redirect_ = entry;
}

QCoro::Task<bool> NavigationResolver::result() {
    QPointer<NavigationResolver> self(this);
    co_await decided_->wait();
    // A resolver destroyed undecided ends the wait too: that is no go-ahead.
    co_return self && self->decision_.value_or(false);
}
