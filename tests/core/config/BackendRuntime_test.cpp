#include "core/boot/BackendRuntime.h"

#include "core/boot/BinaryLogStreams.h"
#include "core/config/KnownBinaries.h"
#include "core/interfaces/WalletReaderSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/binaries/TcpUpCheck.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBackendState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TimeScale.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace orchestrator::v1;
using Json = StandinDaemon::Json;

namespace {

class FakeWalletReader : public WalletReaderSource {
public:
    int inits = 0;
    QCoro::Task<void> init() override {
        ++inits;
        co_return;
    }
};

// The accepted StreamLogs calls for one daemon name (a call with a stale
// token is refused and made again later).
std::vector<Json> streamLogCalls(StandinDaemon &daemon, const std::string &name) {
    std::vector<Json> out;
    for (const Json &call : daemon.calls(QStringLiteral("StreamLogs")))
        // A refused call carries no payload: its body is never read.
        if (call.value("auth", "") == "ok" && call.at("payload").value("name", "") == name) out.push_back(call);
    return out;
}

class BackendRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        debugLog.registerInLocator();
        logs = std::make_shared<LogProvider>();
        locator().registerSingleton<LogProvider>(logs);
        instance.env().set("DORVANE_PORT_OFFSET", QString::number(freeInstancePortOffset()));
        // A stand-in started by the boot ends with this process, even after a crash.
        instance.env().set("CRAVELD_STANDIN_EXIT_WITH_OWNER", QStringLiteral("1"));
        // ... and mines only on command, so the chains' output is what the test writes.
        instance.env().set("CRAVELD_STANDIN_BLOCK_INTERVAL_MS", QStringLiteral("0"));
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        locator().registerSingleton<BackendStateSource>(mirror);
        locator().registerSingleton<WalletReaderSource>(reader);
        locator().registerSingleton<SidechainRPC>(connection);

        // Where the executable lookup finds craveld: the stand-in under that name.
        const QString bin = instance.dataDir() + QStringLiteral("/assets/bin");
        QDir().mkpath(bin);
        QFile::link(sourcePath(QStringLiteral("tests/standin/craveld")), bin + QStringLiteral("/craveld"));
        craveld = std::make_shared<Craveld>();
        provider = awaitTask(BinaryProvider::create(instance.dataDir(), {craveld, std::make_shared<Ridovuvi>()}));
        locator().registerSingleton<BinaryProvider>(provider);
        locator().registerAlias<BinaryListSource, BinaryProvider>();
    }
    void TearDown() override {
        for (const QString &secret : {token, QStringLiteral("hunter2")})
            EXPECT_FALSE(debugLog.contains(secret)) << "a secret reached debug.log";
        if (auto p = provider->processManager().process(craveld->name()); p && p->pid > 0)
            ::kill(pid_t(p->pid), SIGKILL);
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    // Moves the fake clock on whenever something waits on it, until done()
    // holds; the stand-in runs in real time meanwhile.
    bool driveUntil(FakeClock &clock, const std::function<bool()> &done, int steps = 3000) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            pollUntil(done, 10);
            if (done()) return true;
            const qint64 due = clock.nextDueMs();
            clock.advance(due >= 0 && due - clock.elapsedMs() <= 100 ? due - clock.elapsedMs() : 100);
        }
        return done();
    }

    // The control of the stand-in that the boot started, from its ready line
    // in the daemon's output (the newest when it was started again).
    std::unique_ptr<StandinDaemon> startedStandin(int nth = 1) {
        int seen = 0;
        for (const auto &entry : logs->getLogsForBinary(BINARY_TYPE_CRAVELD)) {
            int port = 0, control = 0;
            if (StandinDaemon::parseReadyLine(entry.message, &port, &control) && ++seen == nth)
                return StandinDaemon::attach(instance.dorvaneDir(), port, control);
        }
        return nullptr;
    }
    int readyLines() {
        int seen = 0;
        for (const auto &entry : logs->getLogsForBinary(BINARY_TYPE_CRAVELD)) {
            int port = 0, control = 0;
            if (StandinDaemon::parseReadyLine(entry.message, &port, &control)) ++seen;
        }
        return seen;
    }
    QStringList messages(BinaryType type) const {
        QStringList out;
        for (const auto &e : logs->getLogsForBinary(type)) out << e.message;
        return out;
    }

    // Boots with no daemon up: the boot starts the stand-in as its child.
    std::unique_ptr<StandinDaemon> coldBoot(FakeClock &clock) {
        bool done = false;
        auto body = [&]() -> QCoro::Task<void> {
            co_await BackendRuntime::initBackendManagedSidechainRuntime(connection, debugLog.logger());
            done = true;
        };
        auto watched = body();
        EXPECT_TRUE(driveUntil(clock, [&] { return done; })) << debugLog.contents().toStdString();
        awaitTask(std::move(watched));
        auto daemon = startedStandin();
        if (daemon) token = daemon->serverToken();
        return daemon;
    }

    TempInstance instance;
    DebugLogFile debugLog;
    std::shared_ptr<LogProvider> logs;
    std::shared_ptr<FakeBackendState> mirror = std::make_shared<FakeBackendState>();
    std::shared_ptr<FakeWalletReader> reader = std::make_shared<FakeWalletReader>();
    std::shared_ptr<FakeSidechainRPC> connection = std::make_shared<FakeSidechainRPC>();
    BinaryPtr craveld;
    std::shared_ptr<BinaryProvider> provider;
    QString token;

    // The descriptor object the daemon was started from (the list may hold
    // a fresher copy after a metadata refresh).
    BinaryPtr startedCraveld() const {
        const auto record = provider->processManager().process(QStringLiteral("Craveld"));
        return record ? record->binary : nullptr;
    }
};

} // namespace

