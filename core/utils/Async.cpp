#include "core/utils/Async.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {
QCoro::Task<void> detached(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onError) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (onError) onError(std::current_exception());
    }
}
} // namespace

void detach(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onError) {
    // The wrapper catches everything, so dropping its Task is safe: QCoro lets
    // an un-awaited coroutine run to its end and frees it there.
    detached(std::move(task), std::move(onError));
}

QCoro::Task<void> yieldToEventLoop() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

void Completion::complete(std::exception_ptr error) {
    if (done_) return;
    done_ = true;
    error_ = error;
    emit finished();
}

QCoro::Task<void> Completion::wait() {
    if (!done_) {
        QPointer<Completion> self(this);
        co_await qCoro(this, &Completion::finished);
        if (!self) co_return;
    }
    if (error_) std::rethrow_exception(error_);
}

QCoro::Task<void> SerialQueue::run(Job job) {
    auto done = std::make_shared<Completion>();
    pending_.push_back({std::move(job), done});
    pump();
    co_await done->wait();
}

void SerialQueue::pump() {
    if (pumping_) return;
    QPointer<SerialQueue> self(this);
    pumping_ = true;
    while (!running_ && !pending_.empty()) {
        running_ = true;
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        detach(runOne(std::move(p)));
        if (!self) return;
    }
    pumping_ = false;
}

QCoro::Task<void> SerialQueue::runOne(Pending p) {
    QPointer<SerialQueue> self(this);
    std::exception_ptr error;
    try {
        co_await p.job();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        self->running_ = false;
    }
    p.done->complete(error);
    if (self) self->pump();
}
