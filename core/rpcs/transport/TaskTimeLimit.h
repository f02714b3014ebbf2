#pragma once

#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"

#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

// Time limits of daemon calls as their callers give them. A daemon that
// accepts a request and never answers would otherwise hold the caller (and any
// single-flight flag it set) for as long as the connection lives.
//
// One unary call: withUnaryTimeLimit(ms, [&] { return rpc->getSyncStatus(); })
// (UnaryTimeLimit.h). The transport drops the exchange and its connection at
// the limit and fails the call with noAnswerError(<method>, ms).
//
// Anything else (several calls, a call sent after the method's first
// suspension, a stream's first frame): withTimeLimit(ms, what, start). The
// unary calls `start` sends before it first suspends get the same limit from
// the transport, and the caller stops waiting for the whole at the limit with
// noAnswerError(what, ms); a late result is dropped.

// deadline_exceeded: "<what>: no answer within <n> s". The one wording of a
// time limit running out, whoever watched it.
ConnectError noAnswerError(const QString &what, int limitMs);
// "no answer within <n> s", for a caller that puts its own words before it.
QString noAnswerWithin(int limitMs);

namespace tasktimelimit_detail {
template <class T>
QCoro::Task<void> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result) {
    result->emplace(co_await std::move(task));
}
} // namespace tasktimelimit_detail

// Waits at most limitMs for `task`; does not cancel it. A call inside that ran
// out of a limit as long is the whole running out, and worded as such.
template <class T>
QCoro::Task<T> waitWithin(QCoro::Task<T> task, int limitMs, QString what) {
    const qint64 startedMs = Clock::instance().elapsedMs();
    try {
        if constexpr (std::is_void_v<T>) {
            if (!co_await waitAtMost(std::move(task), limitMs)) throw noAnswerError(what, limitMs);
        } else {
            auto result = std::make_shared<std::optional<T>>();
            if (!co_await waitAtMost(tasktimelimit_detail::keep<T>(std::move(task), result), limitMs))
                throw noAnswerError(what, limitMs);
            co_return std::move(**result);
        }
    } catch (const ConnectError &e) {
        if (e.code() != ConnectCode::deadlineExceeded || Clock::instance().elapsedMs() - startedMs < limitMs) throw;
        throw noAnswerError(what, limitMs);
    }
}

template <class Start>
auto withTimeLimit(int limitMs, QString what, Start &&start) {
    return waitWithin(withUnaryTimeLimit(limitMs, std::forward<Start>(start)), limitMs, std::move(what));
}

// The limit of a daemon call where nothing more specific is asked for.
inline constexpr int kDefaultCallLimitMs = 10'000;
