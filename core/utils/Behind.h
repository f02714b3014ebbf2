#pragma once

#include "core/utils/Async.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Work that must not hold the event loop (a disk wait, decoding a large
// answer) runs on a pool thread; the caller resumes on its own thread in a
// later turn, with the result or the work's exception. The work uses only
// what it holds: no QObject of the caller's thread. What may run on which
// pool is written in docs/architecture.md ("One thread, the event loop").
//
// Name the work before awaiting it (`const auto work = [x] {...}; co_await
// Behind::run(work);`): GCC 12 destroys a closure with captures that is built
// inside a co_await expression twice, so a captured QUrl or QString is freed
// while others still share it.
namespace Behind {

// The program's own background thread, for its listings and settings
// writes: one thread that, once made, stays, since a thread made later could
// fail with no descriptor left (a new thread's event dispatcher needs one) and
// its work would then never run. Jobs wait behind each other there, so each is
// short, and none waits behind (or holds up) Qt's application pool, which
// painting uses. The pool goes with the application object, waiting for its
// work; without one, Qt's pool.
QThreadPool *pool();

// On Qt's application pool, whose threads end when they have been idle for a
// while, so that a quiet program keeps none awake, and which waits for its
// work before the application object goes; or on the pool given.
template <class Work>
auto run(Work work, QThreadPool *on = QThreadPool::globalInstance()) -> QCoro::Task<std::invoke_result_t<Work &>> {
    using Result = std::invoke_result_t<Work &>;
    struct Outcome {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
        std::exception_ptr error;
    };
    auto done = std::make_shared<Completion>();
    auto outcome = std::make_shared<Outcome>();
    // The pool thread never holds the completion: a QObject ends on its own
    // thread, and the caller's wait may be over before this thread lets go.
    on->start([wake = QPointer<Completion>(done.get()), outcome, work = std::move(work)]() mutable {
        {
            // What the work holds, and the pool's share of the outcome, go
            // here, before the caller is woken.
            auto held = std::move(work);
            auto result = std::move(outcome);
            try {
                if constexpr (std::is_void_v<Result>) {
                    held();
                } else {
                    result->value.emplace(held());
                }
            } catch (...) {
                result->error = std::current_exception();
            }
        }
        // The completion belongs to the caller's thread: it is finished there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [wake]() {
                if (wake) wake->complete();
            },
            Qt::QueuedConnection);
    });
    co_await done->wait();
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<Result>) co_return std::move(*outcome->value);
}

// Lets go of a value on a pool thread: the last owner of a list of thousands
// of records frees as many strings, which takes a good part of a frame.
template <class Value>
void release(Value value, QThreadPool *on = QThreadPool::globalInstance()) {
    on->start([value = std::move(value)]() mutable { Value().swap(value); });
}

} // namespace Behind
