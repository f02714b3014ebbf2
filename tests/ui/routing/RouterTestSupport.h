/*
 * Supplies the doubles that routing tests put into a router: guards that run a test's own
 * coroutine, a page that records what it is handed, and table entries that build bare named
 * widgets. A test places these in RouteEntry values, and afterwards reads the call count, the
 * recorded children or the widget's object name to see what the router did.
 */
#pragma once

#include "core/utils/Async.h"
#include "ui/routing/NavigationResolver.h"
#include "ui/routing/NestedRouteHost.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/RouteGuard.h"

#include <QWidget>
#include <functional>

// A guard whose behaviour a test writes as a coroutine.
class ScriptedGuard : public RouteGuard {
public:
    using Script = std::function<QCoro::Task<void>(std::shared_ptr<NavigationResolver>, RootRouter &)>;

    ScriptedGuard(QString name, Script script) : name_(std::move(name)), script_(std::move(script)) {}

    QString name() const override { return name_; }
    QCoro::Task<void> onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) override {
        // Counted before the script runs, so a guard that never decides still shows as called.
        ++calls;
        return script_(std::move(resolver), router);
    }

    int calls = 0;

private:
    QString name_;
    Script script_;
};

// A page that records the children a navigation hands it.
class RecordingHostPage : public QWidget, public NestedRouteHost {
public:
    void showChildren(const std::vector<RouteValue> &children) override { received.push_back(children); }
    std::vector<std::vector<RouteValue>> received;
};

inline RouteEntry plainEntry(const QString &name) {
    RouteEntry entry;
    entry.name = name;
    // name is captured by value because the builder runs after this function's parameter has gone.
    entry.page = [name](const RouteValue &, RootRouter &) {
        auto *page = new QWidget;
        page->setObjectName(name);
        return page;
    };
    return entry;
}

inline std::shared_ptr<ScriptedGuard> decidingGuard(QString name, bool proceed) {
    return std::make_shared<ScriptedGuard>(std::move(name),
                                           [proceed](auto resolver, RootRouter &) -> QCoro::Task<void> {
                                               // Decides before the coroutine suspends, so the
                                               // answer is already given when the call returns.
                                               resolver->next(proceed);
                                               co_return;
                                           });
}
