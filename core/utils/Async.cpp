#include "core/utils/Async.h"

#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/SignalOrDestroyed.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {
using ErrorHandler = std::function<void(std::exception_ptr)>;

QCoro::Task<void> detached(QCoro::Task<void> task, ErrorHandler onError) {
    try {
        co_await std::move(task);
    } catch (...) {
        try {
            onError(std::current_exception());
        } catch (...) {
            Logger::fromLocator()->w(QStringLiteral("a detached task's error handler failed"),
                                     LogError(std::current_exception()));
        }
    }
}

ErrorHandler logAs(QString name) {
    return [name = std::move(name)](std::exception_ptr error) {
        Logger::fromLocator()->w(name + QStringLiteral(": background task failed"), LogError(error));
    };
}

// "Class::function (File.cpp:12)" out of the compiler's full signature and path.
QString nameOf(const std::source_location &where) {
    QString function = QString::fromUtf8(where.function_name());
    if (const qsizetype paren = function.indexOf(QLatin1Char('(')); paren >= 0) function.truncate(paren);
    if (const qsizetype blank = function.lastIndexOf(QLatin1Char(' ')); blank >= 0) function.remove(0, blank + 1);
    function.remove(QStringLiteral("{anonymous}::"));
    QString file = QString::fromUtf8(where.file_name());
    file.remove(0, file.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("%1 (%2:%3)").arg(function, file).arg(where.line());
}
} // namespace

void detach(QCoro::Task<void> task, ErrorHandler onError, std::source_location where) {
    // The wrapper catches everything, so dropping its Task is safe: QCoro lets
    // an un-awaited coroutine run to its end and frees it there. The task's
    // name is made only when it fails: the polls of the idle program detach
    // tasks every second, and naming each cost more than the rest of a poll.
    if (!onError)
        onError = [where](std::exception_ptr error) {
            Logger::fromLocator()->w(nameOf(where) + QStringLiteral(": background task failed"), LogError(error));
        };
    detached(std::move(task), std::move(onError));
}

void detach(QCoro::Task<void> task, QString name) { detached(std::move(task), logAs(std::move(name))); }

namespace {
struct BoundedWait {
    Completion done;
    bool ended = false;
};

QCoro::Task<void> runBounded(QCoro::Task<void> task, std::weak_ptr<BoundedWait> weak) {
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    const auto wait = weak.lock();
    if (!wait || wait->done.isDone()) co_return;
    wait->ended = true;
    wait->done.complete(error);
}
} // namespace

QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, int ms) {
    auto wait = std::make_shared<BoundedWait>();
    detach(runBounded(std::move(task), wait));
    if (!wait->done.isDone()) {
        std::weak_ptr<BoundedWait> weak = wait;
        // The timer is a child of the completion, so it goes with this wait.
        Timer::singleShot(ms, &wait->done, [weak] {
            if (const auto w = weak.lock()) w->done.complete();
        });
    }
    co_await wait->done.wait();
    co_return wait->ended;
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
        // Also ends when the completion goes unfinished (its owner was
        // destroyed): a waiter left suspended would keep everything its frame
        // holds alive for good.
        co_await signalOrDestroyed(this, &Completion::finished);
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
