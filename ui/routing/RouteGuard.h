#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class NavigationResolver;
class RootRouter;

// A check that a navigation passes before its route is shown. It ends the
// pending navigation through the resolver: continue, reject, or push another
// route and keep the navigation pending until it decides.
class RouteGuard {
public:
    virtual ~RouteGuard() = default;

    // The guard's name in log lines.
    virtual QString name() const = 0;
    virtual QCoro::Task<void> onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) = 0;
};
