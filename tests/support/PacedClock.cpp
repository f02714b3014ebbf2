#include "tests/support/PacedClock.h"

#include "tests/support/Polling.h"
#include "tests/support/TimeScale.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <algorithm>

PacedClock::PacedClock() : FakeClock(QDateTime::currentMSecsSinceEpoch()) {
    real_.start();
    // Fires wherever the event loop runs (a poll, an awaited task, a dialog's loop).
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_, &QTimer::timeout, [this] { follow(); });
}

PacedClock::~PacedClock() { wake_.stop(); }

qint64 PacedClock::elapsedMs() const {
    const qint64 driven = FakeClock::elapsedMs();
    // Rounded up, and the timers fire once the rounded-down time reaches
    // them: a timer started in the middle of a millisecond is never due
    // earlier than on a real clock.
    const qint64 real = (real_.nsecsElapsed() + 999'999) / 1'000'000 + skipped_;
    return following_ ? driven : std::max(driven, real);
}

qint64 PacedClock::nowMs() const { return FakeClock::nowMs() + (elapsedMs() - FakeClock::elapsedMs()); }

void PacedClock::schedule(Timer *timer, qint64 dueElapsedMs) {
    FakeClock::schedule(timer, dueElapsedMs);
    wakeForNextDue();
}

void PacedClock::cancel(Timer *timer) {
    FakeClock::cancel(timer);
    wakeForNextDue();
}

void PacedClock::wakeForNextDue() {
    // While following, it wakes once done.
    if (following_) return;
    const qint64 due = nextDueMs();
    if (due < 0) {
        wake_.stop();
        return;
    }
    const qint64 now = std::max(FakeClock::elapsedMs(), real_.elapsed() + skipped_);
    const auto in = int(std::clamp<qint64>(due - now, 0, 24 * 3600 * 1000));
    // A later timer keeps the wake that comes first.
    if (wake_.isActive() && wake_.remainingTime() <= in) return;
    wake_.start(in);
}

void PacedClock::follow() {
    // advance() runs the event loop, in which the wake may come again.
    if (following_) return;
    following_ = true;
    const qint64 target = real_.elapsed() + skipped_;
    const qint64 driven = FakeClock::elapsedMs();
    if (target > driven) advance(target - driven);
    following_ = false;
    wakeForNextDue();
}

void PacedClock::skip(qint64 ms) {
    awaitAnsweredPings();
    skipped_ += ms;
    follow();
}

bool PacedClock::skipUntil(const std::function<bool()> &done, qint64 limitMs, qint64 stepMs) {
    // On a busy machine real time keeps passing the next timer, and a step is
    // then 1 ms for a poll's 30: a limit that never holds would take thirty
    // times its length (a 30-s limit, the run's whole time). Real time bounds
    // the wait too, as long as the limit but never under a minute.
    const QDeadlineTimer realLimit(scaledMs(int(std::clamp<qint64>(limitMs, 60'000, 3'600'000))));
    for (qint64 moved = 0; moved < limitMs && !realLimit.hasExpired();) {
        if (pollUntil(done, 30)) return true;
        const qint64 due = nextDueMs() - elapsedMs();
        const qint64 step = std::clamp<qint64>(due, 1, stepMs);
        skip(step);
        moved += step;
    }
    return pollUntil(done, 30);
}
