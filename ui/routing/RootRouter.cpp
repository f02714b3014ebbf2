/*
 * Keeps the page stack and runs navigations as coroutines: push and navigate both send a route
 * through passGuards, then place it, and only then remove the detours its guards left. The router
 * can be destroyed while a guard waits, so the code checks a QPointer after waiting before it
 * touches members. Removals follow one order: change the stack, emit stackChanged, then schedule
 * the page's deletion and complete the waiters.
 */
#include "ui/routing/RootRouter.h"

#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "ui/routing/NavigationResolver.h"
#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RouteGuard.h"

#include <QWidget>

RootRouter::RootRouter(std::vector<RouteEntry> routes, QObject *parent) : QObject(parent), routes_(std::move(routes)) {}

// The routes still stacked are not completed here: their waiters would run
// inside a half-destroyed router. Their completions go with the stack, which
// ends those waits on a later turn of the loop, once the router is gone.
RootRouter::~RootRouter() {
    for (StackEntry &entry : stack_) delete entry.page.data();
}

QStringList RootRouter::stackNames() const {
    QStringList names;
    for (const StackEntry &entry : stack_) names.append(entry.route.name);
    return names;
}

QWidget *RootRouter::topPage() const { return stack_.empty() ? nullptr : stack_.back().page.data(); }

QWidget *RootRouter::pageFor(const QString &name) const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->route.name == name) return it->page.data();
    return nullptr;
}

// An unknown name throws. pushEntry catches that and returns id 0; from passGuards it reaches the
// caller of navigate, or pushGuarded, which completes left before rethrowing.
const RouteEntry &RootRouter::entryFor(const QString &name) const {
    if (const RouteEntry *entry = findRoute(routes_, name)) return *entry;
    throw StateError("no route named " + name.toStdString());
}

std::shared_ptr<Completion> RootRouter::push(RouteValue route) {
    auto left = std::make_shared<Completion>();
    detach(pushGuarded(std::move(route), left), QStringLiteral("RootRouter.push"));
    return left;
}

QCoro::Task<void> RootRouter::pushGuarded(RouteValue route, std::shared_ptr<Completion> left) {
    QPointer<RootRouter> self(this);
    Passage passage;
    try {
        passage = co_await passGuards(route);
    } catch (...) {
        left->complete();
        throw;
    }
    if (!self || !passage.passed) {
        if (self) removeEntries(passage.detours);
        left->complete();
        co_return;
    }
    // The stack entry takes the very completion that push returned. With id 0 no entry holds it,
    // so it is completed here or its waiters would stay suspended.
    if (!pushEntry(std::move(route), left).id) left->complete();
    removeEntries(passage.detours);
}

QCoro::Task<bool> RootRouter::navigate(RouteValue route) {
    QPointer<RootRouter> self(this);
    const Passage passage = co_await passGuards(route);
    if (!self) co_return false;
    const bool shown = passage.passed && land(std::move(route));
    // A detour may be gone already: with home and an unlock page stacked, landing on home removes
    // the unlock page, and removeEntry then finds no such id and does nothing.
    removeEntries(passage.detours);
    co_return shown;
}

// Matches by name alone: a route found on the stack keeps its old page and arguments, and of the
// new value only the initial children are used. With home, A and B stacked, a route to home stops
// at i = 0, moves A and B to above and shrinks the stack to one entry.
bool RootRouter::land(RouteValue route) {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        if (stack_[i].route.name != route.name) continue;
        const QPointer<QWidget> page = stack_[i].page;
        std::vector<StackEntry> above(stack_.begin() + std::ptrdiff_t(i) + 1, stack_.end());
        stack_.resize(i + 1);
        if (!route.initialChildren.empty())
            if (auto *host = dynamic_cast<NestedRouteHost *>(page.data())) host->showChildren(route.initialChildren);
        emit stackChanged();
        finishEntries(std::move(above));
        return true;
    }
    return pushEntry(std::move(route)).id != 0;
}

QCoro::Task<RootRouter::Passage> RootRouter::passGuards(RouteValue route) {
    QPointer<RootRouter> self(this);
    // A copy, so the guards outlive a router that is destroyed while one of them is waiting.
    const auto guards = entryFor(route.name).guards;
    Passage passage;
    if (guards.empty()) {
        passage.passed = true;
        co_return passage;
    }
    // Counts this navigation among the running ones until it returns or is destroyed.
    struct Guarding {
        // The destructor may run after the router has gone, hence the QPointer. Both ends emit the
        // signal because showsWaitingPage depends on guarding_ too.
        QPointer<RootRouter> router;
        explicit Guarding(RootRouter *r) : router(r) {
            ++router->guarding_;
            emit router->waitingChanged();
        }
        ~Guarding() {
            if (!router) return;
            --router->guarding_;
            emit router->waitingChanged();
        }
    };
    const Guarding running(this);
    for (const std::shared_ptr<RouteGuard> &guard : guards) {
        auto resolver = std::make_shared<NavigationResolver>(*this, route);
        try {
            co_await guard->onNavigation(resolver, *this);
        } catch (...) {
            // A failing guard must not let the route through, nor take the window down.
            Logger::fromLocator()->e(guard->name() + QStringLiteral(" failed, navigation to ") + route.name +
                                         QStringLiteral(" rejected"),
                                     LogError(std::current_exception()));
            resolver->next(false);
        }
        // With the router gone nothing would decide a navigation still pending.
        if (!self) co_return passage;
        // A guard may return undecided, for instance after redirectUntil; the decision then comes
        // later through the resolver, and the next guard does not start before it.
        const bool proceed = co_await resolver->result();
        if (!self) co_return passage;
        if (const std::optional<quint64> detour = resolver->takeDetour()) passage.detours.push_back(*detour);
        // Detours of earlier guards stay listed in the passage, so the caller still removes them
        // after a refusal.
        if (!proceed) co_return passage;
    }
    passage.passed = true;
    co_return passage;
}