TEST_F(BackendRuntimeTest, WithNoDaemonTheBootStartsTheStandinWithTheChainsArgumentsAndASecondBootOnlyHotStarts) {
    FakeClock clock;
    auto daemon = coldBoot(clock);
    ASSERT_TRUE(daemon) << debugLog.contents().toStdString();

    // The client the boot registered: this instance's own daemon.
    const auto orchestrator = locator().get<OrchestratorRPC>();
    EXPECT_EQ(orchestrator->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(orchestrator->port, instancePort());
    EXPECT_EQ(daemon->port(), instancePort());

    const auto record = provider->processManager().process(craveld->name());
    ASSERT_TRUE(record);
    const BinaryPtr booted = startedCraveld();
    const QString owner = QStringLiteral("--owner-pid=") + QString::number(QCoreApplication::applicationPid());
    const QStringList expected = {QStringLiteral("--binary=ridovuvi"), QStringLiteral("--force-backend"), owner};
    // The stand-in names its arguments in its output.
    EXPECT_TRUE(messages(BINARY_TYPE_CRAVELD).contains(QStringLiteral("craveld: started with ") + expected.join(' ')))
        << messages(BINARY_TYPE_CRAVELD).join('\n').toStdString();
    EXPECT_EQ(booted->extraBootArgs(), expected);

    const QString log = debugLog.contents();
    for (const char *line :
         {"bootBackendManagedSidechain: starting craveld with --binary=ridovuvi --force-backend",
          "bootBackendManagedSidechain: waiting for craveld readiness", "bootBackendManagedSidechain: craveld is ready",
          "bootBackendManagedSidechain: full mode; start the local Bitcoin backends",
          "bootBackendManagedSidechain: starting backend state watch"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("bootBackendManagedSidechain failed")));
    EXPECT_TRUE(connection->initializingBinary());
    QStringList startup;
    for (const auto &entry : booted->startupLogs()) startup << entry.message;
    EXPECT_TRUE(startup.contains(QStringLiteral("Starting craveld...")));
    EXPECT_TRUE(startup.contains(QStringLiteral("Waiting for craveld...")));
    EXPECT_EQ(mirror->watches, 1);
    EXPECT_EQ(reader->inits, 1);

    // The daemon was started knowing its chain: it runs the chain with its
    // layer-1 stack, and no start request was needed.
    EXPECT_TRUE(daemon->calls(QStringLiteral("StartWithL1")).empty());
    ASSERT_TRUE(pollUntil([&] {
        const Json rows = daemon->get(QStringLiteral("/state")).at("binaries");
        for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
            if (!rows.at(name).at("connected").get<bool>()) return false;
        return true;
    }));
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StreamLogs")).size() == 3; }));
    for (const char *name : {"ridovuvi", "bitcoind", "enforcer"}) {
        const auto calls = streamLogCalls(*daemon, name);
        ASSERT_EQ(calls.size(), 1u) << name;
        EXPECT_EQ(calls[0].at("payload").value("tail", 0), 100);
        EXPECT_FALSE(calls[0].at("payload").contains("afterSequence")) << name;
    }

    // A second boot (the wallet restore's) finds the daemon up: one hot
    // start, no argument twice, no second set of log streams.
    awaitTask(BackendRuntime::bootBackendManagedSidechain(connection, debugLog.logger()));
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StartWithL1")).size() == 1; }));
    const Json start = daemon->calls(QStringLiteral("StartWithL1")).front().at("payload");
    EXPECT_EQ(start.value("target", ""), "ridovuvi");
    EXPECT_EQ(start.value("forceBackend", false), true);
    EXPECT_TRUE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain: craveld already ready")));
    EXPECT_EQ(booted->extraBootArgs(), expected);
    EXPECT_EQ(locator().get<BinaryLogStreams>()->size(), 3);
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StreamLogs")).size() >= 3; }));
    EXPECT_EQ(daemon->calls(QStringLiteral("StreamLogs")).size(), 3u);
    EXPECT_EQ(mirror->watches, 2);
}

// The daemon is killed and, within a second, someone (a person, a service
// manager) starts another on the same port and folder: the program takes that
// one as its daemon and starts no second one, as long as it answers.
TEST_F(BackendRuntimeTest, AnotherDaemonOfOursOnThePortIsAdoptedAndNoSecondOneIsStarted) {
    FakeClock clock;
    auto first = coldBoot(clock);
    ASSERT_TRUE(first) << debugLog.contents().toStdString();
    auto starts = [&] {
        int n = 0;
        for (const QString &m : messages(BINARY_TYPE_CRAVELD))
            if (m.startsWith(QStringLiteral("--- Starting Craveld"))) ++n;
        return n;
    };
    ASSERT_EQ(starts(), 1);
    const qint64 pid = provider->processManager().process(craveld->name())->pid;
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(pollUntil([&] { return !provider->processManager().isRunning(*craveld); }, 10'000));

    StandinDaemon::Options options;
    options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
    StandinDaemon other(instance.dorvaneDir(), options);
    other.start();
    // Five minutes of the program's time: its restart timer comes due at 2 s.
    // The look at the port and the adoption are real work (a call to the
    // other daemon): on a busy machine they outlast any short pause, so each
    // second waits for the adoption, bounded in real time, until it holds.
    const auto adopted = [&] { return provider->processManager().isRunning(*craveld); };
    const QDeadlineTimer adoptLimit(scaledMs(60'000));
    for (int second = 0; second < 300; ++second) {
        clock.advance(1'000);
        if (adopted() || adoptLimit.hasExpired()) {
            runEventLoopFor(15);
            awaitAnsweredPings();
        } else {
            pollUntil(adopted, 250);
        }
    }
    ASSERT_TRUE(pollUntil(adopted));
    EXPECT_LE(starts(), 2) << "one restart attempt at most after the other daemon answered";
    const int startsWhileAdopted = starts();
    const auto record = provider->processManager().process(craveld->name());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->onPort) << "the other daemon is ours now, with no pid of ours";
    EXPECT_TRUE(provider->isConnected(*craveld));
    EXPECT_FALSE(QFile::exists(instance.dataDir() + QStringLiteral("/pids/craveld.pid")));
    // The window's client still works, against the daemon that answers.
    const auto orchestrator = locator().get<OrchestratorRPC>();
    EXPECT_NO_THROW(awaitTask(orchestrator->listBinaries()));
    EXPECT_FALSE(other.calls(QStringLiteral("ListBinaries")).empty());

    // Once that one goes too, the program starts its own again.
    other.stop();
    const QDeadlineTimer restartLimit(scaledMs(60'000));
    for (int second = 0; second < 30 && starts() == startsWhileAdopted && !restartLimit.hasExpired(); ++second) {
        clock.advance(1'000);
        pollUntil([&] { return starts() != startsWhileAdopted; }, 250);
    }
    EXPECT_EQ(starts(), startsWhileAdopted + 1);
    ASSERT_TRUE(driveUntil(clock, [&] {
        const auto now = provider->processManager().process(craveld->name());
        return now && !now->onPort && !now->adopted;
    }));
}

// A web server of this user holds the daemon's port when the program boots
// (python3 -m http.server): it is no daemon of ours, so it is never taken for
// one (no token-bearing client would get an answer from it), nothing is
// started while it holds the port, the conflict is said once; once it is gone
// the program starts its own daemon and the boot carries on with it.
TEST_F(BackendRuntimeTest, AWebServerOnThePortIsNeverAdoptedAndTheDaemonStartsOnceItIsGone) {
    const int port = instancePort();
    QProcess server;
    // Its request log is of no use here, and a full pipe would stall it.
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.waitForStarted(10'000));
    ASSERT_TRUE(pollUntil([&] { return awaitTask(tcpUpCheck(port)); }, 20'000));

    FakeClock clock;
    bool done = false;
    auto body = [&]() -> QCoro::Task<void> {
        co_await BackendRuntime::initBackendManagedSidechainRuntime(connection, debugLog.logger());
        done = true;
    };
    auto watched = body();
    const auto starts = [&] {
        return messages(BINARY_TYPE_CRAVELD).filter(QStringLiteral("--- Starting Craveld")).size();
    };
    ASSERT_TRUE(driveUntil(clock, [&] { return provider->portConflict(*craveld).has_value(); }));
    // Two minutes of the program's time with the port held.
    for (int second = 0; second < 120; ++second) {
        clock.advance(1'000);
        pollUntil([] { return false; }, 10);
    }
    EXPECT_FALSE(done) << "the boot waits for the port";
    EXPECT_EQ(starts(), 0) << "nothing started while it holds the port";
    EXPECT_FALSE(provider->processManager().isRunning(*craveld)) << "never taken for the daemon";
    EXPECT_FALSE(provider->isConnected(*craveld));
    const auto conflict = provider->portConflict(*craveld);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->port, port);
    EXPECT_FALSE(conflict->otherUser);
    EXPECT_TRUE(conflict->holder.startsWith(QStringLiteral("python3 (pid %1)").arg(server.processId())))
        << conflict->holder.toStdString();
    const QString warning = QStringLiteral("level=warning msg=\"Craveld: port %1 is taken by python3").arg(port);
    EXPECT_EQ(debugLog.contents().count(warning), 1) << debugLog.contents().toStdString();
    EXPECT_FALSE(debugLog.contains(QStringLiteral("answers on port")));

    server.kill();
    server.waitForFinished(10'000);
    ASSERT_TRUE(driveUntil(clock, [&] { return done; })) << debugLog.contents().toStdString();
    awaitTask(std::move(watched));
    EXPECT_EQ(starts(), 1);
    EXPECT_FALSE(provider->portConflict(*craveld));
    const auto record = provider->processManager().process(craveld->name());
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->adopted);
    EXPECT_TRUE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain: craveld is ready")));
    EXPECT_FALSE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain failed")));
    EXPECT_EQ(mirror->watches, 1);
    if (auto daemon = startedStandin()) token = daemon->serverToken();
}

TEST_F(BackendRuntimeTest, StreamedLinesReachTheLogStoreAndResumeAfterAnEndAndAfterTheDaemonWasKilled) {
    FakeClock clock;
    auto daemon = coldBoot(clock);
    ASSERT_TRUE(daemon);
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StreamLogs")).size() == 3; }));
    // The chains the daemon started say so first: a line when each starts, one when it is ready.
    ASSERT_TRUE(pollUntil([&] {
        return messages(BINARY_TYPE_RIDOVUVI).size() == 2 && messages(BINARY_TYPE_ENFORCER).size() == 2 &&
               messages(BINARY_TYPE_BITCOIND).size() == 2;
    }));
    EXPECT_TRUE(messages(BINARY_TYPE_RIDOVUVI)[1].startsWith(QStringLiteral("Ridovuvi ready on port")));
    // And the stream of a daemon that has written nothing.
    locator().get<BinaryLogStreams>()->ensure(locator().get<OrchestratorRPC>(), QStringLiteral("zerith"),
                                              BINARY_TYPE_ZERITH);
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StreamLogs")).size() == 4; }));

    daemon->post(QStringLiteral("/state/logs/write"), {{"name", "ridovuvi"}, {"lines", {"one", "two"}}});
    daemon->post(QStringLiteral("/state/logs/write"),
                 {{"name", "ridovuvi"}, {"line", "three rpcpassword=hunter2"}, {"stream", "stderr"}});
    daemon->post(QStringLiteral("/state/logs/write"), {{"name", "enforcer"}, {"line", "enforcer line"}});
    ASSERT_TRUE(pollUntil([&] { return messages(BINARY_TYPE_RIDOVUVI).size() == 5; }));
    ASSERT_TRUE(pollUntil([&] { return messages(BINARY_TYPE_ENFORCER).size() == 3; }));
    const auto &entries = logs->getLogsForBinary(BINARY_TYPE_RIDOVUVI);
    EXPECT_EQ(entries[2].message, QStringLiteral("one"));
    EXPECT_FALSE(entries[2].isStderr);
    EXPECT_TRUE(entries[4].isStderr);
    EXPECT_FALSE(entries[4].message.contains(QStringLiteral("hunter2"))) << entries[4].message.toStdString();
    const std::string firstRun = daemon->get(QStringLiteral("/state")).at("logs").at("ridovuvi").at("runId");

    // The daemon ends the streams: 5 s later each asks for what came after
    // its last line, and nothing arrives twice.
    daemon->post(QStringLiteral("/streams/end"), {{"method", "StreamLogs"}});
    ASSERT_TRUE(pollUntil([] {
        const QList<BinaryLogStream *> streams = locator().get<BinaryLogStreams>()->all();
        return std::all_of(streams.begin(), streams.end(), [](BinaryLogStream *s) { return s->broken(); });
    })) << "every stream knows it ended";
    clock.advance(BinaryLogStream::kReopenDelayMs - 1);
    runEventLoopFor(100);
    EXPECT_EQ(daemon->calls(QStringLiteral("StreamLogs")).size(), 4u);
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StreamLogs")).size() == 8; }));
    auto resumed = streamLogCalls(*daemon, "ridovuvi").back().at("payload");
    EXPECT_EQ(resumed.value("runId", ""), firstRun);
    EXPECT_EQ(resumed.at("afterSequence"), "5");
    EXPECT_EQ(streamLogCalls(*daemon, "bitcoind").back().at("payload").at("afterSequence"), "2");
    EXPECT_FALSE(streamLogCalls(*daemon, "zerith").back().at("payload").contains("afterSequence"))
        << "no line came: no cursor";
    daemon->post(QStringLiteral("/state/logs/write"), {{"name", "ridovuvi"}, {"line", "four"}});
    ASSERT_TRUE(pollUntil([&] { return messages(BINARY_TYPE_RIDOVUVI).size() == 6; }));
    runEventLoopFor(100);
    EXPECT_EQ(messages(BINARY_TYPE_RIDOVUVI).size(), 6);

    // Killed: the binary provider starts it again with the boot arguments,
    // and the streams come back asking the new daemon to resume after line
    // four of the old run. It knows only its own runs (the chain it kept
    // running started again), so it sends what its new run has.
    // A metadata refresh puts a fresh copy without the boot arguments in the
    // list; the automatic restart still starts the booted object.
    provider->updateBinary(BINARY_TYPE_CRAVELD, [](const BinaryPtr &b) { return b->copyWith(); });
    const QString startedWith = QStringLiteral("craveld: started with ") + startedCraveld()->extraBootArgs().join(' ');
    const qint64 first = provider->processManager().process(craveld->name())->pid;
    ::kill(pid_t(first), SIGKILL);
    std::unique_ptr<StandinDaemon> again;
    ASSERT_TRUE(driveUntil(clock, [&] {
        if (!again && readyLines() == 2) again = startedStandin(2);
        return again && streamLogCalls(*again, "ridovuvi").size() == 1;
    })) << (again ? Json(again->calls()).dump() : std::string("no second daemon"));
    EXPECT_NE(provider->processManager().process(craveld->name())->pid, first);
    EXPECT_EQ(messages(BINARY_TYPE_CRAVELD).count(startedWith), 2);
    resumed = streamLogCalls(*again, "ridovuvi").front().at("payload");
    EXPECT_EQ(resumed.value("runId", ""), firstRun);
    EXPECT_EQ(resumed.at("afterSequence"), "6");
    EXPECT_EQ(resumed.value("tail", 0), 100);
    token = again->serverToken();

    ASSERT_TRUE(pollUntil([&] {
        return again->get(QStringLiteral("/state")).at("binaries").at("ridovuvi").at("connected").get<bool>();
    }));
    again->post(QStringLiteral("/state/logs/write"), {{"name", "ridovuvi"}, {"line", "new run"}});
    ASSERT_TRUE(driveUntil(clock, [&] { return messages(BINARY_TYPE_RIDOVUVI).size() == 9; }));
    EXPECT_EQ(messages(BINARY_TYPE_RIDOVUVI).last(), QStringLiteral("new run"));
    EXPECT_TRUE(messages(BINARY_TYPE_RIDOVUVI)[6].startsWith(QStringLiteral("Ridovuvi starting")));
    const auto cursor = locator().get<BinaryLogStreams>()->find(QStringLiteral("ridovuvi"))->cursor();
    ASSERT_TRUE(cursor);
    EXPECT_NE(cursor->run_id(), firstRun);
    EXPECT_EQ(cursor->sequence(), 3u);
}

TEST_F(BackendRuntimeTest, WithTheStandinUpExactlyOneStartRequestIsSentAndAFailedHotStartIsOnlyLogged) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "hot start fails" : "hot start answers");
        StandinDaemon daemon(instance.dorvaneDir());
        daemon.start();
        token = daemon.serverToken();
        locator().unregister<OrchestratorRPC>();
        locator().unregister<BinaryLogStreams>();
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
        if (failing) {
            daemon.post(QStringLiteral("/faults"),
                        {{"method", "StartWithL1"}, {"error", {{"code", "internal"}, {"message", "no disk"}}}});
        }
        awaitTask(BackendRuntime::initBackendManagedSidechainRuntime(connection, debugLog.logger()));
        ASSERT_TRUE(pollUntil([&] { return daemon.calls(QStringLiteral("StartWithL1")).size() == 1; }));
        ASSERT_TRUE(pollUntil([&] { return daemon.calls(QStringLiteral("StreamLogs")).size() == 3; }));
        runEventLoopFor(100);
        EXPECT_EQ(daemon.calls(QStringLiteral("StartWithL1")).size(), 1u);
        EXPECT_FALSE(provider->processManager().isRunning(*craveld));
        for (const BinaryPtr &b : provider->binaries()) EXPECT_TRUE(b->extraBootArgs().isEmpty());
        if (failing) {
            ASSERT_TRUE(pollUntil([&] {
                return debugLog.contains(QStringLiteral("hot-start startWithL1(ridovuvi) failed: ")) &&
                       debugLog.contains(QStringLiteral("no disk"));
            }));
        }
        EXPECT_FALSE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain failed")));
    }
}

TEST(BackendReadyWait, ProbesEvery25msForAtMost15s) {
    struct Case {
        int answersAfterMs; // -1: never
        bool ready;
        qint64 endsAtMs;
    };
    for (const Case c : {Case{0, true, 0}, Case{3'000, true, 3'000}, Case{-1, false, 15'000}}) {
        SCOPED_TRACE(c.answersAfterMs);
        FakeClock clock;
        int probes = 0;
        auto probe = [&]() -> QCoro::Task<void> {
            ++probes;
            if (c.answersAfterMs < 0 || clock.elapsedMs() < c.answersAfterMs) throw std::runtime_error("refused");
            co_return;
        };
        bool done = false;
        bool ready = false;
        auto body = [&]() -> QCoro::Task<void> {
            ready = co_await BackendRuntime::waitForBackendReady(probe);
            done = true;
        };
        auto task = body();
        while (!done) clock.advance(BackendRuntime::kProbeIntervalMs);
        EXPECT_EQ(ready, c.ready);
        EXPECT_EQ(clock.elapsedMs(), c.endsAtMs);
        EXPECT_EQ(probes, c.endsAtMs / BackendRuntime::kProbeIntervalMs + 1);
    }
}

TEST_F(BackendRuntimeTest, ADaemonThatCannotBeFoundIsLoggedAndTheBootGoesOnOnceItIsInstalled) {
    const QString executable = instance.dataDir() + QStringLiteral("/assets/bin/craveld");
    QFile::remove(executable);
    FakeClock clock;
    bool done = false;
    auto boot = [&]() -> QCoro::Task<void> {
        co_await BackendRuntime::bootBackendManagedSidechain(connection, debugLog.logger());
        done = true;
    };
    auto watched = boot();
    // No orchestrator client registered yet: the boot fails at once.
    ASSERT_TRUE(driveUntil(clock, [&] { return done; }));
    EXPECT_TRUE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain failed: ")));
    EXPECT_EQ(mirror->watches, 0);

    done = false;
    locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), instancePort()));
    auto again = boot();
    ASSERT_TRUE(driveUntil(
        clock, [&] { return debugLog.contents().count(QStringLiteral("bootBackendManagedSidechain failed: ")) == 2; }));
    // The provider keeps trying: the boot waits for it, with nothing started after the start.
    driveUntil(
        clock, [] { return false; }, 50);
    EXPECT_FALSE(done);
    EXPECT_FALSE(debugLog.contains(QStringLiteral("craveld is ready")));
    EXPECT_EQ(mirror->watches, 0);
    EXPECT_FALSE(locator().isRegistered<BinaryLogStreams>());

    // Installed now: the provider's next try starts it, and the boot goes on from there, once.
    QFile::link(sourcePath(QStringLiteral("tests/standin/craveld")), executable);
    ASSERT_TRUE(driveUntil(clock, [&] { return done; })) << debugLog.contents().toStdString();
    EXPECT_TRUE(debugLog.contains(QStringLiteral("bootBackendManagedSidechain: craveld is ready")));
    EXPECT_EQ(mirror->watches, 1);
    EXPECT_TRUE(locator().isRegistered<BinaryLogStreams>());
    if (auto daemon = startedStandin()) token = daemon->serverToken();
}
