// The transports against the stand-in daemon over loopback: connection reuse,
// token rotation, the error texts of dying HTTP/2 connections, keep-alive and
// the supervision of streams across a daemon restart.
#include "core/providers/downloads/DownloadProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/Http2Client.h"
#include "core/rpcs/transport/Http2Connection.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeStreams.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TimeScale.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <signal.h>

using namespace orchestrator::v1;

namespace {

// Collects what one stream delivers.
template <class T>
struct Probe {
    int frames = 0;
    QString error;
    bool done = false;
    std::shared_ptr<StreamSubscription> sub;
    // The callbacks capture this, so a Probe has to stay where it was built for as long as the
    // stream can deliver.
    explicit Probe(const ServerStream<T> &stream) {
        sub = stream.listen([this](const T &) { ++frames; }, [this](std::exception_ptr e) { error = errorText(e); },
                            [this] { done = true; });
    }
    // A failure counts only through its text, so this relies on errorText() returning something
    // non-empty.
    bool over() const { return done || !error.isEmpty(); }
};

// Gives each test its own daemon in a temporary instance directory and points LocalAuth at that
// same directory, so client and daemon work from the same cookie file. The locator is reset on
// both sides of a test because it is shared by the whole process.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        StandinDaemon::Options o;
        // Short heartbeats keep frames coming on an otherwise quiet stream, which the waits for a
        // first or a further frame depend on.
        o.heartbeatMs = 100;
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), o);
        daemon->start();
        LocalAuth::configure(instance.dorvaneDir());
    }
    void TearDown() override {
        // The restart test sets this override; clearing it here keeps it from reaching the next
        // test, even when an assertion ended that one early.
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }
    // Each call builds a separate client for the port the daemon has at that moment. Tests that
    // count connections therefore keep one result and reuse it.
    std::shared_ptr<OrchestratorRPC> rpc() { return std::make_shared<OrchestratorRPC>("127.0.0.1", daemon->port()); }
    int counter(const char *name) { return daemon->counters()[name].get<int>(); }
    // Turns of the real event loop, for I/O while the fake clock stands still.
    static void settle(int ms = 100) { runEventLoopFor(ms); }
    // Moves the fake clock in small steps, letting real I/O happen in between.
    static void advance(FakeClock &clock, qint64 ms, qint64 step = 100) {
        // The last step is cut to what remains, so the clock lands exactly on ms: 29,600 in steps
        // of 1,000 makes 29 full steps and one of 600. The 5 ms of real time after each step let
        // sockets react to timers that just fired.
        for (qint64 done = 0; done < ms; done += step) {
            clock.advance(std::min(step, ms - done));
            settle(5);
        }
    }

    // Members are destroyed in reverse order, so the daemon goes before the directory it runs in.
    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
};

TEST_F(StandinTest, HundredUnaryCallsShareOneConnectionAndThreeStreamsOneHttp2Connection) {
    auto orchestrator = rpc();
    // Cleared before the first call, so that the connection opened for the hundred calls is itself
    // counted.
    daemon->control("DELETE", "/counters");
    for (int i = 0; i < 100; ++i) awaitTask(orchestrator->getSyncStatus());
    auto c = daemon->counters();
    EXPECT_EQ(c["tcpConnections"].get<int>(), 1) << c.dump();
    EXPECT_EQ(c["requests"]["1.1"].get<int>(), 100);

    // Cleared again to leave the unary connection out: the one expected below is the HTTP/2
    // connection that carries all three streams.
    daemon->control("DELETE", "/counters");
    Probe<WatchSyncStatusResponse> sync(orchestrator->watchSyncStatus());
    Probe<WatchBinariesResponse> binaries(orchestrator->watchBinaries(false));
    Probe<WatchDownloadStatusResponse> downloads(orchestrator->watchDownloadStatus());
    ASSERT_TRUE(pollUntil([&] { return sync.frames > 0 && binaries.frames > 0 && downloads.frames > 0; }));
    c = daemon->counters();
    EXPECT_EQ(c["tcpConnections"].get<int>(), 1) << c.dump();
    EXPECT_EQ(c["requests"]["2"].get<int>(), 3);
    EXPECT_TRUE(sync.error.isEmpty() && binaries.error.isEmpty() && downloads.error.isEmpty());
}

