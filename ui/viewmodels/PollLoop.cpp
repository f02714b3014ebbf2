#include "ui/viewmodels/PollLoop.h"

#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QPointer>

PollLoop::PollLoop(Call call, Options options, QObject *parent)
    : PollLoop(NumberedCall([call = std::move(call)](quint64) { return call(); }), std::move(options), parent) {}

PollLoop::PollLoop(NumberedCall call, Options options, QObject *parent)
    : QObject(parent), call_(std::move(call)), options_(std::move(options)), period_(new Timer(this)),
      limit_(new Timer(this)) {
    period_->setInterval(options_.periodMs);
    connect(period_, &Timer::timeout, this, &PollLoop::pollNow);
    limit_->setSingleShot(true);
    connect(limit_, &Timer::timeout, this, [this] {
        const quint64 newest = attempt_;
        end(newest, options_.failurePrefix + noAnswerWithin(options_.timeLimitMs));
        live_.erase(newest); // its late answer counts no more
    });
    // Loaded by hand from the start; the switch only adds the ticks.
    if (options_.mode == Mode::autoRefresh) stopped_ = false;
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
    live_.clear();
}

bool PollLoop::isCurrent(quint64 call) const {
    if (stopped_) return false;
    return options_.mode == Mode::poll ? call == attempt_ : live_.count(call) > 0;
}

void PollLoop::setTicking(bool on) {
    if (on && !stopped_) period_->start();
    else period_->stop();
}

bool PollLoop::isTicking() const { return period_->isActive(); }

void PollLoop::pollNow() {
    if (stopped_) return;
    if (out_ && options_.mode == Mode::poll) {
        ++skipped_;
        return;
    }
    out_ = true;
    ++started_;
    if (options_.timeLimitMs > 0) limit_->start(options_.timeLimitMs);
    ++attempt_;
    if (options_.mode == Mode::autoRefresh) live_.insert(attempt_);
    detach(run(attempt_));
}

QCoro::Task<void> PollLoop::run(quint64 attempt) {
    QPointer<PollLoop> self(this);
    const NumberedCall call = call_; // this frame's copy: the loop may go while the call runs
    const int limitMs = options_.timeLimitMs;
    std::optional<QString> error;
    try {
        // The daemon calls it sends at once are dropped at the same limit.
        if (limitMs > 0) co_await withUnaryTimeLimit(limitMs, [&] { return call(attempt); });
        else co_await call(attempt);
    } catch (...) {
        error = VeskActionErrors::describe(std::current_exception());
    }
    if (!self) co_return;
    // One at a time: this was the call out.
    if (self->options_.mode == Mode::poll) self->out_ = false;
    if (error) error = self->options_.failurePrefix + *error;
    self->end(attempt, error);
}

void PollLoop::end(quint64 attempt, std::optional<QString> error) {
    if (options_.mode == Mode::autoRefresh) {
        // Every call that still counts reports as it ends: the last to end wins.
        if (stopped_ || live_.erase(attempt) == 0) return;
        if (attempt == attempt_) limit_->stop();
        error_ = std::move(error);
        emit finished();
        return;
    }
    // A call that timed out, or one of a stopped loop, reports nothing.
    if (attempt != attempt_ || stopped_) return;
    ++attempt_;
    limit_->stop();
    error_ = std::move(error);
    emit finished();
}
