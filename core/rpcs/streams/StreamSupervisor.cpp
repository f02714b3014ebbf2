/*
 * Keeps one stream subscription open and reopens it after a growing, randomised delay.
 * connectStream opens it and starts the watchdog; an error, a close by the server or too long a
 * silence ends in scheduleReconnect, which drops the stream and arms the timer that calls
 * connectStream again. attempts_ ties these together: each scheduled reconnect raises it,
 * settleAttempts clears it and backoffFor turns it into a delay. Once disposed_ is set, start
 * throws and the stream callbacks do nothing.
 */
#include "core/rpcs/streams/StreamSupervisor.h"

#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Clock.h"
#include "core/utils/Instance.h"

#include <array>
#include <cmath>
#include <random>

namespace {
constexpr std::array<qint64, 7> kBackoffMs = {100, 250, 500, 1'000, 2'000, 5'000, 10'000};

// One generator for every supervisor, seeded by the system on first use.
std::mt19937_64 &sharedRandom() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
} // namespace

StreamSupervisorBase::StreamSupervisorBase(std::shared_ptr<Logger> log, std::function<void()> onTransportDeath,
                                           QString name, QObject *parent)
    : QObject(parent), isTransportError([](const std::exception_ptr &e) { return defaultIsTransportError(e); }),
      now([] { return Clock::instance().nowMs(); }), log_(std::move(log)),
      onTransportDeath_(std::move(onTransportDeath)), name_(std::move(name)) {}

StreamSupervisorBase::~StreamSupervisorBase() {
    // Set before the cancel, so a callback set off by it returns at once.
    disposed_ = true;
    cancelSubscription();
}

QString StreamSupervisorBase::failureKindName(FailureKind kind) {
    return kind == FailureKind::transport ? QStringLiteral("transport") : QStringLiteral("stream");
}

qint64 StreamSupervisorBase::backoffFor(qint64 attempts) {
    // Table entries are milliseconds, the result microseconds. Attempt 0 gives 100,000, spread by
    // a factor from 0.8 to 1.2 into 80,000 to 120,000; attempt 6 and later stay at the last entry,
    // 8 to 12 seconds.
    const qint64 base = kBackoffMs[size_t(std::clamp<qint64>(attempts, 0, qint64(kBackoffMs.size()) - 1))] * 1000;
    const double r = std::generate_canonical<double, 53>(sharedRandom());
    return std::llround(double(base) * (r * 0.4 + 0.8));
}

void StreamSupervisorBase::start() {
    // dispose clears started_, so this check is what prevents a restart.
    if (disposed_) throw StateError((name_ + QStringLiteral(": StreamSupervisor.start after dispose")).toStdString());
    if (started_) return;
    started_ = true;
    connectStream();
}

void StreamSupervisorBase::cancelSubscription() {
    // The member is emptied before the cancel, so a nested call finds null and does not cancel
    // twice.
    if (auto s = std::exchange(subscription_, nullptr)) s->cancel();
}

void StreamSupervisorBase::connectStream() {
    if (disposed_) return;
    cancelSubscription();
    if (reconnectTimer_) reconnectTimer_->stop();
    // The first warning comes with attempts_ at 6 and reads "attempt 7".
    if (attempts_ > 5 && !waitingForDaemon_)
        log_->w(name_ + QStringLiteral(": subscribing (attempt %1)").arg(attempts_ + 1));
    std::shared_ptr<StreamSubscription> subscription;
    try {
        subscription = subscribeAndListen();
    } catch (...) {
        const auto error = std::current_exception();
        log_->w(name_ + QStringLiteral(": subscribe threw synchronously: ") + errorText(error));
        setHealthy(false);
        scheduleReconnect(classify(error), error);
        return;
    }
    // A stream that failed while being opened has already scheduled the next attempt.
    if (disposed_ || (reconnectTimer_ && reconnectTimer_->isActive())) {
        // This subscription was not yet in subscription_, so the cancel in scheduleReconnect could
        // not reach it.
        subscription->cancel();
        return;
    }
    subscription_ = subscription;
    // Opening counts as activity, so a stream that never sends a frame is still timed from here.
    lastFrameAt_ = now();
    subscribedAt_ = *lastFrameAt_;
    framed_ = false;
    startWatchdog();
}

// Also called when a stream fails or ends, so one that had a frame and then stayed quiet for long
// enough still clears the count.
void StreamSupervisorBase::settleAttempts() {
    // A frame alone does not: a stream that fails right after each first frame
    // would otherwise be reopened ten times a second.
    if (framed_ && now() - subscribedAt_ >= stableAfterMs) attempts_ = 0;
}

void StreamSupervisorBase::frameArrived(const std::function<void()> &deliver) {
    if (disposed_) return;
    framed_ = true;
    settleAttempts();
    lastFrameAt_ = now();
    // Health is raised before delivery, so the handler already sees a healthy stream, and a
    // handler that throws does not lower it.
    setHealthy(true);
    try {
        deliver();
    } catch (...) {
        // No stack trace is kept with a C++ exception; the text says what failed.
        log_->e(name_ + QStringLiteral(": onEvent threw: ") + errorText(std::current_exception()) + QLatin1Char('\n'));
    }
}

