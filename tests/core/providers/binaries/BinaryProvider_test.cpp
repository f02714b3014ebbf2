#include "core/providers/binaries/BinaryProvider.h"

#include "core/config/KnownBinaries.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/core/providers/binaries/BinaryLogMessages.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using Level = Logger::Level;
using namespace orchestrator::v1;

namespace {
// An enforcer connection whose calls answer at once with empty values. The tests use it for its
// ConnectionState alone: setState() plays a daemon that is up, starting or in error, without any
// process.
class FakeEnforcer : public EnforcerRPC {
public:
    FakeEnforcer() : EnforcerRPC(BINARY_TYPE_ENFORCER) {}
    QCoro::Task<std::pair<double, double>> balance() override { co_return std::make_pair(0.0, 0.0); }
    QCoro::Task<QStringList> binaryArgs() override { co_return QStringList(); }
    QStringList getMethods() const override { return {}; }
    QCoro::Task<QString> callRAW(QString, QString) override { co_return QString(); }
};

// Holds what one test needs. daemon and provider stay null until withStandin() and create() have
// run, so a test must call these before it touches either. TearDown() copes with a test that
// stopped before create().
class BinaryProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        locator().registerSingleton<Logger>(appLog.logger());
        logs = std::make_shared<LogProvider>();
        locator().registerSingleton<LogProvider>(logs);
        // Chosen anew for each test and set before a provider or a client exists, so everything
        // built later sees the same offset.
        instance.env().set("DORVANE_PORT_OFFSET", QString::number(freeInstancePortOffset()));
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
    }
    void TearDown() override {
        if (provider) {
            // The children are killed while the provider still has their records, and dispose()
            // follows before the event loop can report the exits. The check for a pid above 0
            // matters: a daemon known only by its port is recorded with pid 0, and kill(0, ...)
            // would signal the process group of the test itself.
            for (const BinaryPtr &b : provider->binaries())
                if (auto p = provider->processManager().process(b->name()); p && p->pid > 0)
                    ::kill(pid_t(p->pid), SIGKILL);
            provider->dispose();
        }
        // Processes the provider may not know any more: helpers that a test started itself, and a
        // daemon whose provider was disposed in the middle of a test.
        for (qint64 pid : strays) ::kill(pid_t(pid), SIGKILL);
        provider.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    // Must run before an action that the provider forwards to the orchestrator. The daemon is
    // started first because the client is built with its port.
    void withStandin() {
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir());
        daemon->start();
        locator().registerSingleton<OrchestratorRPC>(
            std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port()));
    }
    // Waits for the whole creation, so the adoption of daemons from earlier pid files is decided
    // when this returns. It replaces the provider held so far; a test that calls it again disposes
    // the old one first.
    void create(QList<BinaryPtr> binaries) {
        provider = awaitTask(BinaryProvider::create(instance.dataDir(), binaries, log.logger()));
    }
    // The orchestrator daemon's descriptor, run by a fake daemon with these steps.
    BinaryPtr fakeCraveld(const QStringList &steps) {
        installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("craveld"));
        auto craveld = std::make_shared<Craveld>();
        // The steps are boot arguments of the descriptor, so the provider's own restarts play the
        // same steps as the first start.
        for (const QString &s : steps) craveld->addBootArg(s);
        return craveld;
    }
    // A test that wants a certain answer from the port passes false here and then sets a probe of
    // its own in place of the empty one.
    void create(QList<BinaryPtr> binaries, bool portCheck) {
        create(std::move(binaries));
        // The fake daemon listens on no port: only the start window counts,
        // and there is no port to ask before a restart.
        if (!portCheck) {
            provider->processManager().setUpCheck(BINARY_TYPE_CRAVELD, {});
            provider->processManager().setPortProbe(BINARY_TYPE_CRAVELD, {});
        }
    }
    // Starts an own daemon and lets the start window pass.
    void startPastWindow(FakeClock &clock, const BinaryPtr &binary) {
        // The task is not awaited first, because the start window ends on the fake clock and
        // nothing else would move it. The clock in turn must wait until the process runs: moved
        // earlier, the window would begin after the jump and the start would not finish.
        auto task = provider->start(binary);
        ASSERT_TRUE(pollUntil([&] { return provider->processManager().isRunning(*binary); }));
        clock.advance(ProcessManager::kStartWindowMs);
        awaitTask(std::move(task));
    }
    // Whether the provider waits on the fake clock now: a timer due within
    // withinMs (the transports' own timers are far longer).
    static bool waitsOnClock(const FakeClock &clock, int withinMs = 5'000) {
        // nextDueMs() is a point on the clock and is negative when no timer is pending. With 2'000
        // ms elapsed, a timer due at 7'000 is 5'000 ms away and counts, while one due at 62'000
        // does not.
        return clock.nextDueMs() >= 0 && clock.nextDueMs() - clock.elapsedMs() <= withinMs;
    }
    // Runs task to its end with the fake clock as its only time: whenever the
    // provider waits on a timer (its call to the stand-in has answered), the
    // clock moves to that timer. onWait(n) runs at the n-th wait first, so the
    // test changes the stand-in between two polls; nothing waits on real time.
    template <class T>
    T runOnClock(FakeClock &clock, QCoro::Task<T> task, const std::function<void(int)> &onWait = {}) {
        bool done = false;
        // The lambda has a name because its coroutine reads the captures through the lambda object
        // after the first suspension. A temporary would be gone by then.
        auto body = [&]() -> QCoro::Task<T> {
            // The destructor sets the flag whether the task returns or throws. Without it a
            // failing task would leave the loop below waiting for an end that has already come.
            struct Mark {
                bool &flag;
                ~Mark() { flag = true; }
            } mark{done};
            co_return co_await std::move(task);
        };
        auto watched = body();
        // The bound turns a task that waits again and again into a failing test instead of an
        // endless one.
        for (int wait = 1; wait <= 10'000 && !done; ++wait) {
            pollUntil([&] { return done || waitsOnClock(clock); }, 10'000);
            if (done) break;
            if (onWait) onWait(wait);
            // Moves exactly to the next timer, so no poll of the provider is skipped: with 3'000
            // ms elapsed and a timer due at 4'000 the step is 1'000 ms.
            clock.advance(clock.nextDueMs() - clock.elapsedMs());
        }
        // The result, or the exception of the task, comes out here, so callers can catch a failure
        // as they would from the task itself.
        return awaitTask(std::move(watched));
    }
    // A download the stand-in holds until finishDownload().
    void holdDownload(const char *name) {
        // A step of 0 MB keeps the download listed without progress, so its end is decided by the
        // test and not by real time.
        daemon->post(QStringLiteral("/state/downloads/start"), {{"name", name}, {"stepMb", 0}});
    }
    void finishDownload(const char *name) {
        // The two posts belong together and must be made while the fake clock stands still. A poll
        // between them would see the download gone and no executable on disk, which the provider
        // reports as a failed download.
        daemon->post(QStringLiteral("/state/downloads/clear"));
        daemon->post(QStringLiteral("/state/binaries/set"), {{"name", name}, {"fields", {{"downloaded", true}}}});
    }
    QString pidFile(const QString &executable) const {
        return instance.dataDir() + QStringLiteral("/pids/") + executable + QStringLiteral(".pid");
    }

    TempInstance instance;
    // The logger in the locator. Messages about foreign pids, forced kills and taken ports are
    // looked for here, those about adoptions, restarts and skipped updates in log, which is handed
    // to the provider.
    CapturedLog appLog;
    CapturedLog log;
    std::shared_ptr<LogProvider> logs;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<BinaryProvider> provider;
    std::vector<qint64> strays;
};
} // namespace

