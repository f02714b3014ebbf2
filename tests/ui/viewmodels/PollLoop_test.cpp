/*
 * Runs PollLoop against a fake clock and calls that the tests finish by hand, so ticks, time
 * limits and late answers fall in an exact order. One harness counts calls and can hold the latest
 * on a gate; the other keeps a gate and a number per call, so overlapping loads can end in any
 * order. The tests move the clock, release gates, then read the loop's error, counters and
 * finished signal. Clock and harness are declared before the loop and so outlive it, which matters
 * because the calls reach back into the harness when they resume.
 */
#include "core/utils/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoneObject.h"
#include "ui/viewmodels/PollLoop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
// A call that answers when the test says so, or at once.
struct ScriptedCall {
    int calls = 0;
    // Read once as a call begins: clearing it later does not free a call that already waits, which
    // needs answer().
    bool hold = false;
    // Read after the wait, so a test can still decide how a held call ends while it is out.
    std::optional<std::string> failWith;
    // Holds the gate of the latest held call only; another held call would replace it.
    std::shared_ptr<Completion> gate;

    // The coroutine reaches this through the lambda's capture, which is not copied into the
    // coroutine frame, so the callable must live as long as a call is suspended.
    PollLoop::Call call() {
        return [this]() -> QCoro::Task<void> {
            ++calls;
            if (hold) {
                gate = std::make_shared<Completion>();
                // The local copy keeps the Completion alive across the suspension even if a later
                // call replaces gate.
                auto g = gate;
                co_await g->wait();
            }
            if (failWith) throw std::runtime_error(*failWith);
        };
    }
    // Needs a held call to have started, since gate is null until then. The event pass lets work
    // queued by the completion run before the test checks the result.
    void answer() {
        gate->complete();
        QCoreApplication::processEvents();
    }
};

PollLoop::Options options() { return {1000, 3000, QStringLiteral("Refresh failed: ")}; }

TEST(PollLoopTest, PollsAtOnceAndThenOnEveryPeriodOfTheClock) {
    FakeClock clock;
    ScriptedCall s;
    PollLoop poll(s.call(), options());
    EXPECT_EQ(s.calls, 0) << "nothing before start";
    poll.start();
    EXPECT_EQ(s.calls, 1);
    // One millisecond short of the period, so the next step of 1 pins the tick to exactly 1000.
    clock.advance(999);
    EXPECT_EQ(s.calls, 1);
    clock.advance(1);
    EXPECT_EQ(s.calls, 2);
    // One jump over three periods runs three ticks: 2 calls + 3 = 5. Each call answers at once, so
    // none of the ticks finds one still out.
    clock.advance(3000);
    EXPECT_EQ(s.calls, 5);
    EXPECT_EQ(poll.ticksSkipped(), 0);
}

TEST(PollLoopTest, ATickWhileACallIsOutIsSkippedNotQueued) {
    FakeClock clock;
    ScriptedCall s;
    s.hold = true;
    PollLoop poll(s.call(), options());
    QSignalSpy finished(&poll, &PollLoop::finished);
    poll.start();
    clock.advance(1000);
    clock.advance(1000);
    EXPECT_EQ(s.calls, 1) << "one call in flight";
    EXPECT_EQ(poll.ticksSkipped(), 2);
    // Cleared before answering so that the call of the next tick ends by itself; the waiting call
    // is still released through its gate.
    s.hold = false;
    s.answer();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(poll.callOut());
    EXPECT_EQ(s.calls, 1) << "the skipped ticks do not run afterwards";
    clock.advance(1000);
    EXPECT_EQ(s.calls, 2);
}

