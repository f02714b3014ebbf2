#include "core/utils/Async.h"
#include "tests/support/FakeClock.h"
#include "ui/viewmodels/PollLoop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
// A call that answers when the test says so, or at once.
struct ScriptedCall {
    int calls = 0;
    bool hold = false;
    std::optional<std::string> failWith;
    std::shared_ptr<Completion> gate;

    PollLoop::Call call() {
        return [this]() -> QCoro::Task<void> {
            ++calls;
            if (hold) {
                gate = std::make_shared<Completion>();
                auto g = gate;
                co_await g->wait();
            }
            if (failWith) throw std::runtime_error(*failWith);
        };
    }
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
    clock.advance(999);
    EXPECT_EQ(s.calls, 1);
    clock.advance(1);
    EXPECT_EQ(s.calls, 2);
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
    clock.advance(2999);
    EXPECT_EQ(finished.count(), 0);
    clock.advance(1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(poll.error(), QStringLiteral("Refresh failed: no answer within 3 s"));
    // Still out: the next tick waits for it rather than sending a second call.
    EXPECT_TRUE(poll.callOut());
    clock.advance(1000);
    EXPECT_EQ(s.calls, 1);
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
    s.answer();
    clock.advance(10000);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0) << "no timer left behind";
}

TEST(PollLoopTest, ALoopDestroyedWhileACallIsOutLeavesTheCallHarmless) {
    FakeClock clock;
    ScriptedCall s;
    s.hold = true;
    auto poll = std::make_unique<PollLoop>(s.call(), options());
    poll->start();
    poll.reset();
    s.answer(); // the call resumes, finds the loop gone and returns
    SUCCEED();
}
} // namespace
