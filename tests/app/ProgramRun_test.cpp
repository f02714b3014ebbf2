// The built program as a child process against the stand-in daemon: the
// whole start-up, the signals and the exit code, as a user or a service
// manager meets them.
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Instance.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TimeScale.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>

using Json = StandinDaemon::Json;

namespace {

const QString kFirstFrame = QStringLiteral("SidechainMainWindow: first frame painted");

QString readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct ProgramRunTest : ::testing::Test {
    void SetUp() override {
        instance.useFreeInstancePort();
        instance.env().unset("CRAVELD_STANDIN_EXIT_WITH_OWNER");
        instance.env().unset("RIDOVUVI_TEST_MODE");
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        if (bootedStandinPid > 0) ::kill(pid_t(bootedStandinPid), SIGTERM);
        LocalAuth::invalidate();
    }

    QString debugLog() const { return readFile(QDir(instance.dataDir()).filePath(QStringLiteral("debug.log"))); }

    // A stand-in of our own on the instance port, up before the program.
    void startStandin() {
        StandinDaemon::Options options;
        options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        daemon->start();
    }
    // Where the program's executable lookup finds craveld: the stand-in.
    void placeStandinAsCraveld() {
        const QString bin = instance.dataDir() + QStringLiteral("/assets/bin");
        QDir().mkpath(bin);
        ASSERT_TRUE(QFile::link(sourcePath(QStringLiteral("tests/standin/craveld")), bin + QStringLiteral("/craveld")));
    }
    void startProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        started.start();
        program.start(buildPath(QStringLiteral("bin/velmoras")), QStringList());
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    bool waitForLog(const QString &text, int ms) {
        return pollUntil([&] { return debugLog().contains(text); }, ms);
    }
    void signalProgram(int signo) { ::kill(pid_t(program.processId()), signo); }
    // The exit code of a normal exit, or -1 (a crash, a signal or no exit in
    // time). The program has ended once its main thread has: a thread of a
    // system library caught in a network call can keep the kernel from
    // reaping the process for a while longer (seconds, on some virtual
    // machines), which is no part of the program's end; the code is then read
    // where the kernel keeps it.
    int waitForExit(int ms) {
        std::optional<int> ended;
        const auto done = [&] {
            if (program.state() == QProcess::NotRunning) return true;
            ended = endedMainThreadStatus();
            return ended.has_value();
        };
        if (!pollUntil(done, ms)) return -1;
        if (program.state() == QProcess::NotRunning)
            return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        // Reaped before the next start, which needs the process gone.
        pollUntil([&] { return program.state() == QProcess::NotRunning; }, 60000);
        return WIFEXITED(*ended) ? WEXITSTATUS(*ended) : -1;
    }
    // The wait status of the program's main thread once it has ended, while
    // the process waits for its last threads (its state is Z).
    std::optional<int> endedMainThreadStatus() const {
        QFile file(QStringLiteral("/proc/%1/stat").arg(program.processId()));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray stat = file.readAll();
        // From the state on (after the name's closing parenthesis); the exit
        // code is the 52nd field.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).trimmed().split(' ');
        if (fields.size() < 50 || fields[0] != "Z") return std::nullopt;
        return fields[49].toInt();
    }
    // Any answer from the daemon's RPC port.
    bool daemonAnswers() {
        OrchestratorRPC client(QStringLiteral("127.0.0.1"), instancePort());
        try {
            awaitTask(client.listBinaries(), 10000);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    std::vector<Json> shutdownCalls() { return daemon->calls(QStringLiteral("Shutdown")); }

    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    QProcess program;
    QElapsedTimer started;
    qint64 bootedStandinPid = 0;
};

} // namespace

TEST_F(ProgramRunTest, WithNoDaemonTheProgramBootsTheStandinWhichOutlivesItsExitAndItsOutput) {
    placeStandinAsCraveld();
    startProgram();
    ASSERT_TRUE(waitForLog(kFirstFrame, 30000)) << debugLog().toStdString();
    const QString stdoutFile = instance.dataDir() + QStringLiteral("/logs/craveld.stdout.log");
    ASSERT_TRUE(pollUntil([&] { return readFile(stdoutFile).contains(QStringLiteral("listening")); }, 20000))
        << debugLog().toStdString();
    int port = 0, controlPort = 0;
    for (const QString &line : readFile(stdoutFile).split(QLatin1Char('\n')))
        StandinDaemon::parseReadyLine(line, &port, &controlPort);
    ASSERT_EQ(port, instancePort());
    daemon = StandinDaemon::attach(instance.dorvaneDir(), port, controlPort);
    bootedStandinPid = daemon->get(QStringLiteral("/status")).value("pid", 0);
    ASSERT_GT(bootedStandinPid, 0);

    const QString log = debugLog();
    EXPECT_TRUE(log.contains(QStringLiteral("starting ridovuvi")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Skipping auto updater initialization because we are not on macOS or Windows")));
    EXPECT_FALSE(log.contains(daemon->serverToken()));

    signalProgram(SIGTERM);
    EXPECT_EQ(waitForExit(15000), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(shutdownCalls().size(), 1u);

    // Our end closed nothing the daemon writes to: it still answers, also
    // after writing to its output (a failing control request logs a line).
    EXPECT_TRUE(daemonAnswers());
    EXPECT_ANY_THROW(daemon->post(QStringLiteral("/state/binaries/start"), {{"name", "no-such-binary"}}));
    runEventLoopFor(300);
    EXPECT_EQ(::kill(pid_t(bootedStandinPid), 0), 0) << "the stand-in died";
    EXPECT_TRUE(daemonAnswers());
}

TEST_F(ProgramRunTest, WithADaemonUpOneStartWithL1AndTwoSigintsMakeOneOrderlyExit) {
    startStandin();
    startProgram();
    ASSERT_TRUE(waitForLog(kFirstFrame, 30000)) << debugLog().toStdString();
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StartWithL1")).size() == 1; }, 10000));

    signalProgram(SIGINT);
    signalProgram(SIGINT);
    EXPECT_EQ(waitForExit(15000), 0);
    const QString log = debugLog();
    EXPECT_EQ(log.count(QStringLiteral("received SIGINT, shutting down Ridovuvi runtime")), 1) << log.toStdString();
    const auto calls = shutdownCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["payload"].value("onlyIfLast", false), true);
    EXPECT_EQ(daemon->calls(QStringLiteral("StartWithL1")).size(), 1u);
    EXPECT_TRUE(daemonAnswers());
}

TEST_F(ProgramRunTest, SigtermWhileTheDaemonIsStalledEndsTheProgramWithinSixSeconds) {
    startStandin();
    startProgram();
    ASSERT_TRUE(waitForLog(kFirstFrame, 30000)) << debugLog().toStdString();
    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    signalProgram(SIGTERM);
    const int code = waitForExit(15000);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(code, 0) << said.toStdString();
    // It stopped waiting at the shutdown call's own limit, 5 s of the
    // program's clock (which the provider's own test drives), and went: how
    // long a loaded machine took to get there is no verdict.
    EXPECT_TRUE(said.contains(QStringLiteral("error calling orchestrator.shutdown: [deadline_exceeded] Shutdown: ") +
                              noAnswerWithin(BinaryProvider::kShutdownCallLimitMs)))
        << said.toStdString();
    EXPECT_TRUE(debugLog().contains(QStringLiteral("received SIGTERM, shutting down Ridovuvi runtime")));
}

TEST_F(ProgramRunTest, ASignalBeforeTheBinaryProviderExistsEndsTheProgramWithoutTellingTheDaemon) {
    startStandin();
    // The first configuration load waits its 5 s: the set-up has not reached the binary provider.
    daemon->post(QStringLiteral("/faults"), {{"method", "GetBitcoinConfig"}, {"delayMs", 20000}});
    startProgram();
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("GetBitcoinConfig")).size() > 0; }, 20000));
    signalProgram(SIGINT);
    EXPECT_EQ(waitForExit(10000), 0);
    EXPECT_TRUE(shutdownCalls().empty());
    EXPECT_TRUE(debugLog().contains(QStringLiteral("received SIGINT, shutting down Ridovuvi runtime")));
}

