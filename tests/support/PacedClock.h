#pragma once

#include "tests/support/FakeClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// A fake clock that keeps pace with real time, so that a whole program with
// its daemons runs on it as on the real clock (stream heartbeats, call time
// limits and PINGs keep their meaning), and that can be moved ahead: a wait
// that a page or the program fixes (a 2 s restart, a 1 s poll, a stream's
// backoff) then costs the test nothing. Starts at the real wall time, so
// times the daemon reports read as they would. Installed for its life.
//
// Between skips the event loop wakes it only when one of its timers is due,
// as a real clock's timers wake it: a turn of the loop in which no timer of
// the program is due (a click and the paint that shows it, timed) holds only
// what the program does in it, not a run of the loop that the clock started
// to look for due timers. The due timers fire in order with the event loop
// run between them, as before a skip.
class PacedClock : public FakeClock {
public:
    PacedClock();
    ~PacedClock() override;

    // Moves the clock ms ahead of real time at once, firing the timers due on
    // the way with the event loop run between them. Every HTTP/2 PING sent is
    // answered first, so the jump does not time one out.
    void skip(qint64 ms);
    // Skips in steps of at most stepMs, letting the program answer between
    // them (real time runs on), until done() holds or limitMs of this clock
    // have been skipped, or as much real time (at least a minute) has passed.
    // Gives done()'s last answer.
    bool skipUntil(const std::function<bool()> &done, qint64 limitMs, qint64 stepMs = 250);
    // How far the clock is ahead of real time.
    qint64 skipped() const { return skipped_; }

    // Outside the timers' firing, the time is real time plus what was
    // skipped, even where the event loop has not woken the clock yet (a busy
    // loop): a timer started then is due as long after as on a real clock,
    // never earlier.
    qint64 elapsedMs() const override;
    qint64 nowMs() const override;

protected:
    void schedule(Timer *timer, qint64 dueElapsedMs) override;
    void cancel(Timer *timer) override;

private:
    // Fires what is due by now (running the event loop between the timers),
    // then waits for the next one.
    void follow();
    void wakeForNextDue();

    QElapsedTimer real_;
    qint64 skipped_ = 0;
    QTimer wake_;
    bool following_ = false;
};
