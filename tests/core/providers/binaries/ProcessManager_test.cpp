/*
 * Drives ProcessManager with real child processes, mostly a fake daemon installed under a real
 * daemon's name, while its timers run on a fake clock. A start launches the child, watches it
 * through a start window or an up-check, and then either returns the pid and leaves a pid file or
 * throws with the reason. Output lines go to the LogProvider and, filtered and redacted, to the
 * application log. Tests must let a child appear in real time before they advance the clock, and
 * they note the pids of children left running so that TearDown can end them.
 */
#include "core/providers/binaries/ProcessManager.h"

#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/ChildProcess.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/core/providers/binaries/BinaryLogMessages.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TimeScale.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using Level = Logger::Level;
using namespace orchestrator::v1;

namespace {
class ProcessManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        // The locator is emptied first so that nothing of an earlier test is found, and the logger
        // and the LogProvider are registered before the manager is built.
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        logs = std::make_shared<LogProvider>();
        locator().registerSingleton<LogProvider>(logs);
        path = installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("craveld"));
        pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        manager = std::make_unique<ProcessManager>(instance.dataDir(), pids);
        // Most cases want the plain start window, not the daemon's port.
        manager->setUpCheck(BINARY_TYPE_CRAVELD, {});
        craveld = std::make_shared<Craveld>();
    }
    void TearDown() override {
        // Children outlive the manager on purpose; tests end theirs.
        for (qint64 pid : started)
            if (pid > 0) ::kill(pid_t(pid), SIGKILL);
        // The manager goes before the locator is emptied, so the logger and log store it was built
        // with are still registered while it is torn down.
        manager.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    QCoro::Task<qint64> start(QStringList args, ProcessManager::NiceShutdown nice = {}) {
        return manager->start(craveld, args, nice, {});
    }
    // Starts and lets the 500 ms window pass on the fake clock.
    qint64 startPastWindow(FakeClock &clock, QStringList args, ProcessManager::NiceShutdown nice = {}) {
        auto task = start(args, nice);
        // The launch takes real time and the window fake time. Advancing before the child is
        // recorded as running could let the time pass before the window has begun, and the await
        // below would then hang.
        EXPECT_TRUE(pollUntil([&] { return manager->isRunning(*craveld); }));
        clock.advance(ProcessManager::kStartWindowMs);
        const qint64 pid = awaitTask(std::move(task));
        started.push_back(pid);
        return pid;
    }
    QString pidFile() const { return instance.dataDir() + QStringLiteral("/pids/craveld.pid"); }

    TempInstance instance;
    CapturedLog log;
    std::shared_ptr<LogProvider> logs;
    QString path;
    std::shared_ptr<PidFileManager> pids;
    std::unique_ptr<ProcessManager> manager;
    BinaryPtr craveld;
    std::vector<qint64> started;
};
} // namespace

TEST_F(ProcessManagerTest, AnEarlyExitFailsTheStartWithItsErrorOutputAndLeavesNoPidFile) {
    // The clock is never advanced here: the child's exit alone must end the start, without waiting
    // for the window.
    FakeClock clock;
    try {
        awaitTask(
            start({QStringLiteral("--stderr"), QStringLiteral("boom"), QStringLiteral("--exit"), QStringLiteral("3")}));
        FAIL() << "the start should fail";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("\"%1\" exited with code 3: boom").arg(path));
    }
    EXPECT_FALSE(QFile::exists(pidFile()));
    EXPECT_FALSE(manager->isRunning(*craveld));
    ASSERT_TRUE(manager->exitTuple(QStringLiteral("Craveld")));
    EXPECT_EQ(manager->exitTuple(QStringLiteral("Craveld"))->exitCode, 3);
    const QStringList lines = binaryLogMessages(*logs, BINARY_TYPE_CRAVELD);
    // The store holds the start banner, the one output line and the exit banner, in that order;
    // index 1 used below is the boom line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("--- Starting Craveld (attempt at "));
    EXPECT_EQ(lines[1], "boom");
    EXPECT_TRUE(lines[2].startsWith("--- Craveld exited (code 3) at "));
    EXPECT_TRUE(logs->getLogsForBinary(BINARY_TYPE_CRAVELD)[1].isStderr);
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("[Craveld] boom")));
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("using buffered stderr for error message (1 chunks)")));
}

