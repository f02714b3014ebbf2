#pragma once

#include "core/rpcs/ConnectError.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

// A call given its own time limit. A daemon that accepts a request and never
// answers would otherwise hold the caller (and any single-flight flag it set)
// for as long as the connection lives. The call itself is not cancelled: its
// late answer is dropped. Past the limit the caller gets a ConnectError with
// code deadline_exceeded: "<what> did not answer within <n> s".
namespace tasktimelimit_detail {
template <class T>
struct Race {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    Completion done;
    Timer limit;
};

template <class T>
QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<Race<T>> race) {
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            value.emplace(co_await std::move(task));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (race->done.isDone()) co_return; // too late: the caller has moved on
    race->limit.stop();
    race->value = std::move(value);
    race->error = error;
    race->done.complete();
}

QString limitText(const QString &what, int limitMs);
} // namespace tasktimelimit_detail

template <class T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, int limitMs, QString what) {
    using namespace tasktimelimit_detail;
    auto race = std::make_shared<Race<T>>();
    race->limit.setSingleShot(true);
    Race<T> *raw = race.get();
    QObject::connect(&race->limit, &Timer::timeout, &race->done, [raw, limitMs, what] {
        if (raw->done.isDone()) return;
        raw->error = std::make_exception_ptr(ConnectError(ConnectCode::deadlineExceeded, limitText(what, limitMs)));
        raw->done.complete();
    });
    race->limit.start(limitMs);
    detach(run<T>(std::move(task), race));
    co_await race->done.wait();
    if (race->error) std::rethrow_exception(race->error);
    if constexpr (!std::is_void_v<T>) co_return std::move(*race->value);
}

// Limits used where nothing more specific is asked for.
inline constexpr int kDefaultCallLimitMs = 10'000;