TEST_F(BinaryProviderTest, OnShutdownSendsOneShutdownOnlyIfLastThenRunsTheCompletion) {
    withStandin();
    create({std::make_shared<Craveld>()});
    int completed = 0;
    size_t shutdownsWhenCompleted = 0;
    ShutdownOptions options;
    // The number of calls is taken inside the completion because that is what shows the order.
    // Counted after onShutdown() has returned, it would be 1 even if the completion had run first.
    options.onComplete = [&] {
        ++completed;
        shutdownsWhenCompleted = daemon->calls(QStringLiteral("Shutdown")).size();
    };
    EXPECT_TRUE(awaitTask(provider->onShutdown(options)));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(shutdownsWhenCompleted, 1u) << "the daemon was told before the completion ran";
    const auto calls = daemon->calls(QStringLiteral("Shutdown"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["payload"].value("onlyIfLast", false), true);
    EXPECT_EQ(calls[0]["auth"], "ok");
    EXPECT_TRUE(daemon->isRunning()) << "nothing is stopped by leaving";
}

TEST_F(BinaryProviderTest, OnShutdownWithoutAnAnsweringDaemonStillCompletes) {
    withStandin();
    create({std::make_shared<Craveld>()});
    daemon->post(QStringLiteral("/faults"),
                 {{"method", "Shutdown"}, {"error", {{"code", "unavailable"}, {"message", "going"}}}});
    int completed = 0;
    ShutdownOptions options;
    options.onComplete = [&] { ++completed; };
    EXPECT_TRUE(awaitTask(provider->onShutdown(options)));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.has(Level::Error, QStringLiteral("error calling orchestrator.shutdown: ")));

    // A daemon that takes the call and never answers holds us up for 5 s at most.
    FakeClock clock;
    daemon->post(QStringLiteral("/faults"), {{"method", "Shutdown"}, {"delayMs", 600'000}});
    auto leaving = provider->onShutdown(options);
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("Shutdown")).size() == 2; }));
    clock.advance(BinaryProvider::kShutdownCallLimitMs);
    EXPECT_TRUE(awaitTask(std::move(leaving)));
    // The same options are used for both calls, so the counter goes from 1 to 2: the time-out runs
    // the completion as the refusal did.
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(log.has(Level::Error, QStringLiteral("error calling orchestrator.shutdown: "
                                                     "[deadline_exceeded] Shutdown: no answer within 5 s")));
}

TEST_F(BinaryProviderTest, RequestsForDaemonsTheOrchestratorRunsAreForwarded) {
    withStandin();
    auto ridovuvi = std::make_shared<Ridovuvi>();
    auto bitcoind = std::make_shared<BitcoinCore>();
    auto ulvee = std::make_shared<Ulvee>();
    create({bitcoind, ridovuvi});
    awaitTask(provider->start(ridovuvi));
    awaitTask(provider->start(bitcoind));
    // Ulvee has no name at the orchestrator, so this start is logged and dropped, and three starts
    // make two calls. Its absence from the list is not the reason: the next test forwards starts
    // with an empty list.
    awaitTask(provider->start(ulvee));
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("BinaryProvider: unknown binary ") + ulvee->name()));
    const auto starts = daemon->calls(QStringLiteral("StartWithL1"));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["payload"]["target"], "ridovuvi");
    // The two starts differ in forceBackend: it is set for ridovuvi and not for bitcoind.
    EXPECT_EQ(starts[0]["payload"].value("forceBackend", false), true);
    EXPECT_EQ(starts[1]["payload"]["target"], "bitcoind");
    EXPECT_EQ(starts[1]["payload"].value("forceBackend", false), false);

    awaitTask(provider->stop(bitcoind));
    awaitTask(provider->restart(ridovuvi));
    EXPECT_EQ(daemon->calls(QStringLiteral("StopBinary")).size(), 1u);
    EXPECT_EQ(daemon->calls(QStringLiteral("RestartDaemon"))[0]["payload"]["name"], "ridovuvi");

    daemon->post(QStringLiteral("/faults"),
                 {{"method", "StartWithL1"}, {"error", {{"code", "failed_precondition"}, {"message", "no"}}}});
    // The fault is set after the earlier starts were counted, so it meets this call. A forwarded
    // action does not swallow the refusal; the caller has to handle it.
    EXPECT_THROW(awaitTask(provider->start(ridovuvi)), std::exception) << "failures reach the caller";
}

TEST_F(BinaryProviderTest, EveryKnownTypeIsForwardedUnderItsOrchestratorNameOrIsUnknown) {
    withStandin();
    // The list is empty on purpose: what is forwarded depends on the type, not on the descriptors
    // the provider was created with.
    create({});
    QStringList seen;
    for (BinaryType t :
         {BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_PELLIXD, BINARY_TYPE_GRPCURL, BINARY_TYPE_KALVO,
          BINARY_TYPE_CALBRYS, BINARY_TYPE_RIDOVUVI, BINARY_TYPE_HESTRIN, BINARY_TYPE_ZERITH, BINARY_TYPE_TRAVISO,
          BINARY_TYPE_PELLIX, BINARY_TYPE_JANTRO, BINARY_TYPE_ULVEE}) {
        const BinaryPtr b = defaultBinaryFor(t);
        const size_t before = daemon->calls(QStringLiteral("StartWithL1")).size();
        awaitTask(provider->start(b));
        const auto starts = daemon->calls(QStringLiteral("StartWithL1"));
        if (starts.size() == before) {
            EXPECT_TRUE(log.has(Level::Info, QStringLiteral("BinaryProvider: unknown binary ") + b->name()));
            seen << b->className() + QStringLiteral("=-");
        } else {
            seen << b->className() + QLatin1Char('=') +
                        QString::fromStdString(starts.back()["payload"]["target"].get<std::string>());
        }
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
              QStringLiteral("BitcoinCore=bitcoind Enforcer=enforcer Pellixd=- GRPCurl=- Kalvo=kalvo Calbrys=calbrys "
                             "Ridovuvi=ridovuvi Hestrin=hestrin Zerith=zerith Traviso=traviso Pellix=pellix "
                             "Jantro=jantro Ulvee=-"));
}