TEST_F(StandinTest, RotatedTokenIsPickedUpFromTheCookieOnlyWhenTheFileChanged) {
    auto orchestrator = rpc();
    awaitTask(orchestrator->listBinaries());
    daemon->control("DELETE", "/calls");

    // The cookie file now holds a new token while the client still sends the old one. The
    // rejection makes it read the file again, find a different token and resend, which gives two
    // logged calls.
    daemon->post("/token/rotate", {{"mode", "file"}});
    EXPECT_NO_THROW(awaitTask(orchestrator->listBinaries()));
    EXPECT_EQ(daemon->calls("ListBinaries").size(), 2u) << "rejected once, then resent with the new token";

    daemon->control("DELETE", "/calls");
    // Here the daemon's token changes but the cookie file does not. Reading it again yields the
    // token just rejected, so the call is not resent and the error reaches the caller after a
    // single request.
    daemon->post("/token/rotate", {{"mode", "server"}});
    try {
        awaitTask(orchestrator->listBinaries());
        FAIL() << "no error";
    } catch (const ConnectError &e) {
        EXPECT_EQ(e.toString(), "[unauthenticated] token invalid");
        EXPECT_TRUE(LocalAuth::isTokenRejected(e));
    }
    EXPECT_EQ(daemon->calls("ListBinaries").size(), 1u);

    Probe<WatchSyncStatusResponse> stream(orchestrator->watchSyncStatus());
    ASSERT_TRUE(pollUntil([&] { return stream.over(); }));
    EXPECT_EQ(stream.error, "[unauthenticated] token invalid");
    // Leaves time for a resend to show up; counting at once would also pass for a client that
    // retries a moment later.
    settle(200);
    EXPECT_EQ(daemon->calls("WatchSyncStatus").size(), 1u) << "streams are never resent by the interceptor";
}

TEST_F(StandinTest, ResetAndGoawayEndStreamsWithTheirTexts) {
    // The streams run on a bare transport instead of an OrchestratorRPC, and all share one
    // Http2Client, so whether a stream joins an existing connection or opens another is decided in
    // that client.
    ConnectTransport t(daemon->baseUrl(), std::make_shared<Http2Client>());
    auto watch = [&] { return OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()); };

    Probe<WatchSyncStatusResponse> reset(watch());
    ASSERT_TRUE(pollUntil([&] { return reset.frames > 0; }));
    daemon->post("/streams/reset", {{"method", "WatchSyncStatus"}});
    ASSERT_TRUE(pollUntil([&] { return reset.over(); }));
    EXPECT_EQ(reset.error, "http/2 stream closed with error code CANCEL (0x8)");

    Probe<WatchSyncStatusResponse> forced(watch());
    ASSERT_TRUE(pollUntil([&] { return forced.frames > 0; }));
    // A non-zero code ends the open stream at once, unlike code 0 further down, which only bars
    // new streams from the connection.
    daemon->post("/connections/goaway", {{"code", 2}});
    ASSERT_TRUE(pollUntil([&] { return forced.over(); }));
    EXPECT_EQ(forced.error,
              "http/2 connection is being forcefully terminated: GOAWAY with error code INTERNAL_ERROR (0x2)");

    // A graceful GOAWAY lets the open stream run; new streams go to a new connection.
    Probe<WatchSyncStatusResponse> graceful(watch());
    ASSERT_TRUE(pollUntil([&] { return graceful.frames > 0; }));
    // Cleared while the graceful stream is already connected, so the count of 1 below can only be
    // the new connection made for the fresh stream.
    daemon->control("DELETE", "/counters");
    daemon->post("/connections/goaway", {{"code", 0}});
    // The GOAWAY has to arrive before the fresh stream is opened, or that stream could still join
    // the old connection. The frame count is taken after this pause, so any growth proves that the
    // old stream goes on delivering after the GOAWAY.
    settle(200);
    const int before = graceful.frames;
    Probe<WatchSyncStatusResponse> fresh(watch());
    ASSERT_TRUE(pollUntil([&] { return fresh.frames > 0 && graceful.frames > before; }));
    EXPECT_TRUE(graceful.error.isEmpty()) << graceful.error.toStdString();
    EXPECT_EQ(counter("tcpConnections"), 1);
    // Drops both connections together. The texts differ because the graceful stream's connection
    // was already finishing, while the fresh stream's was in normal use.
    daemon->post("/connections/drop", {{"reset", true}});
    ASSERT_TRUE(pollUntil([&] { return graceful.over() && fresh.over(); }));
    EXPECT_TRUE(graceful.error.startsWith("http/2 connection is finishing")) << graceful.error.toStdString();
    EXPECT_TRUE(fresh.error.contains("connection closed")) << fresh.error.toStdString();

    // Each text is wrapped in a plain runtime_error, which leaves the classification nothing but
    // the wording to go by. Changing one of these texts can therefore change how supervisors react
    // to the failure.
    for (const QString &text : {reset.error, forced.error, graceful.error, fresh.error}) {
        EXPECT_TRUE(defaultIsTransportError(std::make_exception_ptr(std::runtime_error(text.toStdString()))))
            << text.toStdString();
    }
}

