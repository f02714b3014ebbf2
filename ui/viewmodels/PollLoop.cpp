#include "ui/viewmodels/PollLoop.h"

#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QPointer>

PollLoop::PollLoop(Call call, Options options, QObject *parent)
    : QObject(parent), call_(std::move(call)), options_(std::move(options)), period_(new Timer(this)),
      limit_(new Timer(this)) {
    period_->setInterval(options_.periodMs);
    connect(period_, &Timer::timeout, this, &PollLoop::pollNow);
    limit_->setSingleShot(true);
    connect(limit_, &Timer::timeout, this, [this] {
        end(attempt_, options_.failurePrefix + noAnswerWithin(options_.timeLimitMs));
    });
}

void PollLoop::start() {
    if (!stopped_) return;
    stopped_ = false;
    period_->start();
    pollNow();
}

void PollLoop::stop() {
    stopped_ = true;
    period_->stop();
    limit_->stop();
    ++attempt_; // whatever is still out answers no one
}

void PollLoop::pollNow() {
    if (stopped_) return;
    if (out_) {
        ++skipped_;
        return;
    }
    out_ = true;
    ++started_;
    limit_->start(options_.timeLimitMs);
    detach(run(++attempt_));
}

QCoro::Task<void> PollLoop::run(quint64 attempt) {
    QPointer<PollLoop> self(this);
    const Call call = call_; // this frame's copy: the loop may go while the call runs
    std::optional<QString> error;
    try {
        // The daemon calls it sends at once are dropped at the same limit.
        co_await withUnaryTimeLimit(self->options_.timeLimitMs, call);
    } catch (...) {
        error = VeskActionErrors::describe(std::current_exception());
    }
    if (!self) co_return;
    self->out_ = false;
    if (error) error = self->options_.failurePrefix + *error;
    self->end(attempt, error);
}

void PollLoop::end(quint64 attempt, std::optional<QString> error) {
    // A call that timed out, or one of a stopped loop, reports nothing.
    if (attempt != attempt_ || stopped_) return;
    ++attempt_;
    limit_->stop();
    error_ = std::move(error);
    emit finished();
}
