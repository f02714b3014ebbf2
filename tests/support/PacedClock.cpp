#include "tests/support/PacedClock.h"

#include "tests/support/Polling.h"

#include <QDateTime>
#include <algorithm>

PacedClock::PacedClock() : FakeClock(QDateTime::currentMSecsSinceEpoch()) {
    real_.start();
    // Every few milliseconds of the event loop, wherever it runs (a poll, an
    // awaited task, a dialog's loop).
    ticker_.setInterval(5);
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { follow(); });
    ticker_.start();
}

PacedClock::~PacedClock() { ticker_.stop(); }

qint64 PacedClock::elapsedMs() const {
    const qint64 driven = FakeClock::elapsedMs();
    return following_ ? driven : std::max(driven, real_.elapsed() + skipped_);
}

qint64 PacedClock::nowMs() const { return FakeClock::nowMs() + (elapsedMs() - FakeClock::elapsedMs()); }

void PacedClock::follow() {
    // advance() runs the event loop, in which the ticker fires again.
    if (following_) return;
    following_ = true;
    const qint64 target = real_.elapsed() + skipped_;
    const qint64 driven = FakeClock::elapsedMs();
    if (target > driven) advance(target - driven);
    following_ = false;
}

void PacedClock::skip(qint64 ms) {
    awaitAnsweredPings();
    skipped_ += ms;
    follow();
}

bool PacedClock::skipUntil(const std::function<bool()> &done, qint64 limitMs, qint64 stepMs) {
    for (qint64 moved = 0; moved < limitMs;) {
        if (pollUntil(done, 30)) return true;
        const qint64 due = nextDueMs() - elapsedMs();
        const qint64 step = std::clamp<qint64>(due, 1, stepMs);
        skip(step);
        moved += step;
    }
    return pollUntil(done, 30);
}
