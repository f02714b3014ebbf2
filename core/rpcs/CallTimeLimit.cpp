/*
 * Runs a unary call through the rest of the interceptor chain beside a timer. When the timer fires
 * first, it cancels the call through the shared context, and the failure that follows is reported
 * as a missed deadline.
 */
#include "core/rpcs/CallTimeLimit.h"

#include "core/rpcs/ConnectError.h"
#include "core/utils/Clock.h"

#include <QObject>

namespace {

QString methodName(const QString &path) { return path.section(QLatin1Char('/'), -1); }

QCoro::Task<ConnectReply> limited(ConnectCall call, ConnectNext next, int ms) {
    const auto context = call.context;
    const QString method = methodName(call.path);
    auto expired = std::make_shared<bool>(false);
    // Owns the timer: it goes when the call ends, whichever way.
    auto timerOwner = std::make_unique<QObject>();
    Timer::singleShot(ms, timerOwner.get(), [context, expired] {
        *expired = true;
        // An exchange may not exist at this moment, so the flag marks the call as cancelled as
        // well.
        context->cancelled = true;
        if (context->exchange) context->exchange->cancel();
    });
    std::exception_ptr failure;
    try {
        ConnectReply reply = co_await next(std::move(call));
        co_return reply;
    } catch (...) {
        failure = std::current_exception();
    }
    // After expiry any failure counts as the deadline: 1500 ms on GetBlock gives "GetBlock: no
    // answer within 1.5 s".
    if (*expired) {
        throw ConnectError(ConnectCode::deadlineExceeded,
                           QStringLiteral("%1: no answer within %2 s").arg(method).arg(ms / 1000.0));
    }
    std::rethrow_exception(failure);
}

} // namespace

ConnectInterceptor callTimeLimit(std::function<int(const QString &path)> limitMs) {
    return [limitMs = std::move(limitMs)](ConnectCall call, ConnectNext next) -> QCoro::Task<ConnectReply> {
        if (call.isStream) return next(std::move(call));
        // The path must be read before the call is moved away.
        const int ms = limitMs(call.path);
        return limited(std::move(call), std::move(next), ms);
    };
}
