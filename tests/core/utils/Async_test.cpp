/*
 * Exercises the coroutine helpers, the timers, the log output of background failures and the
 * service registry. Coroutines are started through detach, which returns while they may still be
 * suspended, so results come back through locals that the coroutine holds by reference and that
 * must outlive it. Time moves in two ways: advance() drives timers and delays by exact amounts,
 * while pollUntil waits for work that finishes on a later turn of the event loop. Some tests need
 * both, first advancing to the deadline and then polling for the waiter to notice.
 */
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    virtual int id() const = 0;
};
struct Impl : Base {
    int value = 0;
    int id() const override { return value; }
};

// The first registration wins: the second call returns false and first stays in place. Comparing
// raw pointers shows that the alias yields the same object and not an equal copy.
TEST(ServiceLocator, RegistrationIsSkippedWhenTypeIsPresentAndAliasesShareTheObject) {
    ServiceLocator loc;
    auto first = std::make_shared<Impl>();
    first->value = 1;
    EXPECT_TRUE(loc.registerSingleton<Impl>(first));
    EXPECT_FALSE(loc.registerSingleton<Impl>(std::make_shared<Impl>()));
    EXPECT_TRUE((loc.registerAlias<Base, Impl>()));
    EXPECT_EQ(loc.get<Base>().get(), first.get());

    // Counts factory runs: still 0 after registering, then 1 after two lookups, because the object
    // is built on first use and kept.
    int created = 0;
    loc.registerLazySingleton<std::string>([&] {
        ++created;
        return std::make_shared<std::string>("lazy");
    });
    EXPECT_EQ(created, 0);
    EXPECT_EQ(*loc.get<std::string>(), "lazy");
    loc.get<std::string>();
    EXPECT_EQ(created, 1);

    loc.reset();
    EXPECT_FALSE(loc.isRegistered<Impl>());
    EXPECT_THROW(loc.get<Impl>(), ServiceLocator::NotRegistered);
    EXPECT_EQ(loc.maybeGet<Impl>(), nullptr);
}