TEST_F(BinaryProviderTest, AChildThatPrintsBoomAndExitsWith3FailsTheStartAndLeavesNoPidFile) {
    FakeClock clock;
    auto craveld = fakeCraveld(
        {QStringLiteral("--stdout"), QStringLiteral("boom"), QStringLiteral("--exit"), QStringLiteral("3")});
    create({craveld}, false);
    const QString path = instance.dataDir() + QStringLiteral("/assets/bin/craveld");
    try {
        // Awaited without moving the clock: the exit of the child ends the start, not the end of
        // its window.
        awaitTask(provider->start(craveld));
        FAIL() << "the start should fail";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("\"%1\" exited with code 3: boom\n").arg(path));
    }
    EXPECT_FALSE(QFile::exists(pidFile(QStringLiteral("craveld"))));
    EXPECT_FALSE(provider->isConnected(*craveld));
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("Craveld did not stay up: ")));
    // The clock still stands at 0, so the due time is the delay itself. The retry is the one timer
    // left, which also shows that the failed start took the timer of its window with it.
    EXPECT_EQ(clock.nextDueMs(), 2'000) << "retried after 2 s";
    EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST_F(BinaryProviderTest, AnOwnDaemonThatKeepsFailingIsRetriedEvery2s) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--exit"), QStringLiteral("1")});
    create({craveld}, false);
    EXPECT_THROW(awaitTask(provider->start(craveld)), std::exception);
    std::vector<qint64> attempts;
    // Connected after the first failure, so attempts holds the retries alone. A start is
    // recognised by its "--- Starting" line being the newest at the moment of the notification.
    QObject::connect(logs.get(), &ChangeNotifier::changed, [&] {
        const auto &l = logs->getLogsForBinary(BINARY_TYPE_CRAVELD);
        if (!l.empty() && l.back().message.startsWith(QStringLiteral("--- Starting")))
            attempts.push_back(clock.elapsedMs());
    });
    for (int i = 0; i < 5; ++i) {
        const qint64 due = clock.nextDueMs();
        ASSERT_GT(due, clock.elapsedMs());
        clock.advance(due - clock.elapsedMs());
        // The failure before the loop wrote the line once, so the first round waits for the second
        // line, hence i + 2. Waiting for it makes sure that the next retry is planned before
        // nextDueMs() is read again.
        ASSERT_TRUE(
            pollUntil([&] { return log.count(Level::Info, QStringLiteral("Craveld did not stay up")) == i + 2; }));
    }
    EXPECT_EQ(attempts, (std::vector<qint64>{2'000, 4'000, 6'000, 8'000, 10'000}));

    awaitTask(provider->stop(craveld));
    const qint64 due = clock.nextDueMs();
    clock.advance(due - clock.elapsedMs());
    QCoreApplication::processEvents();
    EXPECT_EQ(attempts.size(), 5u) << "stopped by the user: no more restarts";
}

TEST_F(BinaryProviderTest, AStubbornChildIsGoneBySigkill10Point5sAfterTheStopBegan) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--ignore-signals"), QStringLiteral("--stdout"), QStringLiteral("ready"),
                                QStringLiteral("--forever")});
    create({craveld}, false);
    startPastWindow(clock, craveld);
    // The helper is told to ignore signals before it prints "ready". Once the line has arrived,
    // the signals of the stop cannot end it early.
    ASSERT_TRUE(
        pollUntil([&] { return binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).contains(QStringLiteral("ready")); }));
    const qint64 pid = provider->processManager().process(QStringLiteral("Craveld"))->pid;
    EXPECT_TRUE(QFile::exists(pidFile(QStringLiteral("craveld"))));
    // Beside the pid file stands an owner file with the pid of the program that started the
    // daemon, here the test process.
    QFile owner(instance.dataDir() + QStringLiteral("/pids/craveld.owner"));
    ASSERT_TRUE(owner.open(QIODevice::ReadOnly));
    EXPECT_EQ(owner.readAll().toLongLong(), QCoreApplication::applicationPid());

    bool stopped = false;
    // Sets the flag only after the stop has finished, so the test can look at a moment when it is
    // still going on.
    auto stopAndNote = [&]() -> QCoro::Task<void> {
        co_await provider->stop(craveld);
        stopped = true;
    };
    auto stopping = stopAndNote();
    // The steps add up to the name of the test: 9'999 + 1 reaches SIGTERM at 10'000 ms, and 499 +
    // 1 more reaches SIGKILL at 10'500 ms. Stopping 1 ms short of both shows that neither comes
    // early.
    clock.advance(9'999);
    EXPECT_FALSE(appLog.has(Level::Info, QStringLiteral("Force killing PID"))) << "SIGINT, then 10 s of waiting";
    clock.advance(1);
    EXPECT_TRUE(appLog.has(Level::Info, QStringLiteral("Force killing PID %1").arg(pid))) << "SIGTERM at 10 s";
    clock.advance(499);
    QCoreApplication::processEvents();
    EXPECT_TRUE(provider->processManager().isPidAlive(pid)) << "SIGTERM ignored too";
    EXPECT_FALSE(stopped);
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return stopped && !provider->processManager().isPidAlive(pid); }));
    EXPECT_FALSE(provider->isConnected(*craveld));
    EXPECT_FALSE(QFile::exists(pidFile(QStringLiteral("craveld"))));
    // Polled, since the line about the exit may reach the log after the stop has ended. The code
    // -9 stands for death by signal 9, SIGKILL.
    ASSERT_TRUE(pollUntil([&] {
        return binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).last().startsWith("--- Craveld exited (code -9)");
    }));
    // Thirty times the restart delay of 2 s, so a restart planned in spite of the stop would show.
    clock.advance(60'000);
    EXPECT_FALSE(provider->processManager().isRunning(*craveld)) << "stopped by the user: not restarted";
}

TEST_F(BinaryProviderTest, AnOwnDaemonKilledFromOutsideIsStartedAgainWithItsBootArguments) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--forever")});
    create({craveld}, false);
    startPastWindow(clock, craveld);
    const qint64 first = provider->processManager().process(QStringLiteral("Craveld"))->pid;
    ::kill(pid_t(first), SIGKILL);
    // Noticed with the clock standing still: the provider learns of the exit from the process and
    // not from a timer.
    ASSERT_TRUE(pollUntil([&] { return !provider->isConnected(*craveld); }));
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("Craveld exited unexpectedly, restarting in 2s")));
    clock.advance(1'999);
    EXPECT_FALSE(provider->processManager().isRunning(*craveld));
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return provider->processManager().isRunning(*craveld); }));
    const auto record = provider->processManager().process(QStringLiteral("Craveld"));
    EXPECT_NE(record->pid, first);
    EXPECT_EQ(record->binary, craveld) << "the same descriptor object";
    // The pid file is looked for after the start window has passed for the new process, so it
    // belongs to a start that has succeeded.
    clock.advance(ProcessManager::kStartWindowMs);
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(pidFile(QStringLiteral("craveld"))); }));
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(record->pid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // Linux ends each argument in this file with a NUL byte. "--forever" has 9 characters, so the
    // length 10 takes in the NUL, which QByteArray would leave out if it measured the literal
    // itself.
    EXPECT_TRUE(cmdline.readAll().endsWith(QByteArray("--forever\0", 10)));
}

// What the window says while the daemon's starts fail names the executable's
// path, and it goes once a start succeeds.
TEST_F(BinaryProviderTest, AFailingStartIsToldWithThePathUntilAStartSucceeds) {
    const QString path = instance.dataDir() + QStringLiteral("/assets/bin/craveld");
    struct Case {
        const char *name;
        // A function and not a finished descriptor, because fakeCraveld() puts the executable on
        // disk at once. Built together with the table, the last case would leave a file for
        // "missing" to find.
        std::function<BinaryPtr()> install;
        QString told;
    };
    const std::vector<Case> cases = {
        {"missing", [] { return std::make_shared<Craveld>(); },
         QStringLiteral("craveld is not installed: %1 is missing").arg(path)},
        {"not executable",
         [&] {
             QDir().mkpath(QFileInfo(path).path());
             QFile file(path);
             // A file created this way has no execute permission, which is the whole point of this
             // case: the content is a proper script.
             file.open(QIODevice::WriteOnly);
             file.write("#!/bin/sh\n");
             return std::make_shared<Craveld>();
         },
         QStringLiteral("craveld cannot be run: %1 is not executable").arg(path)},
        {"exits at once",
         [&] {
             return fakeCraveld(
                 {QStringLiteral("--stdout"), QStringLiteral("boom"), QStringLiteral("--exit"), QStringLiteral("3")});
         },
         QStringLiteral("craveld does not start: \"%1\" exited with code 3: boom").arg(path)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left at the path, so each one begins without an executable.
        QFile::remove(path);
        FakeClock clock;
        const BinaryPtr craveld = c.install();
        create({craveld}, false);
        EXPECT_THROW(awaitTask(provider->start(craveld)), std::exception);
        // The text has no line break at its end, though the exception of the same failure carries
        // the child's output as it came, with "boom\n".
        EXPECT_EQ(provider->startFailure(*craveld).value_or(QString()), c.told);
        // Disposed before the clock of this case goes out of scope and before the next create()
        // takes the provider's place.
        provider->dispose();
    }

    QFile::remove(path);
    FakeClock clock;
    auto craveld = std::make_shared<Craveld>();
    craveld->addBootArg(QStringLiteral("--forever"));
    create({craveld}, false);
    EXPECT_THROW(awaitTask(provider->start(craveld)), std::exception);
    ASSERT_TRUE(provider->startFailure(*craveld));
    installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("craveld"));
    // The provider's own retry starts it.
    clock.advance(BinaryProvider::kRestartDelayMs);
    ASSERT_TRUE(pollUntil([&] { return provider->processManager().isRunning(*craveld); }));
    // The failure is taken back once the new process has lasted through its window. That it runs
    // is not enough, since it could still exit at once.
    clock.advance(ProcessManager::kStartWindowMs);
    ASSERT_TRUE(pollUntil([&] { return !provider->startFailure(*craveld); }));
}

