#pragma once

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <qcoro/qcorotask.h>

// Runs the event loop until task ends and gives its result or rethrows its
// failure. QCoro 0.8's waitFor never returns when the task throws, so tests
// use this instead. A task still running after timeoutMs of real time fails
// the call (its frame keeps only heap state, so it may end later harmlessly).
namespace awaittask_detail {
template <class T>
struct State {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template <class T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            state->result.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop) state->loop->quit();
}
} // namespace awaittask_detail

template <class T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 30'000) {
    auto state = std::make_shared<awaittask_detail::State<T>>();
    auto driver = awaittask_detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) throw std::runtime_error("awaitTask: the task did not end in time");
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->result);
}