// Within one advance of 300 ms, the repeating timer is due at 100, 200 and 300 and the single shot
// at 250. Each callback reads the clock as it fires, so the strings also prove that time stands at
// the due moment and has not already jumped to 300.
TEST(FakeClock, TimersFireInDueOrderAndRepeat) {
    FakeClock clock;
    std::vector<QString> fired;
    Timer once;
    once.setSingleShot(true);
    QObject::connect(&once, &Timer::timeout, [&] { fired.push_back("once@" + QString::number(clock.elapsedMs())); });
    Timer every;
    QObject::connect(&every, &Timer::timeout, [&] { fired.push_back("every@" + QString::number(clock.elapsedMs())); });
    once.start(250);
    every.start(100);
    clock.advance(300);
    EXPECT_EQ(fired, (std::vector<QString>{"every@100", "every@200", "once@250", "every@300"}));
    every.stop();
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(FakeClock, DelayCompletesOnlyWhenClockReachesIt) {
    FakeClock clock;
    bool done = false;
    // The closure is a temporary that dies at the end of this statement, while the coroutine is
    // still suspended. The flag is therefore a parameter, kept in the coroutine frame; a capture
    // would dangle after the co_await.
    detach([](bool &flag) -> QCoro::Task<void> {
        co_await delay(12'000);
        flag = true;
    }(done));
    clock.advance(11'999);
    EXPECT_FALSE(done);
    clock.advance(1);
    EXPECT_TRUE(done);
}

// Yields first so that the exception is thrown from the event loop, after detach has returned to
// the caller.
QCoro::Task<void> failingTask() {
    co_await yieldToEventLoop();
    throw std::runtime_error("disk full");
}

// A detached failure nobody handles still reaches the log, named.
TEST(Detach, AnUnhandledFailureIsLoggedAsAWarningNamingTheTask) {
    // A logger left registered by an earlier test would make the registration below return false,
    // and the warnings would miss this capture.
    locator().reset();
    CapturedLog log;
    locator().registerSingleton<Logger>(log.logger());
    detach(failingTask(), QStringLiteral("Exporter.save"));
    detach(failingTask());
    int handled = 0;
    detach(failingTask(), [&](std::exception_ptr) { ++handled; });
    // Three tasks fail but two lines are expected, since the one with a handler is not logged.
    // This must be an ASSERT because lines are indexed below.
    ASSERT_TRUE(pollUntil([&] { return log.lines().size() == 2 && handled == 1; }));
    EXPECT_EQ(log.lines()[0],
              QStringLiteral("level=warning msg=\"Exporter.save: background task failed\" error=\"disk full\""));
    // Unnamed: the function and line that started it.
    EXPECT_TRUE(log.has(
        Logger::Level::Warning,
        QStringLiteral("Detach_AnUnhandledFailureIsLoggedAsAWarningNamingTheTask_Test::TestBody (Async_test.cpp:")))
        << log.lines()[1].toStdString();
    locator().reset();
}

TEST(SerialQueue, JobsRunOneAtATimeInCallOrderAndAFailureDoesNotBlockTheNext) {
    FakeClock clock;
    SerialQueue queue;
    std::vector<int> events;
    // Each job records n at its start and -n at its end. If the jobs overlapped, the 10 ms job
    // would end inside the 50 ms one and give 1, 2, -2, -1. The inner closure is read again after
    // the delay, so the queue has to keep it alive until the job ends.
    auto job = [&](int n, int ms, bool fail) {
        return [&events, n, ms, fail]() -> QCoro::Task<void> {
            events.push_back(n);
            co_await delay(ms);
            events.push_back(-n);
            if (fail) throw std::runtime_error("job failed");
        };
    };
    bool failedSeen = false;
    detach(queue.run(job(1, 50, true)), [&](std::exception_ptr) { failedSeen = true; });
    detach(queue.run(job(2, 10, false)));
    clock.advance(1000);
    EXPECT_TRUE(failedSeen);
    EXPECT_EQ(events, (std::vector<int>{1, -1, 2, -2}));
    EXPECT_TRUE(queue.isIdle());
}

TEST(SerialQueue, ManyJobsThatEndAtOnceRunWithoutNestingTheStack) {
    SerialQueue queue;
    // Holds the first job open so that the others pile up behind it; otherwise each would finish
    // as it was queued and no backlog would form.
    Completion gate;
    int ran = 0;
    int lastSeen = -1;
    bool inOrder = true;
    detach(queue.run([&]() -> QCoro::Task<void> { co_await gate.wait(); }));
    constexpr int kJobs = 50'000;
    for (int i = 0; i < kJobs; ++i) {
        detach(queue.run([&, i]() -> QCoro::Task<void> {
            // lastSeen starts at -1 so that job 0 passes, and one job out of order leaves inOrder
            // false for good.
            inOrder = inOrder && i == lastSeen + 1;
            lastSeen = i;
            ++ran;
            co_return;
        }));
    }
    // Releases the whole backlog at once. If each finished job started the next from inside its
    // own call, the stack would grow 50,000 levels deep.
    gate.complete();
    EXPECT_TRUE(pollUntil([&] { return ran == kJobs; }));
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.isIdle());
}

TEST(WaitAtMost, GivesUpAtTheLimitWhileTheTaskGoesOnAndPassesAnEarlyFailure) {
    FakeClock clock;
    auto slow = [](int ms, bool &ended) -> QCoro::Task<void> {
        co_await delay(ms);
        ended = true;
    };
    // An empty inTime means the wait is still open, false that it gave up, true that the task
    // ended in time. On a failure inTime stays empty and error holds the message.
    struct Outcome {
        std::optional<bool> inTime;
        QString error;
    };
    auto wait = [](QCoro::Task<void> task, Outcome &out) -> QCoro::Task<void> {
        try {
            out.inTime = co_await waitAtMost(std::move(task), 5000);
        } catch (const std::exception &e) {
            out.error = QString::fromUtf8(e.what());
        }
    };

    bool longEnded = false;
    Outcome late;
    detach(wait(slow(8000, longEnded), late));
    clock.advance(4999);
    // Tests whether the optional is empty, not its value; the value is checked after the limit, at
    // 4999 + 1 = 5000 ms.
    EXPECT_FALSE(late.inTime);
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return late.inTime.has_value(); }));
    EXPECT_FALSE(*late.inTime);
    EXPECT_FALSE(longEnded);
    // Brings the clock to 8000 ms, the slow task's own end.
    clock.advance(3000);
    EXPECT_TRUE(longEnded) << "the task is not cancelled";

    bool shortEnded = false;
    Outcome early;
    detach(wait(slow(100, shortEnded), early));
    clock.advance(100);
    ASSERT_TRUE(pollUntil([&] { return early.inTime.has_value(); }));
    EXPECT_TRUE(*early.inTime);
    // Only 100 of the 5000 ms have passed, so a limit timer left behind would still be pending
    // here.
    EXPECT_EQ(clock.pendingTimers(), 0) << "the limit's timer went with the wait";

    Outcome failed;
    detach(wait(
        []() -> QCoro::Task<void> {
            co_await delay(10);
            throw std::runtime_error("no config");
        }(),
        failed));
    clock.advance(10);
    ASSERT_TRUE(pollUntil([&] { return !failed.error.isEmpty(); }));
    EXPECT_EQ(failed.error, "no config");
}

TEST(Completion, AWaitAlsoEndsWhenTheCompletionIsDestroyedUnfinishedOrBeforeItsWaiterRan) {
    // A completion whose owner goes away: its waiters resume (on a later turn
    // of the loop, never inside the destructor) instead of staying suspended
    // with everything their frames hold.
    for (const bool completedFirst : {false, true}) {
        auto gate = std::make_unique<Completion>();
        bool ended = false;
        detach([](Completion *c, bool &flag) -> QCoro::Task<void> {
            co_await c->wait();
            flag = true;
        }(gate.get(), ended));
        // Gives the loop a turn, so that the waiter is known to be suspended before the gate goes
        // away.
        QCoreApplication::processEvents();
        EXPECT_FALSE(ended);
        // Here the waiter has been released but has not run yet when the gate is destroyed, so its
        // resumption must not depend on the gate still existing.
        if (completedFirst) gate->complete();
        gate.reset();
        EXPECT_FALSE(ended) << "resumed inside the destructor";
        EXPECT_TRUE(pollUntil([&] { return ended; })) << "completed first: " << completedFirst;
    }
}

TEST(YieldToEventLoop, ResumesOnlyAfterTheCallerReturnsToTheLoop) {
    bool resumed = false;
    detach([](bool &flag) -> QCoro::Task<void> {
        co_await yieldToEventLoop();
        flag = true;
    }(resumed));
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(pollUntil([&] { return resumed; }));
}

} // namespace
