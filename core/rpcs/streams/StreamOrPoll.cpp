/*
 * Switches one daemon state between a stream and a chain of polls. Health changes from the
 * supervisor start and stop the chain, and each poll arms the timer for the next one while
 * polling_ holds. setSupervisor has to run before start, which uses the pointer unchecked.
 */
#include "core/rpcs/streams/StreamOrPoll.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"

StreamOrPollBase::StreamOrPollBase(std::function<int()> nextPollIntervalMs, QString name, std::shared_ptr<Logger> log)
    : nextPollIntervalMs_(std::move(nextPollIntervalMs)), name_(std::move(name)), log_(std::move(log)),
      pollTimer_(new Timer(this)) {
    pollTimer_->setSingleShot(true);
    connect(pollTimer_, &Timer::timeout, this, [this] { detach(poll()); });
}

void StreamOrPollBase::setSupervisor(StreamSupervisorBase *supervisor) { supervisor_ = supervisor; }

void StreamOrPollBase::start() {
    healthSubscription_ = connect(supervisor_, &StreamSupervisorBase::healthChanged, this, [this](bool healthy) {
        if (healthy) {
            stopPoll();
        } else {
            startPoll();
        }
    });
    // The signal comes only on a change of health, so polling is started here without waiting for
    // one.
    startPoll();
    supervisor_->start();
}

void StreamOrPollBase::startPoll() {
    if (polling_) return;
    polling_ = true;
    detach(poll());
}

void StreamOrPollBase::stopPoll() {
    // A fetch already running is not cancelled; it finds polling_ false when it ends and arms no
    // timer.
    polling_ = false;
    pollTimer_->stop();
}

void StreamOrPollBase::runHandler(const std::function<void()> &apply) {
    try {
        apply();
    } catch (...) {
        log_->e(name_ + QStringLiteral(": poll handler threw: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> StreamOrPollBase::poll() {
    // If the stream drops again during an older fetch, the new poll returns here and the older one
    // carries the chain on.
    if (inFlight_) co_return;
    inFlight_ = true;
    const qint64 t0 = Clock::instance().elapsedMs();
    QPointer<StreamOrPollBase> self(this);
    Outcome outcome = co_await fetchOnce();
    if (!self) co_return;
    std::function<void()> apply;
    // healthChanged is queued, so the stream can be healthy while polling_ is still true; the
    // direct check keeps an older poll result from replacing a frame.
    if (!streaming()) apply = outcome.apply;
    // Applied before the next poll is timed: the applied state may change the interval.
    std::exception_ptr handlerError;
    if (apply) {
        try {
            apply();
        } catch (...) {
            handlerError = std::current_exception();
        }
    }
    if (!self) co_return;
    inFlight_ = false;
    if (polling_) {
        // Counted from the start of the poll: with an interval of 1000 ms, a fetch of 300 ms
        // leaves 700, and one of 1200 leaves -200, which becomes 0.
        const qint64 delay = nextPollIntervalMs_() - (Clock::instance().elapsedMs() - t0);
        pollTimer_->stop();
        pollTimer_->start(int(std::max<qint64>(delay, 0)));
    }
    // Rethrown only to be logged, after the timer is armed, so a throwing handler does not end the
    // polling.
    if (handlerError) runHandler([&] { std::rethrow_exception(handlerError); });
}

QCoro::Task<void> StreamOrPollBase::refresh() {
    const qint64 seen = frameCount_;
    QPointer<StreamOrPollBase> self(this);
    Outcome outcome = co_await fetchOnce();
    if (!self) co_return;
    if (!outcome.ok) {
        if (!streaming()) outcome.apply();
        co_return;
    }
    // A data frame during the fetch already brought newer state.
    if (frameCount_ == seen) outcome.apply();
}

QCoro::Task<void> StreamOrPollBase::dispose() {
    stopPoll();
    // Disconnected before the supervisor is disposed, so a late health change cannot start polling
    // again.
    disconnect(healthSubscription_);
    if (supervisor_) co_await supervisor_->dispose();
}