// The bottom bar leaves "All binaries connected" on the exit itself, not on
// the state mirror's later failed polls.
TEST_F(BinaryProviderTest, AnOwnDaemonsExitIsKnownAtOnceAndItsNextStartEndsIt) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--forever")});
    create({craveld}, false);
    EXPECT_FALSE(provider->hasGone(*craveld)) << "never started";
    startPastWindow(clock, craveld);
    EXPECT_FALSE(provider->hasGone(*craveld));
    ::kill(pid_t(provider->processManager().process(QStringLiteral("Craveld"))->pid), SIGKILL);
    ASSERT_TRUE(pollUntil([&] { return provider->hasGone(*craveld); }));
    clock.advance(BinaryProvider::kRestartDelayMs);
    // The clock has moved by the restart delay alone and not through the start window, so the
    // beginning of the next start is what ends the state.
    ASSERT_TRUE(pollUntil([&] { return !provider->hasGone(*craveld); }));
}

// However often it is killed, and however soon after its last start, each
// restart begins 2 s after the exit: no backing off.
TEST_F(BinaryProviderTest, EachOfFiveKillsIsFollowedByAStartExactly2sAfterTheExit) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--forever")});
    create({craveld}, false);
    startPastWindow(clock, craveld);
    // The loop variable hides the function kill(), so the call below needs its leading colons.
    for (int kill = 1; kill <= 5; ++kill) {
        const qint64 pid = provider->processManager().process(QStringLiteral("Craveld"))->pid;
        ::kill(pid_t(pid), SIGKILL);
        ASSERT_TRUE(pollUntil([&] { return !provider->processManager().isRunning(*craveld); })) << "kill " << kill;
        // The clock stood still while the exit was awaited, so this is the exact time from which
        // the 2 s count.
        const qint64 exitedAt = clock.elapsedMs();
        clock.advance(BinaryProvider::kRestartDelayMs - 1);
        // The result is not used: this gives an early start 50 ms of real time to show itself
        // before the check below. Without it the check could pass merely because the event loop
        // had no turn.
        pollUntil([&] { return provider->processManager().isRunning(*craveld); }, 50);
        EXPECT_FALSE(provider->processManager().isRunning(*craveld)) << "kill " << kill << ": too early";
        clock.advance(1);
        ASSERT_TRUE(pollUntil([&] { return provider->processManager().isRunning(*craveld); })) << "kill " << kill;
        EXPECT_EQ(clock.elapsedMs() - exitedAt, 2'000) << "kill " << kill;
        EXPECT_NE(provider->processManager().process(QStringLiteral("Craveld"))->pid, pid);
        clock.advance(ProcessManager::kStartWindowMs);
        // The round ends when the daemon counts as connected and no timer is left. A timer still
        // pending from this start could otherwise fire during the 2 s measured in the next round.
        ASSERT_TRUE(pollUntil([&] { return provider->isConnected(*craveld) && !clock.pendingTimers(); }))
            << "kill " << kill;
    }
    EXPECT_EQ(log.count(Level::Warning, QStringLiteral("Craveld exited unexpectedly, restarting in 2s")), 5);
}

TEST_F(BinaryProviderTest, DaemonsOfAnEarlierRunAreAdoptedOnlyWhenTheirPidStillNamesThem) {
    withStandin(); // a script: the process runs Node.js, which its pid file records
    // Writes a pid file as an earlier run would have left it: the pid on the first line, then
    // optional lines for the start time and the executable. A pid alone can pass to another
    // process, and the further lines let the provider notice that.
    auto writePidFile = [&](const QString &executable, const QByteArray &content) {
        QDir().mkpath(instance.dataDir() + QStringLiteral("/pids"));
        QFile f(pidFile(executable));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    auto startHelper = [&](QProcess &p, const QString &installedAs) {
        p.start(installHelperAs(instance.dataDir(), "fake_daemon", installedAs), {QStringLiteral("--forever")});
        ASSERT_TRUE(p.waitForStarted());
        strays.push_back(p.processId());
    };
    ProcessInfo standin;
    ASSERT_EQ(ProcessTable::read(daemon->pid(), standin), ProcessTable::Lookup::Found);
    writePidFile(QStringLiteral("craveld"), QStringLiteral("%1\nstart=%2\nexe=%3")
                                                .arg(daemon->pid())
                                                .arg(standin.startTime)
                                                .arg(standin.executable)
                                                .toUtf8());
    // The Dorvane daemon's pid went to a later process of the same program.
    QProcess later;
    startHelper(later, QStringLiteral("dorvaned"));
    ProcessInfo laterInfo;
    ASSERT_EQ(ProcessTable::read(later.processId(), laterInfo), ProcessTable::Lookup::Found);
    // The pid and the executable are right and the start time is off by one, so the start time
    // alone must keep this process from being adopted.
    writePidFile(QStringLiteral("dorvaned"), QStringLiteral("%1\nstart=%2\nexe=%3")
                                                 .arg(later.processId())
                                                 .arg(laterInfo.startTime - 1)
                                                 .arg(laterInfo.executable)
                                                 .toUtf8());
    // Bitcoin Core's (an older file, the pid alone) to another program.
    QProcess other;
    startHelper(other, QStringLiteral("someprogram"));
    writePidFile(QStringLiteral("bitcoind"), QByteArray::number(other.processId()));

    auto craveld = std::make_shared<Craveld>();
    auto dorvane = std::make_shared<Dorvane>();
    auto bitcoind = std::make_shared<BitcoinCore>();
    create({craveld, dorvane, bitcoind});
    EXPECT_TRUE(provider->isConnected(*craveld));
    EXPECT_TRUE(provider->processManager().process(QStringLiteral("Craveld"))->adopted);
    EXPECT_TRUE(
        log.has(Level::Info, QStringLiteral("Adopting Craveld (PID %1) from previous session").arg(daemon->pid())));
    EXPECT_FALSE(provider->isConnected(*dorvane));
    // A pid that belongs to another program leaves no record at all, so a later stop has nothing
    // to signal.
    EXPECT_FALSE(provider->processManager().process(bitcoind->name()));
    for (const QProcess *p : {&later, &other}) {
        EXPECT_TRUE(appLog.has(Level::Warning, QStringLiteral("PID %1 is alive but is not the ").arg(p->processId())));
    }
    // Stopping a daemon whose pid file was rejected must not reach the process that now has the
    // pid. Both helpers are therefore checked to be running still.
    awaitTask(provider->stop(dorvane));
    EXPECT_EQ(later.state(), QProcess::Running) << "never signalled";
    EXPECT_EQ(other.state(), QProcess::Running) << "never signalled";
    for (QProcess *p : {&later, &other}) {
        p->kill();
        p->waitForFinished();
    }

    // Stopping the adopted daemon goes through the same checks and ends it.
    FakeClock clock;
    // The stop waits on the fake clock, so it is begun, the clock is moved by the grace time, and
    // only then is it awaited.
    auto stopping = provider->stop(craveld);
    clock.advance(ProcessManager::kSigtermGraceMs);
    awaitTask(std::move(stopping));
    EXPECT_TRUE(pollUntil([&] { return !daemon->isRunning(); }));
}

TEST_F(BinaryProviderTest, UpdateWaitsForTheDownloadAndRefreshesTheDescriptor) {
    withStandin();
    FakeClock clock;
    auto bitcoind = std::make_shared<BitcoinCore>();
    auto craveld = std::make_shared<Craveld>();
    create({bitcoind, craveld});
    // Craveld is the orchestrator itself, which does not download itself: the update ends with a
    // log line and sends no request.
    awaitTask(provider->update(craveld));
    EXPECT_TRUE(
        log.has(Level::Info, QStringLiteral("BinaryProvider: skipping update for Craveld (not orchestrator-managed)")));
    EXPECT_TRUE(daemon->calls(QStringLiteral("DownloadBinary")).empty());

    // Listed at the first poll, finished before the second.
    holdDownload("bitcoind");
    runOnClock(clock, provider->update(bitcoind), [&](int wait) {
        if (wait == 2) finishDownload("bitcoind");
    });
    const auto downloads = daemon->calls(QStringLiteral("DownloadBinary"));
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["payload"]["name"], "bitcoind");
    EXPECT_EQ(downloads[0]["payload"].value("force", false), true);
    EXPECT_GE(daemon->calls(QStringLiteral("GetDownloadStatus")).size(), 2u);
    // Callers that keep the old pointer hold a stale descriptor after an update. They have to take
    // it from binaries() again.
    EXPECT_NE(provider->binaries()[0], bitcoind) << "a refreshed descriptor took its place";
    EXPECT_TRUE(daemon->calls(QStringLiteral("StopBinary")).empty()) << "it was not up";
    EXPECT_TRUE(daemon->calls(QStringLiteral("RestartDaemon")).empty());
}

