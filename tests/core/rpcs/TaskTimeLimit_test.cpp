/*
 * Checks a time limit wrapped around a coroutine, on a fake clock that moves only when a test
 * advances it. Each test starts drive() detached around the limited task, steps the clock to just
 * before or onto the limit, and reads what drive() left in an Outcome. A Gate plays a call whose
 * answer the test releases by hand.
 */
#include "core/rpcs/transport/TaskTimeLimit.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// Resolves when told to; never on its own.
struct Gate {
    Completion open;
    int value = 0;
    QCoro::Task<int> wait() {
        co_await open.wait();
        co_return value;
    }
};

struct Outcome {
    bool done = false;
    int value = 0;
    QString error;
};

// Turns both endings into plain data, so no exception leaves the detached coroutine. done is set
// last on either path, and out must outlive the coroutine.
QCoro::Task<void> drive(QCoro::Task<int> task, Outcome *out) {
    try {
        out->value = co_await std::move(task);
    } catch (...) {
        out->error = errorText(std::current_exception());
    }
    out->done = true;
}

TEST(TaskTimeLimit, AnAnswerInTimeIsPassedOnAndASilentCallFailsAtItsLimit) {
    FakeClock clock;
    Gate answered;
    Outcome first;
    detach(drive(withTimeLimit(3'000, QStringLiteral("ListWallets"), [&] { return answered.wait(); }), &first));
    clock.advance(2'999);
    EXPECT_FALSE(first.done);
    answered.value = 7;
    answered.open.complete();
    // No time passes here: the clock stays at 2,999 of 3,000 ms, so only the answer can have ended
    // the wait.
    clock.advance(0);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(clock.pendingTimers(), 0) << "the limit's timer goes with the answer";

    Gate silent;
    Outcome second;
    detach(drive(withTimeLimit(10'000, QStringLiteral("GetSyncStatus"), [&] { return silent.wait(); }), &second));
    clock.advance(9'999);
    EXPECT_FALSE(second.done);
    clock.advance(1);
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.error, "[deadline_exceeded] GetSyncStatus: no answer within 10 s");
    silent.value = 1;
    silent.open.complete(); // a late answer is dropped quietly
    clock.advance(0);
    EXPECT_EQ(second.value, 0);
}

TEST(TaskTimeLimit, AFailureInTimeIsRethrownAsItIs) {
    FakeClock clock;
    auto failing = []() -> QCoro::Task<int> {
        co_await delay(100);
        throw ConnectError(ConnectCode::unavailable, QStringLiteral("Connection refused"));
        co_return 0;
    };
    Outcome out;
    detach(drive(withTimeLimit(500, QStringLiteral("x"), failing), &out));
    clock.advance(100);
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.error, "[unavailable] Connection refused");
}

// The transport's limit on a call inside runs out as the caller's does when
// both are as long; a shorter one of the call's own stays the call's.
TEST(TaskTimeLimit, ACallThatRanOutOfALimitAsLongIsWordedAsTheWhole) {
    struct Case {
        int innerMs;
        const char *expected;
    };
    for (const Case c : {Case{1'000, "[deadline_exceeded] GetSyncStatus: no answer within 1 s"},
                         Case{5'000, "[deadline_exceeded] the wallet seed: no answer within 5 s"}}) {
        FakeClock clock;
        // ms lives in the lambda object, not in the coroutine frame, so the closure must outlive
        // the suspended coroutine.
        auto inner = [ms = c.innerMs]() -> QCoro::Task<int> {
            co_await delay(ms);
            throw noAnswerError(QStringLiteral("GetSyncStatus"), ms);
            co_return 0;
        };
        Outcome out;
        detach(drive(withTimeLimit(5'000, QStringLiteral("the wallet seed"), inner), &out));
        // At 1,000 ms the outer limit still has 4,000 ms left; at 5,000 ms both run out in the
        // same step.
        clock.advance(c.innerMs);
        ASSERT_TRUE(out.done) << c.innerMs;
        EXPECT_EQ(out.error, c.expected);
    }
}

} // namespace
