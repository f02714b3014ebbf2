#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class NavigationResolver;
class RootRouter;

// A guard's question to the daemon that may stay unanswered (the daemon is
// not up yet, or the call fails): asked again every 500 ms while the router
// shows the waiting page with the last error text. Answers nothing when the
// navigation was resolved or the router went away meanwhile.
struct DaemonAsk {
    static constexpr int kRetryMs = 500;

    std::function<QCoro::Task<std::optional<bool>>()> ask;
    std::function<QString()> lastError;

    QCoro::Task<std::optional<bool>> untilKnown(std::shared_ptr<NavigationResolver> resolver,
                                                QPointer<RootRouter> router) const;
};