TEST_F(StandinTest, AStreamMessageCutShortByAClosedConnectionIsAnErrorNeverAFrame) {
    ConnectTransport t(daemon->baseUrl(), std::make_shared<Http2Client>());
    daemon->post("/faults/cut", {{"method", "WatchSyncStatus"}, {"afterBytes", 3}, {"times", 1}});
    Probe<WatchSyncStatusResponse> cut(OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()));
    ASSERT_TRUE(pollUntil([&] { return cut.over(); }));
    // The part that did arrive must be thrown away: handing it on would present an incomplete
    // message as a real status.
    EXPECT_EQ(cut.frames, 0);
    EXPECT_TRUE(cut.error.contains("connection closed")) << cut.error.toStdString();
    EXPECT_TRUE(defaultIsTransportError(std::make_exception_ptr(std::runtime_error(cut.error.toStdString()))));
}

TEST_F(StandinTest, AnUnansweredPingFailsEveryStreamOnTheConnectionWithin30Seconds) {
    // Created before the transport, so the keep-alive timers run on it. Socket traffic still needs
    // real time, hence the mix of advance() and pollUntil().
    FakeClock clock;
    ConnectTransport t(daemon->baseUrl(), std::make_shared<Http2Client>());
    Probe<WatchSyncStatusResponse> a(OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()));
    Probe<WatchBinariesResponse> b(OrchestratorServiceClient::watchBinaries(t, WatchBinariesRequest()));
    ASSERT_TRUE(pollUntil([&] { return a.frames > 0 && b.frames > 0; }));
    // The connection stays open but the daemon falls silent, so only the missing acknowledgement
    // can reveal the failure.
    daemon->post("/connections/stall", {{"on", true}});
    // The error text allows 10 s for the acknowledgement, which puts the ping at about 20 s. At
    // 29,900 ms both streams must still be up; the next 200 ms cross the 30 s mark.
    advance(clock, 29'900, 1'000);
    EXPECT_FALSE(a.over() || b.over()) << a.error.toStdString();
    advance(clock, 200);
    ASSERT_TRUE(pollUntil([&] { return a.over() && b.over(); }, 2000));
    EXPECT_EQ(a.error, "http/2 connection is being forcefully terminated: no PING acknowledgement within 10 s");
    EXPECT_EQ(b.error, a.error);
    daemon->post("/connections/stall", {{"on", false}});
}

// The ping goes out on the last whole second not after its time, with the
// program's other whole-second timers: streams opened part-way into a second
// still have an unanswered ping fail them 30 s after that second began.
TEST_F(StandinTest, APingGoesOutOnTheWholeSecondBeforeItsTimeSoASilentPeerIsFoundWithin30Seconds) {
    for (const int openedAtMs : {300, 900}) {
        SCOPED_TRACE(openedAtMs);
        FakeClock clock;
        clock.advance(openedAtMs);
        ConnectTransport t(daemon->baseUrl(), std::make_shared<Http2Client>());
        Probe<WatchSyncStatusResponse> a(OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()));
        ASSERT_TRUE(pollUntil([&] { return a.frames > 0; }));
        daemon->post("/connections/stall", {{"on", true}});
        // Brings the clock to 29,900 ms whatever the opening time: 300 + 29,600 or 900 + 29,000.
        // The 200 ms that follow end at 30,100, before 30,300 or 30,900, where a limit counted
        // from the opening itself would fall.
        advance(clock, 29'900 - openedAtMs, 1'000);
        EXPECT_FALSE(a.over()) << a.error.toStdString();
        advance(clock, 200);
        EXPECT_TRUE(pollUntil([&] { return a.over(); }, 2000));
        EXPECT_EQ(a.error, "http/2 connection is being forcefully terminated: no PING acknowledgement within 10 s");
        // The next pass uses the same daemon, so the stall has to be lifted before it connects.
        daemon->post("/connections/stall", {{"on", false}});
    }
}

