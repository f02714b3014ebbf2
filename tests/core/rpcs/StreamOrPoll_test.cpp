/*
 * Tests the switch between polling and streaming, with a fake clock in place of real time. Polls
 * run from start() until a frame makes the stream healthy, pause while it stays so and resume when
 * it fails. The fixture records poll start times, applied results, errors and frames, and the
 * tests compare these with exact values. A poll result that comes in while the stream is healthy
 * is dropped, whereas one asked for by refresh() gives way only to a data frame that arrived
 * during its fetch.
 */
#include "core/rpcs/streams/StreamOrPoll.h"

#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeStreams.h"

#include <gtest/gtest.h>

namespace {

// Frames are ints; a negative frame is a heartbeat. Polls return the poll's number.
struct PollFixture {
    FakeClock clock;
    FakeStreams<int> streams;
    std::shared_ptr<Logger> log;
    std::shared_ptr<QStringList> lines;
    std::vector<qint64> pollStarts;
    int fetchMs = 0;
    bool fetchFails = false;
    int intervalMs = 1000;
    std::vector<int> applied;
    std::vector<QString> pollErrors;
    std::vector<int> frames;
    // Declared last so that it is destroyed first, while the clock, the streams and the vectors
    // its callbacks write to still exist.
    std::unique_ptr<StreamOrPoll<int, int>> sop;

    static QCoro::Task<int> fetch(PollFixture *f) {
        f->pollStarts.push_back(f->clock.elapsedMs());
        const int n = int(f->pollStarts.size());
        // Read before the suspension, like the poll number and the delay: changing fetchFails
        // during a fetch affects later fetches only, and the resumed coroutine no longer touches
        // f.
        const bool fails = f->fetchFails;
        co_await delay(f->fetchMs);
        if (fails) throw TransportError("Connection refused");
        co_return n;
    }

    PollFixture() {
        std::tie(log, lines) = CapturingLog::make();
        StreamOrPoll<int, int>::Options o;
        // This and the callbacks below keep the fixture's address, so a fixture must stay where it
        // was constructed.
        o.fetch = [this] { return fetch(this); };
        o.isHeartbeat = [](const int &v) { return v < 0; };
        o.log = log;
        o.onFrame = [this](const int &v) { frames.push_back(v); };
        o.onPoll = [this](const int &v) { applied.push_back(v); };
        o.onPollError = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                pollErrors.push_back(x.what());
            }
        };
        o.onTransportDeath = [] {};
        o.pollIntervalMs = 1000;
        o.stream = [this] { return streams.stream(); };
        o.name = "SyncProvider";
        // Takes precedence over the fixed pollIntervalMs: with intervalMs at 2000 the polls are
        // 2000 ms apart although that option says 1000.
        o.nextPollIntervalMs = [this] { return intervalMs; };
        sop = std::make_unique<StreamOrPoll<int, int>>(std::move(o));
    }
};

