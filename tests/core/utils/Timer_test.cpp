// Timer on the fake clock: when a timer that may fire early fires.
#include "core/utils/Clock.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerTest, AOneShotTimerThatMayFireEarlyFiresOnTheLastWholeSecondNotAfterItsTime) {
    struct Case {
        qint64 startedAtMs;
        int intervalMs;
        bool singleShot;
        bool early;
        qint64 firesAtMs;
    };
    const Case cases[] = {
        {0, 20'000, true, true, 20'000},    // already on a whole second
        {300, 20'000, true, true, 20'000},  // 300 ms early
        {999, 20'000, true, true, 20'000},  // 999 ms early
        {1'700, 2'500, true, true, 4'000},  // 4.2 s asked
        {700, 1'500, true, true, 2'200},    // under two seconds: on time
        {300, 20'000, true, false, 20'300}, // not allowed early
        {300, 2'000, false, true, 2'300},   // periodic: on time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.startedAtMs << " + " << c.intervalMs << (c.singleShot ? " once" : " every")
                                        << (c.early ? " early" : ""));
        FakeClock clock;
        clock.advance(c.startedAtMs);
        Timer timer;
        timer.setSingleShot(c.singleShot);
        timer.setEarlyOnWholeSecond(c.early);
        int fired = 0;
        QObject::connect(&timer, &Timer::timeout, [&] { ++fired; });
        timer.start(c.intervalMs);
        clock.advance(c.firesAtMs - c.startedAtMs - 1);
        EXPECT_EQ(fired, 0);
        clock.advance(1);
        EXPECT_EQ(fired, 1);
    }
}

} // namespace