TEST_F(StandinTest, IdleConnectionClosesAfterAMinuteAndTheNextStreamOpensANewOne) {
    FakeClock clock;
    ConnectTransport t(daemon->baseUrl(), std::make_shared<Http2Client>());
    Probe<WatchSyncStatusResponse> first(OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()));
    ASSERT_TRUE(pollUntil([&] { return first.frames > 0; }));
    // Ending the only stream leaves the connection without work, and its idle minute starts from
    // there.
    daemon->post("/streams/end", {{"method", "WatchSyncStatus"}});
    ASSERT_TRUE(pollUntil([&] { return first.done; }));
    advance(clock, 59'000, 1'000);
    EXPECT_EQ(counter("openConnections"), 1);
    // Brings the idle time from 59,000 to 60,100 ms, just past the minute.
    advance(clock, 1'100);
    ASSERT_TRUE(pollUntil([&] { return counter("openConnections") == 0; }));
    Probe<WatchSyncStatusResponse> second(OrchestratorServiceClient::watchSyncStatus(t, WatchSyncStatusRequest()));
    // Also stops waiting on a failure, so the check below reports the stream's error instead of a
    // bare timeout.
    ASSERT_TRUE(pollUntil([&] { return second.frames > 0 || second.over(); }));
    EXPECT_TRUE(second.error.isEmpty()) << second.error.toStdString();
}

TEST_F(StandinTest, SilentStreamIsDeclaredDeadAtTheWatchdogTickAndRebuiltOnceWhileASlowCallCompletes) {
    FakeClock clock;
    auto orchestrator = rpc();
    auto [log, lines] = CapturingLog::make();
    int deaths = 0;
    int frames = 0;
    // The stream factory asks the orchestrator anew on each attempt, so a stream opened after
    // recreateConnection() comes from the renewed connection.
    StreamSupervisor<WatchSyncStatusResponse> sup(
        log, [&](const WatchSyncStatusResponse &) { ++frames; },
        [&] {
            ++deaths;
            orchestrator->recreateConnection();
        },
        [&] { return orchestrator->watchSyncStatus(); }, "SyncProvider");
    sup.start();
    ASSERT_TRUE(pollUntil([&] { return sup.healthy(); }));

    daemon->post("/streams/silence", {{"method", "WatchSyncStatus"}, {"on", true}});
    // Delays one unary call by 1.5 s of real time, so that it is still in flight when the death
    // callback recreates the connection.
    daemon->post("/faults", {{"method", "GetSyncStatus"}, {"delayMs", 1500}, {"times", 1}});
    settle(200);
    bool slowDone = false;
    QString slowError;
    // The coroutine takes what it needs as parameters because the lambda is a temporary: captures
    // would be gone once this statement ends, while parameters live in the coroutine frame. done
    // is a reference, so slowDone must outlive the call.
    detach(
        [](std::shared_ptr<OrchestratorRPC> o, bool &done) -> QCoro::Task<void> {
            co_await o->getSyncStatus();
            done = true;
        }(orchestrator, slowDone),
        [&](std::exception_ptr e) { slowError = errorText(e); });
    settle(100);

    // The fake clock has stood still until now, so the silence counts from here. At 12 s the
    // stream is still let live; the watchdog tick in the next 2 s step declares it dead.
    advance(clock, 12'000, 2'000);
    EXPECT_EQ(deaths, 0);
    advance(clock, 2'000, 2'000);
    EXPECT_EQ(deaths, 1) << "dead between 12 and 14 s of silence";
    EXPECT_TRUE(lines->join('\n').contains("SyncProvider: no frame in 12s, declaring dead"));

    daemon->post("/streams/silence", {{"method", "WatchSyncStatus"}, {"on", false}});
    advance(clock, 300);
    ASSERT_TRUE(pollUntil([&] { return sup.healthy(); }));
    EXPECT_EQ(deaths, 1);
    // The slow call must finish normally: replacing the connection for the dead stream may not
    // abort calls already under way.
    ASSERT_TRUE(pollUntil([&] { return slowDone || !slowError.isEmpty(); }, 5000));
    EXPECT_TRUE(slowDone) << slowError.toStdString();
    // Waits for the supervisor to wind down while the locals its callbacks refer to still exist.
    QCoro::waitFor(sup.dispose());
}

