#include "tests/support/PacedClock.h"

#include "core/utils/Clock.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The timer events the event loop delivers to timers, whoever started them.
class TimerEvents : public QObject {
public:
    TimerEvents() { qApp->installEventFilter(this); }
    ~TimerEvents() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Timer && qobject_cast<QTimer *>(o)) ++count;
        return false;
    }
};

int timerEventsWhileIdle(int ms) {
    TimerEvents events;
    runEventLoopFor(ms);
    return events.count;
}

// The paced clock wakes the event loop only when one of its timers is due,
// and fires it then, after as long as a real clock would: an idle program
// is not woken every few milliseconds, and no turn of the loop holds a run
// of it that the clock started to look for due timers.
TEST(PacedClockTest, WakesTheLoopOnlyWhenATimerIsDue) {
    const int withoutClock = timerEventsWhileIdle(100);
    PacedClock clock;
    EXPECT_LE(timerEventsWhileIdle(100), withoutClock + 1);

    const struct {
        int delayMs;
        qint64 skipMs; // moved ahead at once after the start
    } cases[] = {{0, 0}, {40, 0}, {60'000, 60'000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms, skipped " << c.skipMs);
        QObject context;
        QElapsedTimer real;
        real.start();
        qint64 firedAfter = -1;
        int fired = 0;
        TimerEvents events;
        Timer::singleShot(c.delayMs, &context, [&] {
            ++fired;
            firedAfter = real.elapsed();
        });
        if (c.skipMs > 0) clock.skip(c.skipMs);
        ASSERT_TRUE(pollUntil([&] { return fired > 0; }, 5000));
        runEventLoopFor(20);
        EXPECT_EQ(fired, 1);
        if (c.skipMs == 0) {
            EXPECT_GE(firedAfter, c.delayMs);
        }
        EXPECT_LE(events.count, 3) << "woken only for the timer";
    }
}

} // namespace