TEST(PollLoopTest, ACallPastItsTimeLimitFailsAndItsLateAnswerIsDropped) {
    FakeClock clock;
    ScriptedCall s;
    s.hold = true;
    PollLoop poll(s.call(), options());
    QSignalSpy finished(&poll, &PollLoop::finished);
    poll.start();
    // The ticks at 1000 and 2000 fall in this step and are skipped, so only the limit at 3000 can
    // end the call.
    clock.advance(2999);
    EXPECT_EQ(finished.count(), 0);
    clock.advance(1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(poll.error(), QStringLiteral("Refresh failed: no answer within 3 s"));
    // Still out: the next tick waits for it rather than sending a second call.
    EXPECT_TRUE(poll.callOut());
    clock.advance(1000);
    EXPECT_EQ(s.calls, 1);
    // Releasing the timed-out call is what lets a tick send again: the tick at 4000 was still held
    // back, the one at 5000 makes call 2, which succeeds and clears the error.
    s.answer();
    EXPECT_EQ(finished.count(), 1) << "the late answer reports nothing";
    EXPECT_TRUE(poll.error()) << "and clears nothing";
    s.hold = false;
    clock.advance(1000);
    EXPECT_EQ(s.calls, 2);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(poll.error());
}

TEST(PollLoopTest, AFailureIsKeptForThePageUntilACallSucceeds) {
    FakeClock clock;
    ScriptedCall s;
    s.failWith = "connection refused";
    PollLoop poll(s.call(), options());
    poll.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(poll.error(), QStringLiteral("Refresh failed: connection refused"));
    // The second call fails as well, so the text stays; only the third, after failWith is reset,
    // removes it.
    clock.advance(1000);
    EXPECT_EQ(poll.error(), QStringLiteral("Refresh failed: connection refused"));
    s.failWith.reset();
    clock.advance(1000);
    EXPECT_FALSE(poll.error());
}

TEST(PollLoopTest, AStoppedLoopCallsNothingAndHearsNoLateAnswer) {
    FakeClock clock;
    ScriptedCall s;
    s.hold = true;
    PollLoop poll(s.call(), options());
    QSignalSpy finished(&poll, &PollLoop::finished);
    poll.start();
    poll.stop();
    // The call resumes after stop() and runs to its end, yet finished stays at 0.
    s.answer();
    clock.advance(10000);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0) << "no timer left behind";
}

// A call per number that answers when the test says so; what each stores
// only while the loop says it is still current.
struct NumberedCalls {
    // Set by each test after the loop is built, because the loop's constructor already needs the
    // call. It must be set before a call is answered without a failure.
    PollLoop *loop = nullptr;
    std::vector<std::shared_ptr<Completion>> gates;
    // Runs parallel to gates: numbers[i] is what the loop gave the call that waits on gates[i].
    std::vector<quint64> numbers;
    QStringList stored;
    std::optional<std::string> failWith;

    PollLoop::NumberedCall call() {
        return [this](quint64 number) -> QCoro::Task<void> {
            // Taken before the push, so it equals the call's position in gates; it names the call
            // in stored, apart from the loop's own number.
            const int index = int(gates.size());
            auto gate = std::make_shared<Completion>();
            gates.push_back(gate);
            numbers.push_back(number);
            co_await gate->wait();
            if (failWith) throw std::runtime_error(*failWith);
            if (loop->isCurrent(number)) stored << QString::number(index);
        };
    }
    void answer(int index) {
        gates.at(std::size_t(index))->complete();
        QCoreApplication::processEvents();
    }
};

// A limit of 0 means the loop sets none, as the 60 s wait in a later test shows.
PollLoop::Options autoRefresh(int timeLimitMs = 0) {
    return {1000, timeLimitMs, QStringLiteral("Refresh failed: "), PollLoop::Mode::autoRefresh};
}

TEST(PollLoopTest, AutoRefreshLoadsByHandAtOnceAndTicksOnlyWhileSwitchedOn) {
    FakeClock clock;
    NumberedCalls c;
    PollLoop poll(c.call(), autoRefresh());
    c.loop = &poll;
    clock.advance(5000);
    EXPECT_EQ(poll.callsStarted(), 0) << "no ticks until switched on";
    poll.pollNow();
    EXPECT_EQ(poll.callsStarted(), 1) << "a load by hand goes out at once, without start()";
    poll.setTicking(true);
    EXPECT_EQ(poll.callsStarted(), 1) << "switching on does not load at once";
    clock.advance(999);
    EXPECT_EQ(poll.callsStarted(), 1);
    clock.advance(1);
    EXPECT_EQ(poll.callsStarted(), 2) << "a tick while a load is out starts another";
    clock.advance(2000);
    EXPECT_EQ(poll.callsStarted(), 4);
    EXPECT_EQ(poll.ticksSkipped(), 0);
    poll.setTicking(false);
    clock.advance(5000);
    EXPECT_EQ(poll.callsStarted(), 4);
    // The four loads are the one by hand and the ticks at 1000, 2000 and 3000 after switching on;
    // all were still out when ticking stopped.
    for (int i = 0; i < 4; ++i) c.answer(i);
    EXPECT_EQ(c.stored,
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}))
        << "switching off leaves the loads out alone";
    EXPECT_FALSE(poll.callOut());
    poll.setTicking(true);
    clock.advance(999);
    EXPECT_EQ(poll.callsStarted(), 4) << "switched on again: a whole period first";
    clock.advance(1);
    EXPECT_EQ(poll.callsStarted(), 5);
    c.answer(4);
}