RootRouter::Pushed RootRouter::pushEntry(RouteValue route, std::shared_ptr<Completion> left) {
    StackEntry entry;
    // Ids start at 1, which leaves 0 free to mean that nothing was placed.
    entry.id = nextId_++;
    entry.route = std::move(route);
    entry.left = left ? std::move(left) : std::make_shared<Completion>();
    try {
        const RouteEntry &table = entryFor(entry.route.name);
        entry.page = table.page ? table.page(entry.route, *this) : nullptr;
    } catch (...) {
        Logger::fromLocator()->e(QStringLiteral("RootRouter: could not build the page of ") + entry.route.name,
                                 LogError(std::current_exception()));
        return {};
    }
    // Reached only once the page builder has returned, so a builder that throws leaves the stack
    // unchanged. The result is read from the local entry, as a stackChanged handler may already
    // have altered the stack.
    stack_.push_back(entry);
    emit stackChanged();
    return {entry.id, entry.left};
}

bool RootRouter::pop() {
    if (stack_.empty()) return false;
    removeEntry(stack_.back().id);
    return true;
}

bool RootRouter::removePage(const QWidget *page) {
    for (const StackEntry &entry : stack_) {
        // A null argument must not match an entry whose page has been destroyed, since that
        // QPointer compares equal to null.
        if (!page || entry.page != page) continue;
        // Only the first request to leave is held back; once the completion is done, a further one
        // removes the entry.
        if (entry.keptOnLeave && !entry.left->isDone()) {
            // Its waiters remove it.
            const std::shared_ptr<Completion> left = entry.left;
            // Called on a copy, since a waiter may remove the entry at once and leave the loop's
            // reference dangling.
            left->complete();
            return true;
        }
        removeEntry(entry.id);
        return true;
    }
    return false;
}

void RootRouter::keepOnLeave(quint64 id) {
    for (StackEntry &entry : stack_)
        if (entry.id == id) entry.keptOnLeave = true;
}

bool RootRouter::contains(quint64 id) const {
    for (const StackEntry &entry : stack_)
        if (entry.id == id) return true;
    return false;
}

void RootRouter::removeEntries(const std::vector<quint64> &ids) {
    for (const quint64 id : ids) removeEntry(id);
}

void RootRouter::removeEntry(quint64 id) {
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        if (stack_[i].id != id) continue;
        std::vector<StackEntry> removed{stack_[i]};
        stack_.erase(stack_.begin() + std::ptrdiff_t(i));
        emit stackChanged();
        finishEntries(std::move(removed));
        return;
    }
}

// Called once the stack is consistent again: a completion's waiters may
// navigate at once.
void RootRouter::finishEntries(std::vector<StackEntry> removed) {
    for (StackEntry &entry : removed) {
        // The page may be the sender of the signal that closed it.
        if (entry.page) entry.page->deleteLater();
        entry.left->complete();
    }
}

void RootRouter::start() {
    if (started_) return;
    started_ = true;
    for (const RouteEntry &entry : routes_) {
        if (!entry.initial) continue;
        // The router and route are parameters, not captures: parameters live in the coroutine's
        // frame, while captures would go with the temporary lambda.
        detach(
            [](QPointer<RootRouter> self, RouteValue route) -> QCoro::Task<void> {
                if (self) co_await self->navigate(std::move(route));
            }(this, RouteValue(entry.name)),
            QStringLiteral("RootRouter.start"));
        return;
    }
}

quint64 RootRouter::beginWait() {
    const quint64 id = nextId_++;
    waits_.emplace(id, QString());
    // Only the first of several overlapping waits clears the old text; a later one leaves the
    // current text until it sets its own.
    if (waits_.size() == 1) waitError_.clear();
    emit waitingChanged();
    return id;
}

void RootRouter::setWaitError(quint64 wait, const QString &error) {
    const auto it = waits_.find(wait);
    // An unchanged text is skipped only while it is also the one shown. If wait 1 set "a" and wait
    // 2 then "b", setting "a" again for wait 1 brings "a" back.
    if (it == waits_.end() || (it->second == error && waitError_ == error)) return;
    it->second = error;
    waitError_ = error;
    emit waitingChanged();
}

void RootRouter::endWait(quint64 wait) {
    if (!waits_.erase(wait)) return;
    emit waitingChanged();
}