TEST_F(StandinTest, KilledDaemonIsATransportFailureAndEveryStreamHealsAfterTheRestartWithPollsMeanwhile) {
    FakeClock clock;
    Environment::overrideInTest(false);
    auto orchestrator = rpc();
    // DownloadProvider is built below without a client argument, so the shared client has to be in
    // the locator before that.
    locator().registerSingleton<OrchestratorRPC>(orchestrator);
    int deaths = 0;
    int syncPolls = 0, syncPollErrors = 0;
    // Both watches share this callback and one client, so a single kill may be reported more than
    // once; the test therefore asks for at least one death, not exactly one.
    auto onDeath = [&] {
        ++deaths;
        orchestrator->recreateConnection();
    };
    using SyncWatch = StreamOrPoll<WatchSyncStatusResponse, GetSyncStatusResponse>;
    SyncWatch::Options s;
    s.fetch = [orchestrator] { return orchestrator->getSyncStatus(); };
    s.isHeartbeat = [](const WatchSyncStatusResponse &f) { return f.heartbeat(); };
    s.log = Logger::fromLocator();
    s.onFrame = [](const WatchSyncStatusResponse &) {};
    s.onPoll = [&](const GetSyncStatusResponse &) { ++syncPolls; };
    s.onPollError = [&](std::exception_ptr) { ++syncPollErrors; };
    s.onTransportDeath = onDeath;
    s.pollIntervalMs = 1000;
    s.stream = [orchestrator] { return orchestrator->watchSyncStatus(); };
    s.name = "SyncProvider";
    SyncWatch sync(std::move(s));
    using BinariesWatch = StreamOrPoll<WatchBinariesResponse, ListBinariesResponse>;
    BinariesWatch::Options b;
    b.fetch = [orchestrator] { return orchestrator->listBinaries(); };
    b.isHeartbeat = [](const WatchBinariesResponse &f) { return f.heartbeat(); };
    b.log = Logger::fromLocator();
    b.onFrame = [](const WatchBinariesResponse &) {};
    b.onPoll = [](const ListBinariesResponse &) {};
    b.onPollError = [](std::exception_ptr) {};
    b.onTransportDeath = onDeath;
    b.stream = [orchestrator] { return orchestrator->watchBinaries(false); };
    b.name = "BackendStateProvider";
    BinariesWatch binaries(std::move(b));
    sync.start();
    binaries.start();
    DownloadProvider downloads;
    ASSERT_TRUE(pollUntil([&] { return sync.streaming() && binaries.streaming() && downloads.isDisposed() == false; }));
    // The provider's supervisor is reached as a QObject child through its base class, which needs
    // no knowledge of the message type.
    auto *downloadSupervisor = downloads.findChild<StreamSupervisorBase *>();
    ASSERT_TRUE(downloadSupervisor);
    ASSERT_TRUE(pollUntil([&] { return downloadSupervisor->healthy(); }));

    // Noted before the kill because the client keeps its port: the restarted daemon must listen on
    // the same one for the streams to heal.
    const int port = daemon->port();
    ::kill(pid_t(daemon->pid()), SIGKILL);
    ASSERT_TRUE(pollUntil([&] {
        return !sync.supervisor()->healthy() && !binaries.supervisor()->healthy() && !downloadSupervisor->healthy();
    }));
    EXPECT_GE(deaths, 1) << "classified as a transport failure";
    daemon->stop();

    // While the daemon is away, polls stand in (and fail).
    const int pollsBefore = syncPollErrors;
    // Polling every 1,000 ms for 3,000 ms gives about three failures; asking for two leaves room
    // for where the first one falls.
    advance(clock, 3'000, 100);
    EXPECT_GE(syncPollErrors - pollsBefore, 2);
    EXPECT_TRUE(sync.isPolling());

    StandinDaemon::Options again;
    again.heartbeatMs = 100;
    again.extraArgs << "--port" << QString::number(port);
    daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), again);
    daemon->start();
    ASSERT_EQ(daemon->port(), port);
    // The sync stream's next attempt fails as well, so it stays down for one
    // more backoff step (at least 4 s by now) while the polls stand in.
    daemon->post(
        "/faults",
        {{"method", "WatchSyncStatus"}, {"error", {{"code", "unavailable"}, {"message", "not yet"}}}, {"times", 1}});
    const int syncPollsBefore = syncPolls;
    // Two backoff steps of at most 12 s each: every stream is back within them.
    // Each reopening is real work against the restarted daemon, which on a
    // busy machine outlasts a short pause: every step waits for the healing,
    // bounded in real time.
    const auto healed = [&] { return sync.streaming() && binaries.streaming() && downloadSupervisor->healthy(); };
    // This limit runs on real time and only stops the loop. The checks after it then show which
    // stream is still down.
    const QDeadlineTimer healLimit(scaledMs(60'000));
    while (!healed() && !healLimit.hasExpired()) {
        advance(clock, 100, 100);
        pollUntil(healed, 50);
    }
    EXPECT_TRUE(sync.streaming());
    EXPECT_TRUE(binaries.streaming());
    EXPECT_TRUE(downloadSupervisor->healthy());
    EXPECT_GT(syncPolls, syncPollsBefore) << "the restarted daemon answered the polls while the stream was down";
    // Back on the stream: the polls stop.
    const int atHeal = syncPolls;
    // Three poll intervals pass, so a poll timer left running would raise the count.
    advance(clock, 3'000, 100);
    EXPECT_EQ(syncPolls, atHeal);
    EXPECT_FALSE(sync.isPolling());
    downloads.dispose();
    QCoro::waitFor(sync.dispose());
    QCoro::waitFor(binaries.dispose());
}

TEST_F(StandinTest, AStreamThatFailsAfterEachFirstFrameIsReopenedOnTheBackoffTableNotTenTimesASecond) {
    FakeClock clock;
    auto orchestrator = rpc();
    // No times entry here, unlike the one-shot faults above: every subscription delivers one frame
    // and then fails.
    daemon->post(
        "/faults",
        {{"method", "WatchSyncStatus"}, {"afterFrames", 1}, {"error", {{"code", "internal"}, {"message", "boom"}}}});
    auto [log, lines] = CapturingLog::make();
    int frames = 0;
    int subscriptions = 0;
    StreamSupervisor<WatchSyncStatusResponse> sup(
        log, [&](const WatchSyncStatusResponse &) { ++frames; }, [] {},
        [&] {
            ++subscriptions;
            return orchestrator->watchSyncStatus();
        },
        "SyncProvider");
    sup.start();
    // Each gap is longer than the last although a frame arrived in between, so one good frame must
    // not set the backoff back to 100 ms.
    for (qint64 base : {100, 250, 500, 1000, 2000}) {
        // The frame and the failure come over the wire in real time; the gap
        // to the next subscription is measured on the fake clock.
        const int opened = subscriptions;
        // Every subscription yields exactly one frame, so equal counts mean the newest has
        // delivered; the health check then waits for its failure.
        ASSERT_TRUE(pollUntil([&] { return frames == opened && !sup.healthy(); }, 10'000)) << base;
        // The fake clock stood still during the wait, so real network time adds nothing to the
        // gap. The 13,000 ms cap in the loop below keeps a missing resubscription from hanging the
        // test.
        const qint64 failedAt = clock.elapsedMs();
        while (subscriptions == opened && clock.elapsedMs() - failedAt < 13'000) clock.advance(5);
        const qint64 gap = clock.elapsedMs() - failedAt;
        // The delay may vary by a fifth either way, and the 5 ms clock step is added on top: a
        // base of 250 must land between 200 and 305.
        EXPECT_GE(gap, base * 8 / 10) << base;
        EXPECT_LE(gap, base * 12 / 10 + 5) << base;
    }
    // The first subscription plus one after each of the five gaps.
    EXPECT_EQ(subscriptions, 6);
    QCoro::waitFor(sup.dispose());
}

} // namespace
