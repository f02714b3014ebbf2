#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>

#include <QString>
#include <qcoro/qcorotask.h>

// Helpers for the coroutine style used across the program. Everything runs on
// the event loop; after any co_await the owning object may be gone, so
// coroutines that touch `this` after an await hold a QPointer or are owned by
// the object.

// Runs a task without waiting for it. A failure goes to onError; without one
// it is logged as a warning that names the task (by default the function
// and line that started it), so no failure goes unseen.
void detach(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onError = {},
            std::source_location where = std::source_location::current());
void detach(QCoro::Task<void> task, QString name);

// Awaits task for at most ms on the installed clock: true when it ended in
// time (its failure is rethrown), false when it still runs. A task still
// running goes on by itself; its later failure is dropped.
QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, int ms);

// Resumes on a later turn of the event loop, so that work queued with it starts
// only after the caller's synchronous code has finished.
QCoro::Task<void> yieldToEventLoop();

// A one-shot event that any number of coroutines can await. Carries an
// optional failure, rethrown to every waiter.
class Completion : public QObject {
    Q_OBJECT
public:
    explicit Completion(QObject *parent = nullptr) : QObject(parent) {}

    bool isDone() const { return done_; }
    void complete(std::exception_ptr error = nullptr);
    // Returns once complete (rethrowing its failure), or once the completion
    // is destroyed unfinished: a waiter that needs to know checks its own
    // guards after the wait.
    QCoro::Task<void> wait();

signals:
    void finished();

private:
    bool done_ = false;
    std::exception_ptr error_;
};

// Runs queued jobs one at a time in call order. A job starts when the previous
// one has ended, successfully or not; each caller gets its own job's result.
class SerialQueue : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QCoro::Task<void>()>;

    explicit SerialQueue(QObject *parent = nullptr) : QObject(parent) {}

    QCoro::Task<void> run(Job job);
    bool isIdle() const { return !running_ && pending_.empty(); }

private:
    struct Pending {
        Job job;
        std::shared_ptr<Completion> done;
    };
    void pump();
    QCoro::Task<void> runOne(Pending p);

    std::deque<Pending> pending_;
    bool running_ = false;
    // Set while pump() starts jobs, so a job that ends synchronously hands the
    // next one back to that loop instead of nesting a call per queued job.
    bool pumping_ = false;
};