TEST(PollLoopTest, AutoRefreshReportsEveryLoadAsItEndsSoTheLastToEndStays) {
    struct Case {
        std::vector<int> answerOrder;
    };
    const Case cases[] = {
        {{0, 1, 2}},
        {{2, 1, 0}}, // the oldest ends last: its answer is the one that stays
        {{1, 2, 0}},
    };
    for (const Case &k : cases) {
        FakeClock clock;
        NumberedCalls c;
        PollLoop poll(c.call(), autoRefresh());
        c.loop = &poll;
        QSignalSpy finished(&poll, &PollLoop::finished);
        for (int i = 0; i < 3; ++i) poll.pollNow();
        ASSERT_EQ(c.numbers.size(), 3u);
        EXPECT_TRUE(poll.callOut());
        QStringList expected;
        for (int i : k.answerOrder) {
            c.answer(i);
            expected << QString::number(i);
            // Stays true after the first and second answers and turns false with the third,
            // whichever load that is.
            EXPECT_EQ(poll.callOut(), expected.size() < 3);
        }
        EXPECT_EQ(c.stored, expected) << "each load stores as it ends, in the order they end";
        EXPECT_EQ(finished.count(), 3);
        EXPECT_FALSE(poll.callOut());
        EXPECT_FALSE(poll.error());
    }
}

TEST(PollLoopTest, AutoRefreshReportsAFailureAndNoLimitOfItsOwnWithoutOne) {
    FakeClock clock;
    NumberedCalls c;
    PollLoop poll(c.call(), autoRefresh());
    c.loop = &poll;
    poll.pollNow();
    clock.advance(60'000);
    EXPECT_TRUE(poll.callOut()) << "a limit of 0 leaves the limits to the call";
    c.failWith = "connection refused";
    c.answer(0);
    EXPECT_EQ(poll.error(), QStringLiteral("Refresh failed: connection refused"));

    // Shares the harness with the first loop, so its load gets index 1, and loop must point at the
    // new one before that load is answered.
    PollLoop limited(c.call(), autoRefresh(3000));
    c.loop = &limited;
    limited.pollNow();
    clock.advance(3000);
    EXPECT_EQ(limited.error(), QStringLiteral("Refresh failed: no answer within 3 s"));
    EXPECT_FALSE(limited.isCurrent(c.numbers.back())) << "its late answer is not stored";
    // failWith is still set, so this load throws "connection refused"; the loop drops that too and
    // keeps the time limit's text.
    c.answer(1);
    EXPECT_EQ(limited.error(), QStringLiteral("Refresh failed: no answer within 3 s")) << "and reports nothing";
}

TEST(PollLoopTest, AStoppedAutoRefreshStoresNothingAndStartsNothing) {
    FakeClock clock;
    NumberedCalls c;
    PollLoop poll(c.call(), autoRefresh());
    c.loop = &poll;
    QSignalSpy finished(&poll, &PollLoop::finished);
    poll.setTicking(true);
    poll.pollNow();
    poll.stop();
    c.answer(0);
    // After stop() neither a load by hand nor switching on has an effect, so callsStarted stays at
    // the 1 from before.
    poll.pollNow();
    poll.setTicking(true);
    clock.advance(10'000);
    EXPECT_EQ(poll.callsStarted(), 1);
    EXPECT_TRUE(c.stored.isEmpty());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0) << "no timer left behind";
}

TEST(PollLoopTest, ALoopDestroyedWhileACallIsOutLeavesTheCallHarmless) {
    FakeClock clock;
    ScriptedCall s;
    s.hold = true;
    GoneObject<PollLoop> poll;
    // start() sends the call, which waits on its gate, so the loop is destroyed with a coroutine
    // still suspended.
    poll.make(s.call(), options())->start();
    poll.destroy();
    s.answer(); // the call resumes, finds the loop gone and returns
    EXPECT_TRUE(poll.untouched()) << "the late answer reached the gone loop";
    EXPECT_EQ(clock.pendingTimers(), 0) << "and started nothing";
}
} // namespace
