#pragma once

#include "core/rpcs/ConnectError.h"
#include "core/utils/Async.h"

#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

// A call given a time limit by its caller. A daemon that accepts a request and
// never answers would otherwise hold the caller (and any single-flight flag it
// set) for as long as the connection lives. The call is not cancelled: its late
// answer is dropped. Past the limit the caller gets a ConnectError with code
// deadline_exceeded: "<what>: no answer within <n> s". (callTimeLimit, the
// interceptor, limits every call of one transport by method instead.)
namespace tasktimelimit_detail {
template <class T>
QCoro::Task<void> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result) {
    result->emplace(co_await std::move(task));
}

QString limitText(const QString &what, int limitMs);
} // namespace tasktimelimit_detail

template <class T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, int limitMs, QString what) {
    using namespace tasktimelimit_detail;
    if constexpr (std::is_void_v<T>) {
        if (!co_await waitAtMost(std::move(task), limitMs))
            throw ConnectError(ConnectCode::deadlineExceeded, limitText(what, limitMs));
    } else {
        auto result = std::make_shared<std::optional<T>>();
        if (!co_await waitAtMost(keep<T>(std::move(task), result), limitMs))
            throw ConnectError(ConnectCode::deadlineExceeded, limitText(what, limitMs));
        co_return std::move(**result);
    }
}

// The limit of a daemon call where nothing more specific is asked for.
inline constexpr int kDefaultCallLimitMs = 10'000;