// Without stderr the message is the last stdout, with its line break kept; without either it names
// the code. Both starts share one manager, so the second case also shows that the output of the
// first child is not carried over.
TEST_F(ProcessManagerTest, ExitMessageFallsBackToTheLastStdoutThenToTheCode) {
    FakeClock clock;
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("--stdout"), QStringLiteral("last words"), QStringLiteral("--exit"), QStringLiteral("4")},
         QStringLiteral("last words\n")},
        {{QStringLiteral("--exit"), QStringLiteral("5")}, QStringLiteral("Process exited with code 5")},
    };
    for (const Case &c : cases) {
        try {
            awaitTask(start(c.args));
            ADD_FAILURE() << "the start should fail";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral(": ") + c.message)) << e.what();
        }
    }
}

TEST_F(ProcessManagerTest, AChildThatOutlivesTheWindowStartsAndItsLaterExitIsRecorded) {
    FakeClock clock;
    // The child ends when the test says so, never while its pid file is read.
    const QString stop = instance.dataDir() + QStringLiteral("/stop-now");
    const qint64 pid = startPastWindow(clock, {QStringLiteral("--until-file"), stop});
    EXPECT_GT(pid, 0);
    // The pid file names this process for good: its start time and program.
    const auto record = pids->readPidFile(*craveld);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pid, pid);
    ProcessInfo info;
    ASSERT_EQ(ProcessTable::read(pid, info), ProcessTable::Lookup::Found);
    EXPECT_EQ(record->startTime, info.startTime);
    EXPECT_EQ(record->executable, QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(manager->process(QStringLiteral("Craveld"))->identity.executable, QFileInfo(path).canonicalFilePath());
    EXPECT_TRUE(manager->isRunning(*craveld));

    QFile stopFile(stop);
    ASSERT_TRUE(stopFile.open(QIODevice::WriteOnly));
    stopFile.close();
    ASSERT_TRUE(pollUntil([&] { return !manager->isRunning(*craveld); }));
    ASSERT_TRUE(manager->exitTuple(QStringLiteral("Craveld")));
    EXPECT_EQ(manager->exitTuple(QStringLiteral("Craveld"))->exitCode, 0);
    EXPECT_EQ(manager->exitTuple(QStringLiteral("Craveld"))->message, "");
    EXPECT_FALSE(QFile::exists(pidFile()));
}

TEST_F(ProcessManagerTest, TheUpCheckEndsTheWindowEarlyAndItsFailureFailsTheStart) {
    FakeClock clock;
    int calls = 0;
    // False twice and true on the third try: the tries fall at 0, 10 and 20 ms of the fake clock,
    // so two steps of 10 ms finish the start, and the window's own end is not reached.
    manager->setUpCheck(BINARY_TYPE_CRAVELD, [&]() -> QCoro::Task<bool> {
        ++calls;
        co_return calls == 3;
    });
    auto task = start({QStringLiteral("--forever")});
    ASSERT_TRUE(pollUntil([&] { return calls == 1; }));
    clock.advance(10);
    clock.advance(10);
    const qint64 pid = awaitTask(std::move(task));
    started.push_back(pid);
    EXPECT_EQ(calls, 3) << "up at 20 ms, long before the window ends";
    EXPECT_TRUE(QFile::exists(pidFile()));
}

TEST_F(ProcessManagerTest, AnUpCheckThatBreaksFailsTheStartButTheChildStaysSupervised) {
    FakeClock clock;
    // The co_return after the throw never runs, but it makes the lambda a coroutine. The exception
    // is then stored in the task and surfaces where the task is awaited, not at the call.
    manager->setUpCheck(BINARY_TYPE_CRAVELD, []() -> QCoro::Task<bool> {
        throw std::runtime_error("probe broke");
        co_return false;
    });
    try {
        awaitTask(start({QStringLiteral("--forever")}));
        FAIL() << "the start should fail";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "probe broke");
    }
    ASSERT_TRUE(manager->isRunning(*craveld));
    // The failed start returned no pid, so it is taken from the manager's record; otherwise the
    // child would survive TearDown.
    started.push_back(manager->process(QStringLiteral("Craveld"))->pid);
    EXPECT_FALSE(QFile::exists(pidFile()));
}

