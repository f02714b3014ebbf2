/*
 * Keeps scheduled timers sorted by due time, and lets advance() walk them up to a target time,
 * firing each one on the way.
 */
#include "tests/support/FakeClock.h"

#include <QCoreApplication>

FakeClock::FakeClock(qint64 startWallMs) : wallStart_(startWallMs) { Clock::install(this); }

FakeClock::~FakeClock() {
    // Timers still scheduled stop being driven; they simply never fire.
    auto pending = due_;
    for (auto &[key, timer] : pending) timer->stop();
    Clock::install(nullptr);
}

void FakeClock::schedule(Timer *timer, qint64 dueElapsedMs) {
    cancel(timer);
    due_.emplace(std::make_pair(dueElapsedMs, seq_++), timer);
}

void FakeClock::cancel(Timer *timer) {
    for (auto it = due_.begin(); it != due_.end(); ++it) {
        if (it->second == timer) {
            due_.erase(it);
            return;
        }
    }
}

void FakeClock::advance(qint64 ms) {
    const qint64 target = elapsed_ + ms;
    QCoreApplication::processEvents();
    while (!due_.empty() && due_.begin()->first.first <= target) {
        auto it = due_.begin();
        Timer *timer = it->second;
        // A timer due in the past must not turn the clock back: at elapsed 50, one due at 20 fires
        // with elapsed_ still 50.
        elapsed_ = std::max(elapsed_, it->first.first);
        // Erased before it fires, so that the timer can be scheduled again from its own callback.
        due_.erase(it);
        fire(timer);
        QCoreApplication::processEvents();
    }
    elapsed_ = target;
    QCoreApplication::processEvents();
}