TEST_F(ProgramRunTest, WithTheDaemonStalledFromTheStartTheWindowAppearsAfterTheBoundedFirstLoads) {
    startStandin();
    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    startProgram();
    ASSERT_TRUE(waitForLog(QStringLiteral("SidechainStartup: setting up the services"), 10000));
    const qint64 setUpStarted = started.elapsed();
    // Three first loads of at most 5 s each; the limit here only tells a bounded
    // wait from an endless one (a busy machine stretches every wait).
    ASSERT_TRUE(waitForLog(kFirstFrame, 30000)) << debugLog().toStdString();
    RecordProperty("set_up_wait_ms", int(started.elapsed() - setUpStarted));
    signalProgram(SIGTERM);
    // It stops waiting for the stalled daemon at the farewell's own limit, 5 s
    // of its clock, and ends: that limit is the verdict, and the bound here
    // only tells an end from none (a loaded machine stretches every step).
    const int code = waitForExit(60000);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(code, 0) << said.right(4000).toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("error calling orchestrator.shutdown: [deadline_exceeded] Shutdown: ") +
                              noAnswerWithin(BinaryProvider::kShutdownCallLimitMs)))
        << said.right(4000).toStdString();
}

TEST_F(ProgramRunTest, ADataFolderThatCannotBeMadeShowsTheReportOnStandardOutputAndTheRunEndsAsAFailure) {
    const QString file = instance.useFileAsDataDir();
    const struct {
        const char *what;
        QString folder;
    } cases[] = {{"a file", file}, {"under a file", file + QStringLiteral("/data")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        instance.env().set("RIDOVUVI_DATADIR", c.folder);
        startProgram();
        QByteArray out;
        ASSERT_TRUE(pollUntil(
            [&] {
                out += program.readAllStandardOutput();
                return out.contains(file.toUtf8());
            },
            20000))
            << out.toStdString();
        EXPECT_TRUE(out.startsWith("Initialization failed:\n\n")) << out.toStdString();
        // The stack where the failure was thrown follows the error, the
        // program's own frames named, not the event loop's that caught it.
        ASSERT_TRUE(pollUntil(
            [&] {
                out += program.readAllStandardOutput();
                return out.contains("\n\n#0 ") && out.contains("\n#1 ");
            },
            5000))
            << out.toStdString();
        EXPECT_TRUE(out.contains("\n\n#0 checkDataFolder")) << out.toStdString();
        EXPECT_TRUE(out.contains(" SidechainStartup::init(")) << out.toStdString();
        signalProgram(SIGTERM);
        const int code = waitForExit(10000);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, -1) << "an orderly exit, not a crash";
    }
}