TEST_F(ProcessManagerTest, OutputIsSplitIntoLinesDecodedLenientlyAndDrainedToTheEnd) {
    FakeClock clock;
    // " a \n\n b \n", then "ok", two bytes that are not UTF-8 and "bad", then
    // more than a pipe holds: a reader that stopped would leave the child blocked.
    const QStringList args = {QStringLiteral("--raw-stdout"), QStringLiteral("2061200a0a2062200a"),
                              QStringLiteral("--raw-stdout"), QStringLiteral("6f6b20fffe206261640a"),
                              QStringLiteral("--lines"),      QStringLiteral("20000"),
                              QStringLiteral("--stdout"),     QStringLiteral("done"),
                              QStringLiteral("--forever")};
    startPastWindow(clock, args);
    // The child writes done after the 20,000 lines, so seeing it in the store means that the
    // output before it was read; the timeout is longer because of the amount.
    ASSERT_TRUE(pollUntil(
        [&] { return binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).contains(QStringLiteral("done")); }, 10'000));
    const QStringList lines = binaryLogMessages(*logs, BINARY_TYPE_CRAVELD);
    // Index 0 is the start banner. Outer spaces are trimmed, the blank line is dropped, and each
    // of the bytes ff and fe turns into one replacement character.
    EXPECT_EQ(lines.mid(1, 3),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ok \uFFFD\uFFFD bad")}));
    // Start banner, the three lines above, the 20,000 lines and done: 20,005 in all, so none was
    // lost or split.
    EXPECT_EQ(lines.size(), 1 + 3 + 20'000 + 1);
}

TEST_F(ProcessManagerTest, SecretsInArgumentsAndOutputNeverReachTheLog) {
    FakeClock clock;
    // The password is given as an option and also printed on stderr, and the seed words are
    // printed on stdout, so both the logged argument list and the captured output have something
    // to redact.
    startPastWindow(clock, {QStringLiteral("--stdout"), QStringLiteral("mnemonic: abandon ability able"),
                            QStringLiteral("--stderr"), QStringLiteral("rpcpassword=hunter2"),
                            QStringLiteral("--rpcpassword=hunter2"), QStringLiteral("--forever")});
    ASSERT_TRUE(pollUntil([&] { return binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).size() >= 3; }));
    // A secret may not show up in either place, so the application log and the output store are
    // searched as one text. The names must remain: the checks below want the key followed by
    // [redacted].
    const QString all =
        log.lines().join(QLatin1Char('\n')) + binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(all.contains(QStringLiteral("abandon")));
    EXPECT_TRUE(all.contains(QStringLiteral("--rpcpassword=[redacted]")));
    EXPECT_TRUE(binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).contains(QStringLiteral("mnemonic: [redacted]")));
}

// Each line reaches the log once; standard error alone makes no error (most
// daemons write their whole log there), the line's own text does.
TEST_F(ProcessManagerTest, EachOutputLineIsLoggedOnceAtTheLevelItsTextGives) {
    FakeClock clock;
    // The texts sit close to the border: "0 errors" within a sentence stays Info, while ERROR
    // after a timestamp and level=error give Error, and a line on stdout that begins with ERROR
    // stays Info.
    const struct {
        const char *stream;
        const char *text;
        Level level;
    } cases[] = {
        {"--stderr", "craveld: started with --binary=ridovuvi", Level::Info},
        {"--stderr", "Shutdown requested, 0 errors", Level::Info},
        {"--stderr", "2024-01-02T03:04:05Z ERROR wallet: cannot open", Level::Error},
        {"--stderr", "time=12:00 level=error msg=listen", Level::Error},
        {"--stderr", "thread 'main' panicked at src/main.rs:3", Level::Error},
        {"--stdout", "ERROR on stdout is still output", Level::Info},
        {"--stdout", "listening 127.0.0.1:1 control 2", Level::Info},
    };
    QStringList args;
    for (const auto &c : cases) args << QString::fromLatin1(c.stream) << QString::fromUtf8(c.text);
    args << QStringLiteral("--stderr") << QStringLiteral("DEBUG tower_http::trace::on_response: finished")
         << QStringLiteral("--stdout") << QStringLiteral("last") << QStringLiteral("--forever");
    startPastWindow(clock, args);
    ASSERT_TRUE(
        pollUntil([&] { return binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).contains(QStringLiteral("last")); }));
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int mentions = 0;
        // The line that lists the arguments contains every text as well, so it is left out of the
        // count; without that each text would be found twice.
        for (const QString &line : log.lines())
            if (line.contains(text) && !line.contains(QStringLiteral(" with args ["))) ++mentions;
        EXPECT_EQ(mentions, 1) << c.text << "\n" << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.has(c.level, QStringLiteral("[Craveld] ") + text)) << c.text;
    }
    // The bracket before DEBUG limits the match to lines with a daemon prefix, such as [Craveld];
    // the text also appears in the logged argument list.
    EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("] DEBUG tower_http"))) << "spam stays out of the log";
    EXPECT_TRUE(binaryLogMessages(*logs, BINARY_TYPE_CRAVELD)
                    .contains(QStringLiteral("DEBUG tower_http::trace::on_response: finished")))
        << "but is shown with the daemon's output";
}

