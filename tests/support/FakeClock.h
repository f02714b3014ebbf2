#pragma once

#include "core/utils/Clock.h"

#include <map>
#include <utility>

// A clock that only moves in advance(). Timers due on the way fire in order,
// with the event loop run between them so awaiting coroutines continue.
// Installed for the life of the object.
class FakeClock : public Clock {
public:
    explicit FakeClock(qint64 startWallMs = 1'700'000'000'000);
    ~FakeClock() override;

    qint64 nowMs() const override { return wallStart_ + elapsed_; }
    qint64 elapsedMs() const override { return elapsed_; }

    void advance(qint64 ms);
    int pendingTimers() const { return int(due_.size()); }
    // When the earliest scheduled timer is due (elapsed ms), or -1 when none is.
    qint64 nextDueMs() const { return due_.empty() ? -1 : due_.begin()->first.first; }

protected:
    bool drivesTimers() const override { return true; }
    void schedule(Timer *timer, qint64 dueElapsedMs) override;
    void cancel(Timer *timer) override;

private:
    qint64 wallStart_;
    qint64 elapsed_ = 0;
    quint64 seq_ = 0;
    // (due, order of scheduling) -> timer
    std::map<std::pair<qint64, quint64>, Timer *> due_;
};