void StreamSupervisorBase::streamFailed(std::exception_ptr error) {
    if (disposed_) return;
    // Must come before scheduleReconnect, which takes the delay from attempts_.
    settleAttempts();
    const FailureKind kind = classify(error);
    // Nothing went out to a port that is not our daemon's: supervision says why, once.
    waitingForDaemon_ = DaemonAdmission::isRefusal(error);
    if (!waitingForDaemon_ && !(attempts_ <= 5 && isExpectedBootError(error))) {
        log_->w(name_ + QStringLiteral(": stream error (") + failureKindName(kind) + QStringLiteral("): ") +
                errorText(error));
    }
    setHealthy(false);
    scheduleReconnect(kind, error);
}

void StreamSupervisorBase::streamEnded() {
    if (disposed_) return;
    settleAttempts();
    log_->i(name_ + QStringLiteral(": stream closed by server, reconnecting"));
    setHealthy(false);
    // A close by the server is of the stream kind, so onTransportDeath_ is not called for it.
    scheduleReconnect(FailureKind::stream, nullptr);
}

void StreamSupervisorBase::startWatchdog() {
    if (!watchdogTimer_) {
        watchdogTimer_ = new Timer(this);
        connect(watchdogTimer_, &Timer::timeout, this, &StreamSupervisorBase::watchdogTick);
    }
    watchdogTimer_->stop();
    // Reset at each opening; otherwise the wait before a reconnect would look like a suspension at
    // the first tick.
    lastTick_ = now();
    watchdogTimer_->start(watchdogTickMs);
}

void StreamSupervisorBase::watchdogTick() {
    const qint64 t = now();
    const qint64 gap = t - lastTick_;
    lastTick_ = t;
    if (!lastFrameAt_) return;
    // A gap of more than two ticks means the process (or its event loop) was
    // suspended: the silence is not the stream's.
    if (gap > 2 * watchdogTickMs) return;
    // After a suspension lastFrameAt_ keeps its old value, so the stream has until the next
    // regular tick to send a frame before the whole silence counts.
    if (t - *lastFrameAt_ <= staleAfterMs) return;
    log_->w(name_ + QStringLiteral(": no frame in %1s, declaring dead").arg(staleAfterMs / 1000));
    settleAttempts();
    setHealthy(false);
    scheduleReconnect(FailureKind::transport, nullptr);
}

void StreamSupervisorBase::scheduleReconnect(FailureKind kind, std::exception_ptr error) {
    // No stream is open during the wait, so its silence must not be timed.
    if (watchdogTimer_) watchdogTimer_->stop();
    cancelSubscription();
    if (disposed_) return;
    if (kind == FailureKind::transport && onTransportDeath_) {
        try {
            onTransportDeath_();
        } catch (...) {
            log_->e(name_ + QStringLiteral(": onTransportDeath threw: ") + errorText(std::current_exception()));
        }
    }
    // A rejected token is dropped and the stream reopened without delay. A second rejection in a
    // row waits its backoff and clears the flag, which keeps rejections from causing a tight loop.
    const bool immediate = error && LocalAuth::isTokenRejected(error) && !tokenRetried_;
    tokenRetried_ = immediate;
    if (immediate) LocalAuth::invalidate();
    // Read before the increment, so the first failure uses the first table entry; an immediate
    // retry raises the count too.
    const qint64 delayUs = immediate ? 0 : backoffFor(attempts_);
    ++attempts_;
    if (!reconnectTimer_) {
        reconnectTimer_ = new Timer(this);
        reconnectTimer_->setSingleShot(true);
        connect(reconnectTimer_, &Timer::timeout, this, &StreamSupervisorBase::connectStream);
    }
    // Rounds microseconds to the nearest millisecond: 80,600 becomes 81.
    reconnectTimer_->start(int((delayUs + 500) / 1000));
    emit streamLost();
}

void StreamSupervisorBase::setHealthy(bool value) {
    if (value == healthy_) return;
    healthy_ = value;
    // healthy_ changes at once but the signal waits for the event loop, so listeners never run
    // inside the stream callback that caused it. A quick change and back sends both values in
    // order.
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            if (!healthClosed_) emit healthChanged(value);
        },
        Qt::QueuedConnection);
}

StreamSupervisorBase::FailureKind StreamSupervisorBase::classify(const std::exception_ptr &error) const {
    return isTransportError(error) ? FailureKind::transport : FailureKind::stream;
}

QCoro::Task<void> StreamSupervisorBase::dispose() {
    disposed_ = true;
    started_ = false;
    if (watchdogTimer_) watchdogTimer_->stop();
    if (reconnectTimer_) reconnectTimer_->stop();
    cancelSubscription();
    // Silences health signals that are still queued at this point.
    healthClosed_ = true;
    co_return;
}