TEST_F(BinaryProviderTest, AnUpdateWhoseDownloadFailsOrNeverStartsIsAFailure) {
    withStandin();
    FakeClock clock;
    auto bitcoind = std::make_shared<BitcoinCore>();
    create({bitcoind});

    // Seen, then gone without the executable on disk.
    daemon->post(QStringLiteral("/state/downloads/start"), {{"name", "bitcoind"}, {"stepMb", 0}});
    auto failing = provider->update(bitcoind);
    // The provider has asked for the download and now waits for its first poll. Moving the clock
    // by one poll interval lets it see the download listed, and from then on its disappearance
    // means an end and not a late start.
    ASSERT_TRUE(pollUntil([&] { return waitsOnClock(clock); }));
    clock.advance(BinaryProvider::kUpdatePollMs);
    ASSERT_TRUE(pollUntil(
        [&] { return daemon->calls(QStringLiteral("GetDownloadStatus")).size() == 1 && waitsOnClock(clock); }));
    // The error is stored before the list is cleared, so the poll that misses the download already
    // finds the reason to report.
    daemon->post(QStringLiteral("/state/binaries/set"),
                 {{"name", "bitcoind"}, {"fields", {{"downloaded", false}, {"error", "checksum mismatch"}}}});
    daemon->post(QStringLiteral("/state/downloads/clear"));
    try {
        runOnClock(clock, std::move(failing));
        ADD_FAILURE() << "the update should fail";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "download of bitcoind failed: checksum mismatch");
    }

    // Asked for, but never listed and nothing new on disk.
    daemon->post(QStringLiteral("/state/binaries/set"),
                 {{"name", "bitcoind"}, {"fields", {{"downloaded", true}, {"error", ""}}}});
    const qint64 began = clock.elapsedMs();
    auto unseen = provider->update(bitcoind);
    // The first update made one DownloadBinary call, so the second call is this one. The list is
    // cleared before the clock moves to the first poll, and thus the download is not seen at all.
    ASSERT_TRUE(
        pollUntil([&] { return daemon->calls(QStringLiteral("DownloadBinary")).size() == 2 && waitsOnClock(clock); }));
    daemon->post(QStringLiteral("/state/downloads/clear"));
    try {
        runOnClock(clock, std::move(unseen));
        ADD_FAILURE() << "the update should fail";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "download of bitcoind never started");
    }
    // Giving up takes at least the time a download has to show up, and far from silently
    // succeeding because an older executable is on disk, it is a failure. The upper bound keeps
    // this apart from the overall deadline.
    EXPECT_GE(clock.elapsedMs() - began, BinaryProvider::kUpdateShowUpMs);
    EXPECT_LT(clock.elapsedMs() - began, BinaryProvider::kUpdateDeadlineMs) << "not held until the deadline";
}

TEST_F(BinaryProviderTest, ARunningDaemonIsStoppedForItsUpdateAndRestartedWithRetries) {
    withStandin();
    FakeClock clock;
    auto enforcer = std::make_shared<Enforcer>();
    auto connection = std::make_shared<FakeEnforcer>();
    ConnectionState up;
    up.connected = true;
    // The connection alone makes the enforcer count as up. That is what makes the update stop it
    // and restart it afterwards; the bitcoind of the earlier test had no connection and got
    // neither call.
    connection->setState(up);
    locator().registerSingleton<EnforcerRPC>(connection);
    create({enforcer});
    EXPECT_TRUE(provider->isSidechainUp(*enforcer));
    // The fault meets the first two restarts and then wears off, so the third goes through. The
    // waits between the tries pass on the fake clock in runOnClock().
    daemon->post(
        QStringLiteral("/faults"),
        {{"method", "RestartDaemon"}, {"times", 2}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}});
    holdDownload("enforcer");
    runOnClock(clock, provider->update(enforcer), [&](int wait) {
        if (wait == 2) finishDownload("enforcer");
    });
    EXPECT_EQ(daemon->calls(QStringLiteral("StopBinary")).size(), 1u);
    const auto restarts = daemon->calls(QStringLiteral("RestartDaemon"));
    ASSERT_EQ(restarts.size(), 3u) << "two failures, then the third attempt";
    EXPECT_EQ(restarts[2]["payload"]["name"], "enforcer");
}

