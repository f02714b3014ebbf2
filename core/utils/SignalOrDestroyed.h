#pragma once

#include <QCoreApplication>
#include <QObject>
#include <coroutine>
#include <memory>
#include <optional>

#include <qcoro/qcorosignal.h>

// Awaits one emission of `signal` on `obj` and yields its arguments (the one
// argument, a tuple of several, an empty tuple for none), or std::nullopt when
// `obj` is destroyed first or is already gone.
//
// Plain qCoro(obj, signal) never resumes its caller when the object dies first,
// and it drops an emission still queued when the object is deleted: a caller
// awaiting a dialog or menu would then hang for good. Here both outcomes are
// delivered on a later turn of the event loop (as qCoro delivers the signal),
// through the application object, so the caller never runs inside the
// emitter's code or inside a destructor.
template <typename Result>
class SignalOrDestroyedAwaiter {
public:
    template <typename T, typename FuncPtr>
    SignalOrDestroyedAwaiter(T *obj, FuncPtr signal) : state_(std::make_shared<State>()) {
        QObject *context = QCoreApplication::instance();
        if (!obj || !context) {
            state_->done = true;
            return;
        }
        std::weak_ptr<State> weak = state_;
        state_->fired = QObject::connect(
            obj, signal, context,
            [weak](auto &&...args) {
                if (auto s = weak.lock()) s->finish(Result(std::in_place, std::forward<decltype(args)>(args)...));
            },
            Qt::QueuedConnection);
        state_->gone = QObject::connect(
            obj, &QObject::destroyed, context,
            [weak] {
                if (auto s = weak.lock()) s->finish(Result());
            },
            Qt::QueuedConnection);
    }
    SignalOrDestroyedAwaiter(SignalOrDestroyedAwaiter &&) noexcept = default;
    SignalOrDestroyedAwaiter(const SignalOrDestroyedAwaiter &) = delete;
    SignalOrDestroyedAwaiter &operator=(const SignalOrDestroyedAwaiter &) = delete;
    ~SignalOrDestroyedAwaiter() {
        if (state_) state_->disconnect();
    }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    Result await_resume() { return std::move(state_->result); }

private:
    struct State {
        Result result;
        bool done = false;
        std::coroutine_handle<> waiter;
        QMetaObject::Connection fired;
        QMetaObject::Connection gone;

        void disconnect() {
            QObject::disconnect(fired);
            QObject::disconnect(gone);
        }
        void finish(Result value) {
            if (done) return;
            done = true;
            result = std::move(value);
            disconnect();
            // The caller may free the awaiter (and drop its hold on this state)
            // while it runs; the slot's own lock keeps the state alive.
            if (auto w = std::exchange(waiter, {})) w.resume();
        }
    };
    std::shared_ptr<State> state_;
};

template <typename T, typename FuncPtr>
auto signalOrDestroyed(T *obj, FuncPtr signal) {
    using Result = typename QCoro::detail::QCoroSignal<T, FuncPtr>::result_type;
    return SignalOrDestroyedAwaiter<Result>(obj, signal);
}
