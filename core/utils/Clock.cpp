#include "core/utils/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>

#include <time.h>

#include <qcoro/qcorosignal.h>

namespace {
Clock *g_installed = nullptr;

Clock &realClock() {
    static Clock real;
    return real;
}

QElapsedTimer &monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

qint64 Clock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
qint64 Clock::elapsedMs() const { return monotonic().elapsed(); }

Clock &Clock::instance() { return g_installed ? *g_installed : realClock(); }
void Clock::install(Clock *clock) { g_installed = clock; }

void Clock::fire(Timer *timer) { timer->onFired(); }

Timer::Timer(QObject *parent) : QObject(parent) {
    qtimer_.setTimerType(Qt::PreciseTimer);
    connect(&qtimer_, &QTimer::timeout, this, &Timer::onFired);
}

Timer::~Timer() { stop(); }

void Timer::start(int ms) {
    intervalMs_ = ms;
    start();
}

void Timer::start() {
    stop();
    active_ = true;
    Clock &c = Clock::instance();
    const bool early = earlyOnWholeSecond_ && singleShot_ && intervalMs_ >= 2000;
    if (c.drivesTimers()) {
        drivenBy_ = &c;
        const qint64 due = c.elapsedMs() + intervalMs_;
        c.schedule(this, early ? due - due % 1000 : due);
    } else if (early) {
        // Qt's very coarse timers fire on whole seconds of the monotonic
        // clock, on the one nearest the interval, and one later when started
        // past the half second; the interval given makes that the last whole
        // second not after the time asked for.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 phaseNs = now.tv_nsec;
        const qint64 seconds = (phaseNs + qint64(intervalMs_) * 1'000'000) / 1'000'000'000;
        const qint64 roundedUp = phaseNs > 500'000'000 ? 1 : 0;
        qtimer_.setTimerType(Qt::VeryCoarseTimer);
        qtimer_.setSingleShot(true);
        qtimer_.start(int((seconds - roundedUp) * 1000));
    } else {
        // A periodic timer of whole seconds (a poll, a watchdog, a refresh)
        // fires on whole seconds of the monotonic clock, within half a second
        // of its time: the periodic timers of all objects then wake the idle
        // process together once a second rather than each at its own moment.
        const bool coarse = !singleShot_ && intervalMs_ >= 1000 && intervalMs_ % 1000 == 0;
        qtimer_.setTimerType(coarse ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
        qtimer_.setSingleShot(singleShot_);
        qtimer_.start(intervalMs_);
    }
}

void Timer::stop() {
    active_ = false;
    qtimer_.stop();
    if (drivenBy_) {
        drivenBy_->cancel(this);
        drivenBy_ = nullptr;
    }
}

void Timer::onFired() {
    if (!active_) return;
    if (singleShot_) {
        active_ = false;
        drivenBy_ = nullptr;
    } else if (drivenBy_) {
        drivenBy_->schedule(this, drivenBy_->elapsedMs() + std::max(intervalMs_, 1));
    }
    emit timeout();
}

void Timer::singleShot(int ms, QObject *context, std::function<void()> fn) {
    auto *t = new Timer(context);
    t->setSingleShot(true);
    QObject::connect(t, &Timer::timeout, t, [t, fn = std::move(fn)]() {
        t->deleteLater();
        fn();
    });
    t->start(ms);
}

QCoro::Task<void> delay(int ms) {
    Timer timer;
    timer.setSingleShot(true);
    timer.start(std::max(ms, 0));
    co_await qCoro(&timer, &Timer::timeout);
}