TEST_F(ProcessManagerTest, DorvaneStdoutStaysOutOfTheApplicationLog) {
    FakeClock clock;
    installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("dorvaned"));
    auto dorvane = std::make_shared<Dorvane>();
    auto task = manager->start(dorvane,
                               {QStringLiteral("--stdout"), QStringLiteral("quiet line"), QStringLiteral("--stderr"),
                                QStringLiteral("loud line"), QStringLiteral("--forever")},
                               {}, {});
    ASSERT_TRUE(pollUntil([&] { return manager->isRunning(*dorvane); }));
    clock.advance(ProcessManager::kStartWindowMs);
    started.push_back(awaitTask(std::move(task)));
    ASSERT_TRUE(pollUntil([&] { return binaryLogMessages(*logs, BINARY_TYPE_DORVANED).size() == 3; }));
    EXPECT_FALSE(log.has(Level::Info, QStringLiteral("[Dorvane] quiet line")));
    EXPECT_FALSE(log.has(Level::Debug, QStringLiteral("dorvaned: quiet line")));
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("[Dorvane] loud line")));
}

TEST_F(ProcessManagerTest, KillRunsTheNiceStepFirstAndDropsTheRecord) {
    FakeClock clock;
    int niceCalls = 0;
    // Plays a daemon's own shutdown call: it sends SIGINT and returns only once the process is
    // gone. The identity is copied first, so the loop does not depend on the manager's record,
    // which may be dropped when the child exits. Yielding keeps the event loop turning so that the
    // exit can be noticed.
    auto nice = [this, &niceCalls]() -> QCoro::Task<void> {
        ++niceCalls;
        const ProcessIdentity identity = manager->process(QStringLiteral("Craveld"))->identity;
        EXPECT_EQ(manager->signalProcess(QStringLiteral("Craveld"), SIGINT), ProcessTable::SignalResult::Sent);
        while (manager->isAlive(identity)) co_await yieldToEventLoop();
    };
    const qint64 pid = startPastWindow(clock, {QStringLiteral("--forever")}, nice);
    // No time passes on the clock, so the kill has to finish through the nice step without waiting
    // for a grace period.
    awaitTask(manager->kill(craveld));
    EXPECT_EQ(niceCalls, 1);
    EXPECT_FALSE(manager->isRunning(*craveld));
    EXPECT_FALSE(QFile::exists(pidFile()));
    ASSERT_TRUE(pollUntil([&] { return !manager->isPidAlive(pid); }));
    EXPECT_FALSE(log.has(Level::Info, QStringLiteral("Force killing PID"))) << "SIGINT was enough";

    log.clear();
    // With the record gone, a second kill still completes and only warns.
    awaitTask(manager->kill(craveld));
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("Process not found for binary Craveld")));
}

