/*
 * Drives a stream supervisor through subscription, frames, failure and reconnection on a fake
 * clock. An error, an end or a long silence counts as a loss and leads to a new subscription,
 * normally after a jittered backoff that grows with the number of attempts. A first frame makes
 * the stream healthy, but the backoff starts over only for a stream that has sent a frame and
 * stayed open for 10 seconds. Failures of the connection itself also call the death hook, which
 * the fixture counts in deaths. After dispose() nothing reconnects and start() throws.
 */
#include "core/rpcs/streams/StreamSupervisor.h"

#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Instance.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeStreams.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The error type is the same for all callers, so the message decides the treatment: "[internal]
// boom" only backs off, while a closed http/2 connection also calls the death hook.
std::exception_ptr err(const QString &text) { return std::make_exception_ptr(TransportError(text)); }

struct SupervisorFixture {
    FakeClock clock;
    FakeStreams<int> streams;
    std::shared_ptr<Logger> log;
    std::shared_ptr<QStringList> lines;
    std::vector<int> events;
    std::vector<bool> health;
    int deaths = 0;
    // Last member, hence destroyed first: its callbacks write to the members above.
    std::unique_ptr<StreamSupervisor<int>> sup;

    SupervisorFixture() {
        std::tie(log, lines) = CapturingLog::make();
        sup = std::make_unique<StreamSupervisor<int>>(
            log, [this](const int &v) { events.push_back(v); }, [this] { ++deaths; },
            [this] { return streams.stream(); }, "SyncProvider");
        // Without a context object the connection lasts as long as sup, which is destroyed before
        // health.
        QObject::connect(sup.get(), &StreamSupervisorBase::healthChanged, [this](bool h) { health.push_back(h); });
    }
    // Advances until a new subscription opens; returns the time it took, or -1.
    qint64 untilResubscribed(qint64 limitMs) {
        const int before = streams.count();
        const qint64 t0 = clock.elapsedMs();
        // Steps of 1 ms make the result exact to the millisecond. The count is taken on entry, so
        // a subscription opened before the call is not noticed; call this right after the failure,
        // before moving the clock further.
        for (qint64 step = 0; step < limitMs && streams.count() == before; ++step) clock.advance(1);
        return streams.count() == before ? -1 : clock.elapsedMs() - t0;
    }
};