TEST(StreamOrPoll, PollsFromTheStartUntilFramesFlowAndAgainWhenTheStreamFails) {
    PollFixture f;
    f.sop->start();
    EXPECT_EQ(f.pollStarts, (std::vector<qint64>{0})) << "first poll at once";
    f.clock.advance(2'500);
    EXPECT_EQ(f.pollStarts, (std::vector<qint64>{0, 1000, 2000}));
    f.streams.last().frame(7);
    f.clock.advance(0);
    EXPECT_TRUE(f.sop->streaming());
    f.clock.advance(10'000);
    EXPECT_EQ(f.pollStarts.size(), 3u) << "no polls while frames flow";
    EXPECT_EQ(f.applied, (std::vector<int>{1, 2, 3}));
    f.streams.last().error(std::make_exception_ptr(TransportError("[internal] x")));
    f.clock.advance(0);
    EXPECT_EQ(f.pollStarts.size(), 4u) << "resumes at once";
    // 2'500 plus 10'000 ms: the poll starts at the moment of the failure, not one period after it.
    EXPECT_EQ(f.pollStarts.back(), 12'500);
}

TEST(StreamOrPoll, PollsStartOnePeriodApartFromTheStartOfTheFetch) {
    struct Case {
        int fetchMs;
        std::vector<qint64> starts;
    };
    // A 300 ms fetch begun at 0 is followed by one at 1000, not 1300. A 1500 ms fetch overruns its
    // period, so the next starts as soon as it ends, at 1500, and the two never overlap.
    const Case cases[] = {
        {300, {0, 1000, 2000, 3000}},
        {1500, {0, 1500, 3000}},
    };
    for (const auto &c : cases) {
        PollFixture f;
        f.fetchMs = c.fetchMs;
        f.sop->start();
        f.clock.advance(3'000);
        EXPECT_EQ(f.pollStarts, c.starts) << c.fetchMs;
        // A fetch still in flight ends before the fake clock (its only timer) goes.
        f.sop.reset();
        f.clock.advance(c.fetchMs);
    }
}

TEST(StreamOrPoll, IntervalIsAskedAtEachSchedulingAfterTheResultIsApplied) {
    PollFixture f;
    f.intervalMs = 2000;
    f.sop->start();
    f.clock.advance(2'000);
    // The poll at 4000 was scheduled at 2000 with the old interval and keeps its time; the new
    // value is first asked for after that poll, giving 4100.
    f.intervalMs = 100; // e.g. a download started
    f.clock.advance(2'000);
    f.intervalMs = 2000;
    f.clock.advance(4'100);
    EXPECT_EQ(f.pollStarts, (std::vector<qint64>{0, 2000, 4000, 4100, 6100, 8100}));
}

TEST(StreamOrPoll, ResultsAndErrorsArrivingWhileHealthyAreDropped) {
    PollFixture f;
    f.fetchMs = 500;
    f.fetchFails = true;
    f.sop->start();
    // The frame makes the stream healthy while the first fetch is still running, so its failure at
    // 500 ms has no one to tell.
    f.streams.last().frame(1);
    f.clock.advance(1'000);
    EXPECT_TRUE(f.pollErrors.empty());
    f.streams.last().error(std::make_exception_ptr(TransportError("[internal] x")));
    // The fetch restarted at 1000 fails at 1500, inside this window, and the next one is not due
    // until 2000, hence exactly one error.
    f.clock.advance(600);
    EXPECT_EQ(f.pollErrors, (std::vector<QString>{"Connection refused"}));

    PollFixture g;
    g.fetchMs = 500;
    g.sop->start();
    g.streams.last().frame(1);
    g.clock.advance(1'000);
    EXPECT_TRUE(g.applied.empty());
}

TEST(StreamOrPoll, RefreshAppliesUnlessADataFrameArrivedDuringTheFetch) {
    PollFixture f;
    f.sop->start();
    f.streams.last().frame(1);
    f.clock.advance(0);
    f.applied.clear();
    f.fetchMs = 200;

    bool done = false;
    // The references are parameters, not captures: the lambda object is gone after this statement,
    // while the suspended coroutine still needs them, and parameters live in its frame.
    detach([](PollFixture &f, bool &done) -> QCoro::Task<void> {
        co_await f.sop->refresh();
        done = true;
    }(f, done));
    f.streams.last().frame(-1); // heartbeat only
    f.clock.advance(200);
    ASSERT_TRUE(done);
    EXPECT_EQ(f.applied.size(), 1u) << "applied while healthy";

    done = false;
    detach([](PollFixture &f, bool &done) -> QCoro::Task<void> {
        co_await f.sop->refresh();
        done = true;
    }(f, done));
    // Arrives during the 200 ms fetch, so the fetched value is discarded, yet refresh() still
    // completes normally.
    f.streams.last().frame(2);
    f.clock.advance(200);
    ASSERT_TRUE(done);
    EXPECT_EQ(f.applied.size(), 1u) << "the stream brought newer state";
}

TEST(StreamOrPoll, AfterDisposeNothingPollsOrReconnects) {
    PollFixture f;
    f.sop->start();
    f.streams.last().error(std::make_exception_ptr(TransportError("[internal] x")));
    // The failure leaves a reconnect pending and polling resumed, so dispose() has both to stop.
    QCoro::waitFor(f.sop->dispose());
    const auto polls = f.pollStarts.size();
    f.clock.advance(60'000);
    EXPECT_EQ(f.pollStarts.size(), polls);
    EXPECT_EQ(f.streams.count(), 1);
}

TEST(StreamOrPoll, AFailingPollHandlerIsLoggedAndPollingGoesOn) {
    PollFixture f;
    StreamOrPoll<int, int>::Options o;
    o.fetch = [&f] { return PollFixture::fetch(&f); };
    o.isHeartbeat = [](const int &) { return false; };
    o.log = f.log;
    o.onFrame = [](const int &) {};
    o.onPoll = [](const int &) { throw std::runtime_error("apply failed"); };
    o.onPollError = [](std::exception_ptr) {};
    o.onTransportDeath = [] {};
    // With nextPollIntervalMs unset, this fixed interval applies. The fixture's own sop is never
    // started, so pollStarts holds the polls of the local object alone.
    o.pollIntervalMs = 2000;
    o.stream = [&f] { return f.streams.stream(); };
    o.name = "DownloadProvider";
    StreamOrPoll<int, int> sop(std::move(o));
    sop.start();
    f.clock.advance(4'000);
    EXPECT_EQ(f.pollStarts, (std::vector<qint64>{0, 2000, 4000}));
    EXPECT_TRUE(f.lines->join('\n').contains("DownloadProvider: poll handler threw: apply failed"));
}

} // namespace