// Noticed as it dies, as a child's exit is, not at the next 5-s poll.
TEST_F(ProcessManagerTest, AnAdoptedProcessIsDroppedAtItsDeath) {
    FakeClock clock;
    // Started outside the manager to stand for a daemon of an earlier run. The record carries the
    // pid alone, and identify fills in the start time and program from the live process.
    QProcess orphan;
    orphan.start(path, {QStringLiteral("--forever")});
    ASSERT_TRUE(orphan.waitForStarted());
    PidRecord orphanRecord;
    orphanRecord.pid = orphan.processId();
    const auto identity = pids->identify(orphanRecord, *craveld, {path});
    ASSERT_TRUE(identity);
    pids->writePidFile(*craveld, *identity);
    int notified = 0;
    QObject::connect(manager.get(), &ChangeNotifier::changed, [&] { ++notified; });
    manager->adopt(craveld, *identity);
    EXPECT_TRUE(manager->isRunning(*craveld));
    EXPECT_EQ(notified, 1);

    clock.advance(5'000);
    EXPECT_TRUE(manager->isRunning(*craveld)) << "alive at the first poll";
    orphan.kill();
    // The test is the parent, so it has to reap the child; unreaped it would stay in the process
    // table as a zombie.
    orphan.waitForFinished();
    EXPECT_TRUE(pollUntil([&] { return !manager->isRunning(*craveld); })) << "no time of the clock passed";
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(log.count(Level::Warning, QStringLiteral("adopted Craveld (pid %1) exited").arg(identity->pid)), 1);
    EXPECT_FALSE(QFile::exists(pidFile()));
    // No code in this banner: the exit status of a process goes to its parent, and an adopted one
    // is not the manager's child.
    EXPECT_TRUE(binaryLogMessages(*logs, BINARY_TYPE_CRAVELD).last().startsWith("--- Craveld exited at "));
    EXPECT_EQ(clock.pendingTimers(), 0) << "the poll ended";
}

TEST_F(ProcessManagerTest, AProcessThatIsNoLongerTheAdoptedOneIsNeverSignalled) {
    FakeClock clock;
    QProcess bystander;
    bystander.start(path, {QStringLiteral("--forever")});
    ASSERT_TRUE(bystander.waitForStarted());
    PidRecord bystanderRecord;
    bystanderRecord.pid = bystander.processId();
    auto identity = pids->identify(bystanderRecord, *craveld, {path});
    ASSERT_TRUE(identity);
    // As if the adopted daemon had died and its pid gone to another process.
    identity->startTime -= 1;
    // The pid is that of the living bystander, but the start time is one less than its own, so the
    // identity does not match it.
    manager->adopt(craveld, *identity);
    EXPECT_EQ(manager->signalProcess(QStringLiteral("Craveld"), SIGTERM), ProcessTable::SignalResult::NotOurs);
    auto stopping = manager->kill(craveld);
    // Lets the SIGTERM grace run out, which is when a kill would turn to force; the missing log
    // line and the living bystander show that it did not.
    clock.advance(ProcessManager::kSigtermGraceMs);
    awaitTask(std::move(stopping));
    EXPECT_FALSE(manager->isRunning(*craveld));
    EXPECT_FALSE(log.has(Level::Info, QStringLiteral("Force killing PID")));
    EXPECT_TRUE(manager->isPidAlive(bystander.processId()));
    bystander.kill();
    bystander.waitForFinished();
}

// A daemon we start writes into files, never into a pipe of ours: after our
// process has ended it goes on (writing into a pipe nobody reads, it would
// die of SIGPIPE at its next line).
TEST_F(ProcessManagerTest, AChildKeepsRunningAfterTheFrontendThatStartedItExits) {
    QProcess frontend;
    // The frontend gets this test's data folder, so the output file that the manager names below
    // is the one its daemon writes.
    frontend.start(helperProgram("frontend"), {instance.dataDir(), QStringLiteral("--tick-ms"), QStringLiteral("100")});
    ASSERT_TRUE(frontend.waitForFinished(scaledMs(20'000)));
    ASSERT_EQ(frontend.exitCode(), 0) << frontend.readAllStandardError().toStdString();
    const QByteArray said = frontend.readAllStandardOutput().trimmed();
    ASSERT_TRUE(said.startsWith("started ")) << said.toStdString();
    const qint64 pid = said.mid(8).toLongLong();
    started.push_back(pid);

    const QString output = manager->outputFile(*craveld, ProcessManager::Output::Stdout);
    // Counts finished lines by their newlines. A file that cannot be opened counts as 0, which the
    // ASSERT_GT below rejects.
    const auto ticks = [&] {
        QFile f(output);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : qsizetype(0);
    };
    const qsizetype atExit = ticks();
    ASSERT_GT(atExit, 0);
    // Twenty more lines: still printing 2 s after the frontend ended.
    EXPECT_TRUE(pollUntil([&] { return ticks() >= atExit + 20; }, 10'000)) << ticks() - atExit << " lines";
    // Found is not enough, as a dead process stays in the table until it is reaped; the zombie
    // check rules that out.
    ProcessInfo info;
    ASSERT_EQ(ProcessTable::read(pid, info), ProcessTable::Lookup::Found);
    EXPECT_FALSE(info.isZombie());
}

TEST_F(ProcessManagerTest, StartUpLinesMatchingTheDescriptorsPatternsAreKeptCleaned) {
    FakeClock clock;
    installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("bitcoind"));
    auto bitcoind = std::make_shared<BitcoinCore>();
    auto task = manager->start(
        bitcoind,
        {QStringLiteral("--stdout"), QStringLiteral("2024-01-02T03:04:05Z \x1B[32mLoading block index\x1B[0m…"),
         QStringLiteral("--stdout"), QStringLiteral("unrelated chatter"), QStringLiteral("--forever")},
        {}, {});
    ASSERT_TRUE(pollUntil([&] { return manager->isRunning(*bitcoind); }));
    clock.advance(ProcessManager::kStartWindowMs);
    started.push_back(awaitTask(std::move(task)));
    ASSERT_TRUE(pollUntil([&] { return binaryLogMessages(*logs, BINARY_TYPE_BITCOIND).size() == 3; }));
    // Of the two lines only the one matching a pattern of the BitcoinCore descriptor is kept,
    // without its time and colour codes.
    ASSERT_EQ(bitcoind->startupLogs().size(), 1);
    EXPECT_EQ(bitcoind->startupLogs()[0].message, QStringLiteral("Loading block index…"));
    EXPECT_EQ(binaryLogMessages(*logs, BINARY_TYPE_BITCOIND)[1],
              QStringLiteral("2024-01-02T03:04:05Z Loading block index…"))
        << "the store keeps the time, not the colours";
}

// A start still in its window when the manager goes (the program closes), or
// when another daemon is taken as the running one: the start ends with a
// failure instead of waiting for good, nothing records the superseded child,
// and its handle is freed once the child ends.
TEST_F(ProcessManagerTest, AStartStillInItsWindowEndsWhenTheManagerGoesOrAnotherDaemonIsTaken) {
    for (const bool disposing : {true, false}) {
        SCOPED_TRACE(disposing ? "disposed" : "another daemon taken");
        FakeClock clock;
        // With the probe answering Ours, adoptOnPort can take the daemon on the port as the
        // running Craveld, in place of the child still starting.
        if (!disposing)
            manager->setPortProbe(BINARY_TYPE_CRAVELD, []() -> QCoro::Task<PortAnswer> { co_return PortAnswer::Ours; });
        // Disposed while its up-check pauses between tries: the pause ends with the start.
        int checks = 0;
        if (disposing)
            manager->setUpCheck(BINARY_TYPE_CRAVELD, [&checks]() -> QCoro::Task<bool> {
                ++checks;
                co_return false;
            });
        std::optional<QString> failure;
        bool ended = false;
        const QStringList foreverArgs = {QStringLiteral("--forever")};
        // Runs the start in a coroutine of its own, so the test can act while it is pending and
        // look at the outcome afterwards. The lambda is a named variable because the coroutine
        // reads its captures through it until it ends.
        auto body = [&]() -> QCoro::Task<void> {
            try {
                const qint64 pid = co_await start(foreverArgs);
                started.push_back(pid);
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            ended = true;
        };
        auto task = body();
        ASSERT_TRUE(pollUntil([&] { return manager->isRunning(*craveld); }));
        if (disposing) {
            ASSERT_TRUE(pollUntil([&] { return checks > 0; }));
        }
        const auto record = manager->process(craveld->name());
        // A QPointer turns null when the object it watches is deleted, which is how the test sees
        // below that the handle was freed.
        const QPointer<ChildProcess> handle = record->child;
        ASSERT_TRUE(handle);
        started.push_back(record->pid);
        if (disposing) {
            manager->dispose();
        } else {
            manager->adoptOnPort(craveld);
            // The window ends after the other daemon was taken, and the start must then report the
            // change and not success.
            clock.advance(ProcessManager::kStartWindowMs);
        }
        ASSERT_TRUE(pollUntil([&] { return ended; }));
        awaitTask(std::move(task));
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->contains(disposing ? QStringLiteral("the process manager is closed")
                                                : QStringLiteral("was superseded by another Craveld")))
            << failure->toStdString();
        EXPECT_FALSE(QFile::exists(pidFile())) << "no pid file names the child";
        if (disposing) {
            EXPECT_TRUE(pollUntil([&] { return clock.pendingTimers() == 0; })) << "no up-check left waiting";
            EXPECT_EQ(checks, 1);
        }
        ::kill(pid_t(record->pid), SIGKILL);
        EXPECT_TRUE(pollUntil([&] { return handle.isNull(); })) << "the handle goes with the child";
        // Each round uses up its manager, so the next gets a new one. The up-check was set on the
        // old one and has to be cleared again.
        manager = std::make_unique<ProcessManager>(instance.dataDir(), pids);
        manager->setUpCheck(BINARY_TYPE_CRAVELD, {});
    }
}