TEST(StreamSupervisor, BackoffGrowsWithFailuresWithinTheJitterAndAFrameOnAStreamOpenFor10SecondsResetsIt) {
    SupervisorFixture f;
    f.sup->start();
    ASSERT_EQ(f.streams.count(), 1);
    // The last value is repeated because the table ends at 10000 ms and further failures stay on
    // that step.
    const std::vector<qint64> bases = {100, 250, 500, 1000, 2000, 5000, 10000, 10000};
    for (qint64 base : bases) {
        f.streams.last().error(err("[internal] boom"));
        const qint64 waited = f.untilResubscribed(13'000);
        // Jitter is 20 percent either way, with 1 ms allowed for rounding: base 100 gives 79 to
        // 121, base 10000 gives 7999 to 12001. The 13'000 limit above leaves room for the longest
        // wait.
        EXPECT_GE(waited, base * 8 / 10 - 1) << base;
        EXPECT_LE(waited, base * 12 / 10 + 1) << base;
    }
    f.streams.last().frame(1);
    EXPECT_EQ(f.sup->attempts(), 8) << "a frame right after subscribing proves nothing yet";
    // Ten seconds satisfy the reset rule and are still short of the 12 seconds of silence that
    // would end the stream.
    f.clock.advance(10'000);
    f.streams.last().frame(2);
    EXPECT_EQ(f.sup->attempts(), 0);
    f.streams.last().error(err("[internal] boom"));
    const qint64 waited = f.untilResubscribed(200);
    EXPECT_GE(waited, 79);
    EXPECT_LE(waited, 121);
    EXPECT_EQ(f.deaths, 0) << "stream failures do not rebuild the connection";
}

TEST(StreamSupervisor, AStreamFailingRightAfterEachFirstFrameWalksTheBackoffTable) {
    SupervisorFixture f;
    f.sup->start();
    const std::vector<qint64> bases = {100, 250, 500, 1000, 2000, 5000, 10000, 10000};
    for (qint64 base : bases) {
        // This frame makes the stream healthy, but 5 ms open is too short to reset the count, so
        // the waits climb just as they do without frames.
        f.streams.last().frame(1);
        f.clock.advance(5);
        f.streams.last().error(err("[internal] boom"));
        const qint64 waited = f.untilResubscribed(13'000);
        EXPECT_GE(waited, base * 8 / 10 - 1) << base;
        EXPECT_LE(waited, base * 12 / 10 + 1) << base;
    }
    f.clock.advance(0);
    // Eight rounds give sixteen entries, true and false in turn.
    std::vector<bool> upAndDown;
    for (size_t i = 0; i < bases.size(); ++i) upAndDown.insert(upAndDown.end(), {true, false});
    EXPECT_EQ(f.health, upAndDown) << "healthy with every first frame, unhealthy with every failure";
}

// Owners show a broken stream from its first failure: every error, end and
// silence is reported, also on a stream that never sent a frame (health does
// not change then), and nothing after dispose.
TEST(StreamSupervisor, EveryFailureIsReportedAsALossAlsoBeforeAnyFrame) {
    SupervisorFixture f;
    int lost = 0;
    QObject::connect(f.sup.get(), &StreamSupervisorBase::streamLost, [&] { ++lost; });
    f.sup->start();
    f.streams.last().error(err("[unavailable] refused"));
    EXPECT_EQ(lost, 1);
    // The limits here follow the backoff steps: at most 120 ms after the first loss, 300 after the
    // second and 600 after the third, which is the silent stream.
    ASSERT_GT(f.untilResubscribed(200), 0);
    f.streams.last().end();
    EXPECT_EQ(lost, 2);
    ASSERT_GT(f.untilResubscribed(400), 0);
    // Eight steps of 2 s cover the 14 s a silent stream may last; the loop stops at the loss so
    // that the wait measured afterwards starts there.
    for (int i = 0; i < 8 && lost == 2; ++i) f.clock.advance(2'000);
    EXPECT_EQ(lost, 3) << "a silent stream is declared dead";
    f.clock.advance(0);
    EXPECT_TRUE(f.health.empty()) << "never healthy, so health never changed";

    ASSERT_GT(f.untilResubscribed(1'000), 0);
    f.streams.last().frame(1);
    f.streams.last().error(err("[internal] boom"));
    EXPECT_EQ(lost, 4);
    QCoro::waitFor(f.sup->dispose());
    // The test still holds the old stream and can push an error into it; after dispose() this must
    // not count as a loss.
    f.streams.last().error(err("[internal] late"));
    EXPECT_EQ(lost, 4);
}

TEST(StreamSupervisor, AStreamThatStayedOpen10SecondsStartsAgainAt100Milliseconds) {
    struct Case {
        const char *name;
        qint64 openMs;
        bool framed;
        std::function<void(SupervisorFixture &)> fail;
        qint64 base;
    };
    // The watchdog ticks every 2 s from the subscription; it ends the stream on a tick.
    auto untilDeclaredDead = [](SupervisorFixture &f) {
        const int deaths = f.deaths;
        // Stops on the very tick that ends the stream. Going further would use up part of the
        // backoff that the caller measures next.
        for (int i = 0; i < 8 && f.deaths == deaths; ++i) f.clock.advance(2'000);
    };
    // The last field tells whether the count was reset: 100 means it was, 1000 means the backoff
    // went on to its fourth step. The pair around 10 s pins the threshold, and the last case shows
    // that a long open time without any frame is not enough.
    const std::vector<Case> cases = {
        {"error after 10 s", 10'000, true, [](SupervisorFixture &f) { f.streams.last().error(err("[internal] boom")); },
         100},
        {"end after 10 s", 10'000, true, [](SupervisorFixture &f) { f.streams.last().end(); }, 100},
        {"error after 9.9 s", 9'900, true, [](SupervisorFixture &f) { f.streams.last().error(err("[internal] boom")); },
         1000},
        // Silent since its first frame: the watchdog ends it 12 to 14 s later.
        {"declared dead", 0, true, untilDeclaredDead, 100},
        {"declared dead without a frame", 0, false, untilDeclaredDead, 1000},
    };
    for (const Case &c : cases) {
        SupervisorFixture f;
        f.sup->start();
        // Uses up the steps 100, 250 and 500, so a failure that does not reset the count waits
        // about 1000 ms, well apart from the 100 ms of a reset.
        for (int i = 0; i < 3; ++i) {
            f.streams.last().error(err("[internal] boom"));
            ASSERT_GT(f.untilResubscribed(1'000), 0);
        }
        if (c.framed) f.streams.last().frame(1);
        f.clock.advance(c.openMs);
        const int before = f.streams.count();
        c.fail(f);
        const qint64 waited = f.untilResubscribed(13'000);
        EXPECT_EQ(f.streams.count(), before + 1) << c.name;
        EXPECT_GE(waited, c.base * 8 / 10 - 1) << c.name;
        EXPECT_LE(waited, c.base * 12 / 10 + 1) << c.name;
    }
}

TEST(StreamSupervisor, JitterStaysWithinItsBoundsForEveryStep) {
    // -3 and 100 lie outside the table and must be clamped to its ends, 100 ms and 10000 ms.
    for (qint64 n : {-3LL, 0LL, 3LL, 6LL, 100LL}) {
        const qint64 base =
            std::array<qint64, 7>{100, 250, 500, 1000, 2000, 5000, 10000}[size_t(std::clamp<qint64>(n, 0, 6))];
        // The jitter varies from call to call, so each step is sampled many times.
        for (int i = 0; i < 200; ++i) {
            const qint64 us = StreamSupervisorBase::backoffFor(n);
            // backoffFor returns microseconds while base is in milliseconds: for 100 ms the range
            // is 80'000 to 120'000.
            ASSERT_GE(us, base * 800);
            ASSERT_LE(us, base * 1200);
        }
    }
}

TEST(StreamSupervisor, SilentStreamIsDeclaredDeadBetween12And14SecondsAsATransportFailure) {
    SupervisorFixture f;
    f.sup->start();
    f.clock.advance(12'000);
    EXPECT_EQ(f.deaths, 0);
    EXPECT_EQ(f.streams.count(), 1);
    // At the 12 s tick the silence has only just reached the limit and the stream survives; the
    // next tick, 2 s later, ends it.
    f.clock.advance(2'000);
    EXPECT_EQ(f.deaths, 1);
    EXPECT_TRUE(f.streams.subs[0]->cancelled);
    EXPECT_TRUE(f.lines->join('\n').contains("SyncProvider: no frame in 12s, declaring dead"));
    EXPECT_GT(f.untilResubscribed(200), 0);

    // Frames keep it alive; heartbeats count like data.
    for (int i = 0; i < 10; ++i) {
        // 50 s in total, far past the limit, but no gap between frames exceeds 5 s.
        f.clock.advance(5'000);
        f.streams.last().frame(i);
    }
    EXPECT_EQ(f.deaths, 1);
    EXPECT_EQ(f.events.size(), 10u);
}

TEST(StreamSupervisor, AfterASuspensionTheFirstTickWaitsAndTheNextDeclaresDeath) {
    SupervisorFixture f;
    qint64 jump = 0;
    // Separates the wall clock from the timers: ticks still follow f.clock, while now reads 10 s
    // more once jump is raised. The tick at 2 s then sees 12 s since the frame, and the tick at 4
    // s sees 14.
    f.sup->now = [&] { return f.clock.nowMs() + jump; };
    f.sup->start();
    f.streams.last().frame(1);
    f.clock.advance(1'000);
    jump += 10'000;         // the process slept for 10 s
    f.clock.advance(1'000); // first tick after waking: gap of 12 s
    EXPECT_EQ(f.deaths, 0);
    f.clock.advance(2'000); // 14 s since the frame, ticks regular again
    EXPECT_EQ(f.deaths, 1);
}

TEST(StreamSupervisor, RejectedTokenRetriesAtOnceWithAFreshTokenThenBacksOff) {
    QTemporaryDir dir;
    LocalAuth::configure(dir.path());
    auto writeCookie = [&](const QByteArray &t) {
        // Closed when the lambda returns, so the new token is on disk before anyone reads it. A
        // failed ASSERT_TRUE leaves only the lambda, not the test.
        QFile c(dir.filePath(".auth.cookie"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
        c.write(t);
    };
    writeCookie("old");
    SupervisorFixture f;
    // Fills the token cache with the old value. Without this read, getting "new" later would not
    // show that the rejection dropped the cache.
    EXPECT_EQ(QCoro::waitFor(LocalAuth::token()), QString("old"));
    writeCookie("new");
    f.sup->start();
    const auto rejected = std::make_exception_ptr(ConnectError(ConnectCode::unauthenticated, "token invalid"));
    f.streams.last().error(rejected);
    f.clock.advance(0);
    EXPECT_EQ(f.streams.count(), 2) << "immediate retry";
    EXPECT_EQ(QCoro::waitFor(LocalAuth::token()), QString("new")) << "cache dropped";
    f.streams.last().error(rejected);
    f.clock.advance(0);
    EXPECT_EQ(f.streams.count(), 2);
    const qint64 waited = f.untilResubscribed(1000);
    // The rejection that was retried at once still counted as an attempt, so this wait uses the
    // 250 ms step, 200 to 300 ms with jitter, instead of the first one.
    EXPECT_GE(waited, 199) << "second attempt's backoff (250 ms)";
    f.streams.last().error(rejected);
    f.clock.advance(0);
    EXPECT_EQ(f.streams.count(), 4) << "alternates";
    EXPECT_EQ(f.deaths, 0);
    LocalAuth::configure(dir.path());
}

TEST(StreamSupervisor, ExpectedBootErrorsAreQuietForSixAttemptsAndTransportFailuresRebuild) {
    SupervisorFixture f;
    f.sup->start();
    for (int i = 0; i < 6; ++i) {
        f.streams.last().error(err("Connection refused (127.0.0.1:30400)"));
        // The sixth wait is the longest, 5000 ms plus 20 percent, which fits the limit.
        ASSERT_GT(f.untilResubscribed(13'000), 0);
    }
    // No failure was logged; only the seventh subscription is, and then its failure.
    ASSERT_EQ(f.streams.count(), 7);
    ASSERT_EQ(f.lines->size(), 1) << f.lines->join('\n').toStdString();
    EXPECT_TRUE(f.lines->at(0).contains("SyncProvider: subscribing (attempt 7)"));
    f.streams.last().error(err("http/2 connection closed by the peer (Connection reset or closed)"));
    EXPECT_TRUE(
        f.lines->join('\n').contains("SyncProvider: stream error (transport): http/2 connection closed by the peer"));
    // One death over seven failures: the refused connections did not each ask for a rebuild.
    EXPECT_EQ(f.deaths, 1);
}

TEST(StreamSupervisor, HealthReportsChangesOnlyAndOwnerErrorsStayInside) {
    SupervisorFixture f;
    f.sup->start();
    f.sup->start();
    EXPECT_EQ(f.streams.count(), 1) << "start twice opens one subscription";
    f.streams.last().frame(1);
    // Already healthy, so this frame adds no second true to the health list.
    f.streams.last().frame(2);
    f.clock.advance(0);
    EXPECT_TRUE(f.sup->healthy());
    f.streams.last().end();
    EXPECT_TRUE(f.lines->join('\n').contains("SyncProvider: stream closed by server, reconnecting"));
    f.untilResubscribed(200);
    f.streams.last().frame(3);
    f.clock.advance(0);
    EXPECT_EQ(f.health, (std::vector<bool>{true, false, true}));

    // Shares the fixture's log and streams. Its subscription is the newest, so last() below
    // addresses this supervisor and no longer f.sup.
    auto throwing = std::make_unique<StreamSupervisor<int>>(
        f.log, [](const int &) { throw std::runtime_error("owner bug"); }, [] { throw std::runtime_error("hook bug"); },
        [&] { return f.streams.stream(); }, "BMMProvider");
    throwing->start();
    f.streams.last().frame(1);
    // Counts as a transport failure, which is what makes the throwing death hook run.
    f.streams.last().error(err("stream closed"));
    const QString all = f.lines->join('\n');
    EXPECT_TRUE(all.contains("BMMProvider: onEvent threw: owner bug"));
    EXPECT_TRUE(all.contains("BMMProvider: onTransportDeath threw: hook bug"));
}

TEST(StreamSupervisor, DisposeStopsEverythingAndStartAfterItThrows) {
    SupervisorFixture f;
    f.sup->start();
    f.streams.last().error(err("[internal] x"));
    QCoro::waitFor(f.sup->dispose());
    // Far beyond the longest backoff of 12 s, so a reconnect that survived dispose() would show
    // up.
    f.clock.advance(60'000);
    EXPECT_EQ(f.streams.count(), 1) << "the pending reconnect never ran";
    EXPECT_THROW(f.sup->start(), StateError);

    SupervisorFixture g;
    g.sup->start();
    QCoro::waitFor(g.sup->dispose());
    EXPECT_TRUE(g.streams.last().cancelled);
    // Subscribe that throws at once is handled like a failure.
    SupervisorFixture h;
    bool throwNow = true;
    auto sup = std::make_unique<StreamSupervisor<int>>(
        h.log, [](const int &) {}, [] {},
        [&]() -> ServerStream<int> {
            // Thrown before the fake opens a stream, so the failed attempt leaves streams.count()
            // at 0.
            if (throwNow) throw std::runtime_error("not ready");
            return h.streams.stream();
        },
        "WalletReaderProvider");
    sup->start();
    EXPECT_TRUE(h.lines->join('\n').contains("WalletReaderProvider: subscribe threw synchronously: not ready"));
    throwNow = false;
    // The first backoff step ends after 120 ms at the latest, so the second attempt, which
    // succeeds, falls within this time.
    h.clock.advance(150);
    EXPECT_EQ(h.streams.count(), 1);
}

} // namespace
