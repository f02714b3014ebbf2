#pragma once

#include "ui/routing/RouteValue.h"

#include <QObject>
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

class Completion;
class RootRouter;

// One guard's hold on a pending navigation. The guard ends it once: next(true)
// lets it go on, next(false) rejects it. redirectUntil pushes another route
// and keeps the navigation pending; leaving that route before then rejects
// the navigation. A rejected navigation's detour goes at once; one let
// through stays until the router has placed the route it held (takeDetour),
// so the window never shows an empty stack in between.
class NavigationResolver : public QObject {
    Q_OBJECT
public:
    NavigationResolver(RootRouter &router, RouteValue route, QObject *parent = nullptr);
    ~NavigationResolver() override;

    const RouteValue &route() const { return route_; }
    bool isResolved() const { return decision_.has_value(); }

    // Ends the navigation; later calls do nothing.
    void next(bool proceed = true);
    void redirectUntil(RouteValue route);
    // An entry already on the stack (a page that finished its work for this
    // navigation) stays, as a detour does, until the route has come in or
    // been refused.
    void keepUntilPlaced(quint64 entry);

    // The decision, once there is one.
    QCoro::Task<bool> result();
    // The detour still on the stack after the navigation was let through,
    // for the router to remove; none after the first call.
    std::optional<quint64> takeDetour();

private:
    QPointer<RootRouter> router_;
    RouteValue route_;
    std::optional<bool> decision_;
    std::optional<quint64> redirect_;
    Completion *decided_;
};