TEST_F(BinaryProviderTest, QueriesReadTheConnectionAndDescriptorChangesNotifyOnlyWhenTheyChangeSomething) {
    auto enforcer = std::make_shared<Enforcer>();
    auto craveld = std::make_shared<Craveld>();
    create({enforcer, craveld});
    EXPECT_FALSE(provider->isConnected(*enforcer)) << "no connection registered";
    EXPECT_EQ(provider->connectionError(*enforcer), std::nullopt);

    auto connection = std::make_shared<FakeEnforcer>();
    locator().registerSingleton<EnforcerRPC>(connection);
    int connectionNotified = 0;
    QObject::connect(connection.get(), &ChangeNotifier::changed, [&] { ++connectionNotified; });
    ConnectionState state;
    state.initializingBinary = true;
    state.windowOpen = true;
    state.connectionError = QStringLiteral("refused");
    // setState() tells whether something changed. The same state a second time gives false and no
    // notification, so the counter stays at 1.
    EXPECT_TRUE(connection->setState(state));
    EXPECT_FALSE(connection->setState(state));
    EXPECT_EQ(connectionNotified, 1);
    EXPECT_TRUE(provider->isInitializing(*enforcer));
    EXPECT_TRUE(provider->isWindowOpen(*enforcer));
    EXPECT_TRUE(provider->isSidechainUp(*enforcer)) << "an open window counts as up";
    EXPECT_FALSE(provider->isStopping(*enforcer));
    EXPECT_EQ(provider->connectionError(*enforcer), QStringLiteral("refused"));
    EXPECT_FALSE(provider->isConnected(*craveld)) << "the own daemons go by the process manager";

    int notified = 0;
    QObject::connect(provider.get(), &ChangeNotifier::changed, [&] { ++notified; });
    // Neither call may notify: the first updater hands back the descriptor it was given, and Ulvee
    // is not in the list, so there is nothing to replace.
    provider->updateBinary(BINARY_TYPE_ENFORCER, [](const BinaryPtr &b) { return b; });
    provider->updateBinary(BINARY_TYPE_ULVEE, [](const BinaryPtr &b) { return b->copyWith(); });
    EXPECT_EQ(notified, 0);
    // What counts is the object and not its content: a new Enforcer with the same values is a
    // change.
    auto replaced = std::make_shared<Enforcer>();
    provider->updateBinary(BINARY_TYPE_ENFORCER, [&](const BinaryPtr &) { return replaced; });
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(provider->binaries()[0], replaced);
    provider->addStartupLogForBinary(BINARY_TYPE_CRAVELD, QStringLiteral("Starting craveld..."));
    EXPECT_EQ(notified, 2);
    ASSERT_FALSE(provider->binaries()[1]->startupLogs().isEmpty());
    EXPECT_EQ(provider->binaries()[1]->startupLogs().back().message, "Starting craveld...");

    // The product's node is read through its own client type.
    auto ridovuvi = std::make_shared<Ridovuvi>();
    // Ridovuvi is not among the descriptors given to create(), and the answer is still right,
    // because the provider picks the connection by type from the locator.
    EXPECT_FALSE(provider->isConnected(*ridovuvi));
    auto node = std::make_shared<RidovuviLive>();
    locator().registerSingleton<RidovuviRPC>(node);
    ConnectionState nodeUp;
    nodeUp.connected = true;
    node->setState(nodeUp);
    EXPECT_TRUE(provider->isConnected(*ridovuvi));
    auto bitcoind = std::make_shared<BitcoinCore>();
    auto core = std::make_shared<BitcoindConnection>();
    locator().registerSingleton<BitcoindConnection>(core);
    ConnectionState stopping;
    stopping.stoppingBinary = true;
    core->setState(stopping);
    // The two connections hold separate states, so stopping bitcoind does not show on ridovuvi.
    EXPECT_TRUE(provider->isStopping(*bitcoind));
    EXPECT_FALSE(provider->isStopping(*ridovuvi));
}

namespace {
// The wrapper scripts/run places where the program looks for craveld: a
// shell script that execs the stand-in, itself a script run by Node.js.
QString installWrappedStandin(const QString &dataDir, const QString &dorvaneDir) {
    const QString path = dataDir + QStringLiteral("/assets/bin/craveld");
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // exec replaces the shell, so the daemon keeps the pid the provider got when it started the
    // wrapper. "$@" hands on the boot arguments unchanged.
    f.write(QStringLiteral("#!/bin/sh\n# stand-in placed by scripts/run\nexec \"%1\" --dorvane-dir \"%2\" \"$@\"\n")
                .arg(sourcePath(QStringLiteral("tests/standin/craveld")), dorvaneDir)
                .toUtf8());
    // Closed before it is made executable, so the content is written out and no writer has the
    // file open when it is run; Linux refuses to run a file that is open for writing.
    f.close();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}
} // namespace

// The shell runs the wrapper, which execs env, which execs Node.js with the
// stand-in's script: the pid file names what runs in the end, the script
// included, and the next start takes the daemon as its own without a warning.
TEST_F(BinaryProviderTest, ADaemonStartedThroughWrapperScriptsIsRecordedByItsScriptAndAdoptedNextTime) {
    installWrappedStandin(instance.dataDir(), instance.dorvaneDir());
    auto craveld = std::make_shared<Craveld>();
    create({craveld});
    awaitTask(provider->start(craveld), 30'000);
    ASSERT_TRUE(provider->processManager().process(QStringLiteral("Craveld")));
    const qint64 pid = provider->processManager().process(QStringLiteral("Craveld"))->pid;
    // The provider is disposed below while the daemon goes on running, so the pid is kept for
    // TearDown() in case the adoption does not happen.
    strays.push_back(pid);

    QFile file(pidFile(QStringLiteral("craveld")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // Both paths are resolved through their links, since the process table names the real file and
    // not the link it was found by.
    const QString node = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).canonicalFilePath();
    const QString script = QFileInfo(sourcePath(QStringLiteral("tests/standin/craveld"))).canonicalFilePath();
    // The line break after the executable shows that another line follows, and the script is the
    // last one, without a line break. The wrapper's own path and the shell do not appear.
    EXPECT_TRUE(content.contains(QStringLiteral("\nexe=") + node + QLatin1Char('\n'))) << content.toStdString();
    EXPECT_TRUE(content.endsWith(QStringLiteral("\nscript=") + script)) << content.toStdString();

    // The next start of the program.
    provider->dispose();
    provider.reset();
    // Emptied so that the messages checked below can come only from the second start. The
    // descriptor is the same object, but the provider is new and knows the daemon from its pid
    // file alone.
    log.clear();
    appLog.clear();
    create({craveld});
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("Adopting Craveld (PID %1) from previous session").arg(pid)));
    EXPECT_TRUE(provider->isConnected(*craveld));
    EXPECT_FALSE(appLog.has(Level::Warning, QStringLiteral("PID %1 is alive but").arg(pid)));
    const auto record = provider->processManager().process(QStringLiteral("Craveld"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(provider->processManager().isAlive(record->identity)) << "and may signal it";
}

// Something other than our daemon holds the port (another user's process,
// or a program of ours that does not answer as the daemon): nothing is
// started while it does (ours could only fail there, and another user's
// process must not get our token); the window can say why, the log says it
// once; the port is asked again every 5 s, and the start follows once it is free.
TEST_F(BinaryProviderTest, WhileAnotherProgramHoldsThePortNothingIsStarted) {
    struct Case {
        PortAnswer holder;
        const char *shown;
    };
    for (const Case &c : {Case{PortAnswer::Foreign, "Port %1 is taken by another user's program"},
                          Case{PortAnswer::Taken, "Port %1 is taken by another program"}}) {
        SCOPED_TRACE(c.shown);
        FakeClock clock;
        auto craveld = fakeCraveld({QStringLiteral("--exit"), QStringLiteral("1")});
        create({craveld}, false);
        PortAnswer port = c.holder;
        int asked = 0;
        // The probe reads port by reference, so the test changes the answer by assigning to the
        // variable. For the same reason the provider must be gone before this round's variables
        // are.
        provider->processManager().setPortProbe(BINARY_TYPE_CRAVELD, [&]() -> QCoro::Task<PortAnswer> {
            ++asked;
            co_return port;
        });
        int attempts = 0;
        auto counting = QObject::connect(logs.get(), &ChangeNotifier::changed, [&] {
            const auto &l = logs->getLogsForBinary(BINARY_TYPE_CRAVELD);
            if (!l.empty() && l.back().message.startsWith(QStringLiteral("--- Starting"))) ++attempts;
        });
        EXPECT_THROW(awaitTask(provider->start(craveld)), PortTakenError);
        const QString shown = QString::fromUtf8(c.shown).arg(instancePort());
        ASSERT_TRUE(provider->portConflict(*craveld));
        EXPECT_TRUE(provider->portConflict(*craveld)->text().startsWith(shown))
            << provider->portConflict(*craveld)->text().toStdString();
        // A minute in steps of 1 s, with a turn of the event loop after each, so a probe has its
        // answer before the next is due. At one question in 5 s that makes about 12 besides the
        // one at the start; the check asks for 10 to leave room.
        for (int i = 0; i < 60; ++i) {
            clock.advance(1'000);
            runEventLoopFor(5);
        }
        EXPECT_EQ(attempts, 0) << "a minute with the port held: no start";
        EXPECT_GE(asked, 10) << "asked every 5 s";
        EXPECT_EQ(appLog.count(Level::Warning, QStringLiteral("Craveld: port %1 is taken by").arg(instancePort())), 1)
            << "said once, in the shared log";
        EXPECT_FALSE(provider->isConnected(*craveld));
        // No exit is recorded, because no process was started that could have exited.
        EXPECT_TRUE(provider->processManager().exitTuple(QStringLiteral("Craveld")) == std::nullopt);

        port = PortAnswer::Silent;
        // Six steps of 1 s cover the 5 s between two questions. The loop ends at the first start,
        // since this child exits at once and further steps could bring a second attempt.
        for (int i = 0; i < 6 && attempts == 0; ++i) {
            clock.advance(1'000);
            pollUntil([&] { return attempts > 0; }, 50);
        }
        EXPECT_EQ(attempts, 1) << "free again: the start follows";
        EXPECT_FALSE(provider->portConflict(*craveld));
        // logs lives longer than this round and the connection refers to its attempts counter, so
        // it has to be cut here.
        QObject::disconnect(counting);
        provider->dispose();
        provider.reset();
        // The warning is counted from the start in each round. Left in place, the line of the
        // first case would make the count 2 in the second.
        appLog.clear();
    }
}

// A daemon of ours answers when a start fails: it is used, and no restart
// follows until it stops answering too.
TEST_F(BinaryProviderTest, AFailedStartWithADaemonOfOursOnThePortUsesIt) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--exit"), QStringLiteral("1")});
    create({craveld}, false);
    // Nobody answers before the start; ours does once it failed.
    PortAnswer port = PortAnswer::Ours;
    int asked = 0;
    // The question before the start has to find the port silent, or nothing would be started. From
    // the second question on the answer is port, so the failed start finds a daemon of ours.
    provider->processManager().setPortProbe(
        BINARY_TYPE_CRAVELD, [&]() -> QCoro::Task<PortAnswer> { co_return ++asked == 1 ? PortAnswer::Silent : port; });
    EXPECT_THROW(awaitTask(provider->start(craveld)), std::exception) << "the caller still hears of the failure";
    ASSERT_TRUE(pollUntil([&] { return provider->isConnected(*craveld); }));
    // The daemon is known by its port alone. Its pid is 0, meaning that there is no process to
    // watch or to signal, and its end is noticed by asking the port again.
    EXPECT_TRUE(provider->processManager().process(QStringLiteral("Craveld"))->onPort);
    EXPECT_EQ(provider->processManager().process(QStringLiteral("Craveld"))->pid, 0);
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("Craveld: another Craveld of this user answers on port")));
    // 300 s are 150 restart delays, so a retry left over from the failed start would have come
    // many times.
    clock.advance(300'000);
    EXPECT_TRUE(provider->isConnected(*craveld));
    EXPECT_EQ(log.count(Level::Info, QStringLiteral("Craveld did not stay up")), 1) << "no restart meanwhile";

    port = PortAnswer::Silent;
    clock.advance(ProcessManager::kAdoptionPollMs);
    ASSERT_TRUE(pollUntil([&] { return !provider->isConnected(*craveld); }));
    EXPECT_TRUE(appLog.has(Level::Warning, QStringLiteral("the Craveld that answered on its port no longer does")));
    clock.advance(BinaryProvider::kRestartDelayMs);
    ASSERT_TRUE(pollUntil([&] { return log.count(Level::Info, QStringLiteral("Craveld did not stay up")) == 2; }))
        << "it went away: starts resume at 2 s";
}

// A daemon that exits with its own words after the start's window (a disk
// gone two seconds in) is told in those words, as an exit inside the window
// is; they stand through the restarts that fail alike, which come every 2 s
// for a few, then less often, with the time of the next one at hand.
TEST_F(BinaryProviderTest, AnExitAfterTheStartsWindowIsToldInItsOwnWordsAndRepeatedFailuresBackOff) {
    FakeClock clock;
    const QString path = instance.dataDir() + QStringLiteral("/assets/bin/craveld");
    const QString gone = instance.base() + QStringLiteral("/disk-gone");
    const QString words = QStringLiteral("craveld: error: the chain folder /srv/chains is on a disk that is gone");
    // The helper prints its words, waits until the file exists and then exits with 1. Without the
    // file it stays up, so the test decides when the first exit comes.
    auto craveld = fakeCraveld({QStringLiteral("--stderr"), words, QStringLiteral("--until-file"), gone,
                                QStringLiteral("--exit"), QStringLiteral("1")});
    create({craveld}, false);
    startPastWindow(clock, craveld);
    EXPECT_FALSE(provider->startFailure(*craveld));
    {
        // Creating the file ends the running daemon. It stays there, so the restarts find it and
        // exit at once.
        QFile disk(gone);
        ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(pollUntil([&] { return provider->startFailure(*craveld).has_value(); }));
    const QString told = QStringLiteral("craveld does not start: \"%1\" exited with code 1: %2").arg(path, words);
    EXPECT_EQ(*provider->startFailure(*craveld), told);
    // A time is given only for the longer waits: at the usual 2 s there is none.
    EXPECT_FALSE(provider->nextRetryAt(*craveld));

    // Each start from now on ends inside its window, with the same words.
    std::vector<qint64> gaps;
    qint64 last = clock.elapsedMs();
    for (int i = 0; i < 9; ++i) {
        const qint64 due = clock.nextDueMs();
        ASSERT_GT(due, clock.elapsedMs());
        if (due - last > BinaryProvider::kRestartDelayMs) {
            ASSERT_TRUE(provider->nextRetryAt(*craveld)) << "failure " << i + 1;
            // The time of the retry is on the clock of the day, while due counts from the start of
            // the fake clock. The remaining span is therefore added to nowMs().
            EXPECT_EQ(*provider->nextRetryAt(*craveld), clock.nowMs() + (due - clock.elapsedMs()));
        }
        clock.advance(due - clock.elapsedMs());
        // The first exit came after the window and did not write this line, so round i waits for i
        // + 1 of them. In the test with a daemon that fails from the beginning it is i + 2.
        ASSERT_TRUE(pollUntil([&] {
            return log.count(Level::Info, QStringLiteral("Craveld did not stay up")) == i + 1;
        })) << "start "
            << i + 1;
        gaps.push_back(due - last);
        last = due;
        EXPECT_EQ(provider->startFailure(*craveld).value_or(QString()), told) << "start " << i + 1;
    }
    // Six retries come at 2 s, then the waits grow to 10, 30 and 60 s, which puts the last at 112
    // s after the first exit. A daemon that lasts through its window each time does not get there:
    // the five kills above are all followed by 2 s.
    EXPECT_EQ(gaps, (std::vector<qint64>{2'000, 2'000, 2'000, 2'000, 2'000, 2'000, 10'000, 30'000, 60'000}));
    EXPECT_EQ(log.count(Level::Warning, QStringLiteral("Craveld: craveld does not start")), 1)
        << "the reason is written once, when it begins";
}

// A daemon taken over from an earlier run that exits is noticed as it exits,
// as one we started is (the window turns then), and our own daemon is
// started 2 s later.
TEST_F(BinaryProviderTest, AnAdoptedDaemonThatExitsIsNoticedAtOnceAndOurOwnStarted2sLater) {
    FakeClock clock;
    auto craveld = fakeCraveld({QStringLiteral("--forever")});
    QProcess earlier;
    // Started by the test and not by the provider, from the same path, so that the pid file below
    // can present it as a daemon of an earlier run.
    earlier.start(instance.dataDir() + QStringLiteral("/assets/bin/craveld"), {QStringLiteral("--forever")});
    ASSERT_TRUE(earlier.waitForStarted());
    strays.push_back(earlier.processId());
    ProcessInfo info;
    ASSERT_EQ(ProcessTable::read(earlier.processId(), info), ProcessTable::Lookup::Found);
    QDir().mkpath(instance.dataDir() + QStringLiteral("/pids"));
    {
        QFile f(pidFile(QStringLiteral("craveld")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("%1\nstart=%2\nexe=%3")
                    .arg(earlier.processId())
                    .arg(info.startTime)
                    .arg(info.executable)
                    .toUtf8());
    }
    create({craveld}, false);
    ASSERT_TRUE(provider->processManager().process(QStringLiteral("Craveld"))->adopted);
    EXPECT_FALSE(provider->hasGone(*craveld));
    // The boot looks at the port (our daemon runs) and gives the descriptor its arguments.
    const BinaryPtr held = provider->binaries().first();
    // The adopted process is reason enough for this answer, as the port probe was switched off by
    // create().
    EXPECT_EQ(awaitTask(provider->lookAtPort(held)), PortAnswer::Ours);
    held->addBootArg(QStringLiteral("--forever"));

    earlier.kill();
    // The process is a child of the test, so it has to be waited for: until then it would stay in
    // the process table as a zombie.
    earlier.waitForFinished();
    ASSERT_TRUE(pollUntil([&] { return provider->hasGone(*craveld); })) << "no time of the clock passed";
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("Craveld exited unexpectedly, restarting in 2s")));
    clock.advance(BinaryProvider::kRestartDelayMs - 1);
    EXPECT_FALSE(provider->processManager().isRunning(*craveld));
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return provider->processManager().isRunning(*craveld); }));
    const auto ours = provider->processManager().process(QStringLiteral("Craveld"));
    EXPECT_FALSE(ours->adopted);
    EXPECT_NE(ours->pid, earlier.processId());
    clock.advance(ProcessManager::kStartWindowMs);
    EXPECT_TRUE(pollUntil([&] { return !provider->hasGone(*craveld); }));
}

// A call to the orchestrator still out when the provider goes (a page closed,
// the program ending) fails afterwards: its failure reaches the caller as it
// came, and nothing of the gone provider is read to explain it.
TEST_F(BinaryProviderTest, ACallThatFailsAfterTheProviderWentReachesItsCallerAsItCame) {
    withStandin();
    // The actions use the provider of the fixture at the moment they are called, so one list
    // serves all rounds although each round creates a new provider.
    const std::vector<std::pair<const char *, std::function<QCoro::Task<void>(const BinaryPtr &)>>> actions = {
        {"StartWithL1", [&](const BinaryPtr &b) { return provider->start(b); }},
        {"StopBinary", [&](const BinaryPtr &b) { return provider->stop(b); }},
        {"RestartDaemon", [&](const BinaryPtr &b) { return provider->restart(b); }},
        {"RestartL1", [&](const BinaryPtr &) { return provider->restartL1(); }},
    };
    for (const auto &[method, action] : actions) {
        SCOPED_TRACE(method);
        const auto ridovuvi = std::make_shared<Ridovuvi>();
        create({ridovuvi});
        daemon->post(
            QStringLiteral("/faults"),
            {{"method", method}, {"error", {{"code", "failed_precondition"}, {"message", "busy"}}}, {"times", 1}});
        // Sent, not yet answered: the answer needs a turn of the event loop.
        auto call = action(ridovuvi);
        // The task holds on to a call that is still out while the last reference of the fixture
        // goes. It must be able to finish without the provider.
        provider->dispose();
        provider.reset();
        try {
            awaitTask(std::move(call));
            ADD_FAILURE() << "the failure was lost";
        } catch (const std::exception &e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("busy")), -1) << e.what();
        }
    }
}

// Start, Stop or Restart on the card of a chain the orchestrator runs, while
// no daemon of ours is there to ask: the call goes nowhere, and the person
// reads why our daemon is not there (the same words the waiting page and the
// bottom bar have), not merely that it does not run.
TEST_F(BinaryProviderTest, AnActionForAChainTheDaemonRunsSaysWhyOurDaemonIsNotThere) {
    const QString path = instance.dataDir() + QStringLiteral("/assets/bin/craveld");
    struct Case {
        const char *name;
        std::function<BinaryPtr()> install;
        PortAnswer port;
        QString told;
    };
    const std::vector<Case> cases = {
        {"missing", [] { return std::make_shared<Craveld>(); }, PortAnswer::Silent,
         QStringLiteral("craveld is not installed: %1 is missing").arg(path)},
        {"failing",
         [&] {
             return fakeCraveld({QStringLiteral("--stderr"), QStringLiteral("craveld: error: the disk is gone"),
                                 QStringLiteral("--exit"), QStringLiteral("1")});
         },
         PortAnswer::Silent,
         QStringLiteral("craveld does not start: \"%1\" exited with code 1: craveld: error: the disk is gone")
             .arg(path)},
        {"port held", [&] { return fakeCraveld({}); }, PortAnswer::Taken,
         QStringLiteral("Port %1 is taken by another program").arg(instancePort())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        FakeClock clock;
        // The guard is static and so reaches beyond this test; it is taken back at the end of each
        // round. The client below points at the instance's own port, where no daemon of ours is
        // running.
        DaemonAdmission::guard(quint16(instancePort()));
        locator().registerSingleton<OrchestratorRPC>(
            std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), instancePort()));
        const BinaryPtr craveld = c.install();
        const auto ridovuvi = std::make_shared<Ridovuvi>();
        create({craveld, ridovuvi}, false);
        const PortAnswer port = c.port;
        provider->processManager().setPortProbe(BINARY_TYPE_CRAVELD,
                                                [port]() -> QCoro::Task<PortAnswer> { co_return port; });
        // The failing start comes first, because it gives the provider the reason that the four
        // actions then have to repeat.
        EXPECT_THROW(awaitTask(provider->start(craveld)), std::exception);
        for (const auto &action : std::vector<std::function<QCoro::Task<void>()>>{
                 [&] { return provider->start(ridovuvi); }, [&] { return provider->stop(ridovuvi); },
                 [&] { return provider->restart(ridovuvi); }, [&] { return provider->restartL1(); }}) {
            try {
                awaitTask(action());
                ADD_FAILURE() << "the call went out";
            } catch (const TransportError &e) {
                // A refusal differs from a call that was sent and failed: the caller knows that
                // the orchestrator did not see the request.
                EXPECT_TRUE(e.isRefusal()) << "nothing went out, and it says so by its kind";
                // Only the beginning is compared, as the text may go on after the reason.
                EXPECT_TRUE(e.text().startsWith(c.told)) << e.text().toStdString();
            }
        }
        provider->dispose();
        provider.reset();
        DaemonAdmission::reset();
    }
}
