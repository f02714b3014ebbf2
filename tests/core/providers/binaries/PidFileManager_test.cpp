/*
 * Exercises how a daemon's pid file is written, parsed and matched to a live process, with real
 * files in a temporary instance and real child processes. A record goes from writePidFile to
 * readPidFile, which drops content it cannot accept, and then to identify, which compares it with
 * the process table and yields an identity only on a match; ProcessTable::signal checks that
 * identity again before sending. Bitcoin Core also has a second source, its own bitcoind.pid,
 * which a tracker polls on the fake clock.
 */
#include "core/providers/binaries/PidFileManager.h"

#include "core/config/KnownBinaries.h"
#include "core/interfaces/BitcoinDataDirSource.h"
#include "core/utils/Environment.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/TempEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using Level = Logger::Level;

namespace {
// Hands out whatever dir holds at the time of the call, so the fixture can point Bitcoin Core's
// data folder into the temporary instance.
struct FakeDataDir : BitcoinDataDirSource {
    QString dir;
    std::optional<QString> detectedDataDir() const override { return dir; }
};

// Creates the parent folder first, because QFile does not. A failed ASSERT in here leaves only
// this helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class PidFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_SIGNET);
        dataDir = std::make_shared<FakeDataDir>();
        // Has to be set before a PidFileManager is built, since the fallback test expects the
        // tracker to know the pid straight after construction.
        dataDir->dir = instance.base() + QStringLiteral("/bitcoin");
        locator().registerSingleton<BitcoinDataDirSource>(dataDir);
        pidDir = instance.dataDir() + QStringLiteral("/pids");
    }
    void TearDown() override {
        // The QProcess objects are owned here. Each child is killed and waited for before its
        // object is deleted, so a test that fails halfway leaves no fake daemon behind.
        for (QProcess *p : children) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }
    // A fake daemon run from program.
    qint64 spawn(const QString &program) {
        auto *p = new QProcess;
        children.push_back(p);
        p->start(program, {QStringLiteral("--forever")});
        EXPECT_TRUE(p->waitForStarted());
        return p->processId();
    }
    QString bitcoindPidPath() const { return dataDir->dir + QStringLiteral("/signet/bitcoind.pid"); }

    TempInstance instance;
    CapturedLog log;
    std::shared_ptr<FakeDataDir> dataDir;
    QString pidDir;
    std::vector<QProcess *> children;
};
} // namespace

TEST_F(PidFileManagerTest, WritesReadsAndDeletesByExecutableName) {
    PidFileManager pids(pidDir);
    EXPECT_TRUE(QDir(pidDir).exists());
    EXPECT_TRUE(log.has(Level::Debug, QStringLiteral("Created PID directory: ") + pidDir));
    Craveld craveld;
    ProcessIdentity identity;
    identity.pid = 4242;
    identity.startTime = 987654;
    identity.executable = QStringLiteral("/opt/ridovuvi/assets/bin/craveld");
    pids.writePidFile(craveld, identity);
    QFile f(pidDir + QStringLiteral("/craveld.pid"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact layout on disk: the pid alone on the first line, then the start= and exe= lines,
    // with no newline at the end.
    EXPECT_EQ(f.readAll(), "4242\nstart=987654\nexe=/opt/ridovuvi/assets/bin/craveld");
    const auto record = pids.readPidFile(craveld);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pid, 4242);
    EXPECT_EQ(record->startTime, 987654u);
    EXPECT_EQ(record->executable, identity.executable);
    pids.writeOwnerFile(craveld, 77);
    EXPECT_TRUE(QFile::exists(pidDir + QStringLiteral("/craveld.owner")));
    pids.deletePidFile(craveld);
    EXPECT_FALSE(QFile::exists(pidDir + QStringLiteral("/craveld.pid")));
    EXPECT_TRUE(log.has(Level::Debug, QStringLiteral("Deleted PID file for Craveld: ")));
    EXPECT_FALSE(pids.readPidFile(craveld));
}

// A file of the older form (the pid alone) still reads; anything that names
// no process we could have started is deleted with a warning naming the file.
TEST_F(PidFileManagerTest, ContentIsTrimmedAndContentNamingNoDaemonIsDeleted) {
    PidFileManager pids(pidDir);
    Craveld craveld;
    const QString path = pidDir + QStringLiteral("/craveld.pid");
    writeFile(path, "  4242\n");
    const auto old = pids.readPidFile(craveld);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->pid, 4242);
    EXPECT_FALSE(old->startTime);
    EXPECT_FALSE(old->executable);

    // A pid file naming the test program itself must be refused too, or the program could take
    // itself for its own daemon.
    const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid());
    // Each content is paired with the reason the warning must give. Digits that overflow 64 bits,
    // such as 99999999999999999999, count as a number out of range and not as text, and a relative
    // exe path is rejected as an unexpected line.
    const struct {
        QByteArray content;
        const char *why;
    } cases[] = {
        {"abc\n", "not a pid"},
        {"-42", "not a pid"},
        {"0", "no such process id"},
        {"99999999999999999999", "no such process id"},
        {"4194305", "no such process id"},
        {"4242\nstart=soon", "the start time is not a number"},
        {"4242\nstart=-1", "the start time is not a number"},
        {"4242\nstart=12\nexe=/bin/x\nmore", "unexpected line"},
        {"4242\nexe=relative/path", "unexpected line"},
        {ours, "the pid of this process"},
        {ours + "\nstart=1\nexe=/bin/x", "the pid of this process"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        writeFile(path, c.content);
        log.clear();
        EXPECT_FALSE(pids.readPidFile(craveld));
        // The content is quoted raw, line breaks included. Passing the three strings in one arg
        // call fills the places in a single pass, so a percent sign in the content would not be
        // taken for a place.
        EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("Invalid PID file content for Craveld: \"%1\" (%2: %3)")
                                                .arg(QString::fromUtf8(c.content), path, QLatin1String(c.why))))
            << log.lines().join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PidFileManagerTest, BitcoinCoreFallsBackToItsOwnPidFileFollowedEvery10s) {
    Environment::overrideInTest(false);
    FakeClock clock;
    // Written before the manager exists, so that its first look finds pid 777 with no time passed
    // on the clock.
    writeFile(bitcoindPidPath(), "777\n");
    PidFileManager pids(pidDir);
    EXPECT_EQ(pids.tracker().cachedPid(), 777);
    const auto fallback = pids.readPidFile(BitcoinCore());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->pid, 777);
    EXPECT_FALSE(fallback->startTime) << "Bitcoin Core's own file holds the pid alone";
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("Found Bitcoin Core PID 777 from native bitcoind.pid")));
    EXPECT_FALSE(pids.readPidFile(Enforcer())) << "only Bitcoin Core falls back";

    writeFile(pidDir + QStringLiteral("/bitcoind.pid"), "xyz");
    EXPECT_EQ(pids.readPidFile(BitcoinCore())->pid, 777) << "invalid content goes on to the fallback";

    QFile::remove(bitcoindPidPath());
    // The file is gone, yet the cached pid holds until the 10 s poll: at 9,999 ms it is still 777,
    // and 1 ms later it is empty.
    clock.advance(9'999);
    EXPECT_EQ(pids.tracker().cachedPid(), 777);
    clock.advance(1);
    EXPECT_EQ(pids.tracker().cachedPid(), std::nullopt);
    EXPECT_EQ(log.count(Level::Debug, QStringLiteral("bitcoin.pid file no longer exists at ")), 1);
    // A second poll that still finds no file must not repeat the message; only the change from
    // present to absent is logged.
    clock.advance(10'000);
    EXPECT_EQ(log.count(Level::Debug, QStringLiteral("bitcoin.pid file no longer exists at ")), 1);

    pids.tracker().startWatching();
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("BitcoinCorePidTracker already watching")));
    EXPECT_EQ(clock.pendingTimers(), 1) << "no second timer";
}

// A pid file is trusted only for the process it was written for: the same
// start time and program, or for an older file the exact program path. A
// process that merely goes by the daemon's name is not it.
TEST_F(PidFileManagerTest, OnlyTheRecordedProcessIsIdentified) {
    PidFileManager pids(pidDir);
    Craveld craveld;
    // Only this path is in the list of accepted executables; the copy made below runs the same
    // program under the same name from a folder that is not.
    const QString installed = installHelperAs(instance.dataDir(), "fake_daemon", QStringLiteral("craveld"));
    const QStringList executables = {installed};
    const qint64 daemon = spawn(installed);
    // The same program copied elsewhere, under the daemon's own name.
    const QString copyPath = instance.base() + QStringLiteral("/elsewhere/craveld");
    QDir().mkpath(QFileInfo(copyPath).path());
    ASSERT_TRUE(QFile::copy(helperProgram("fake_daemon"), copyPath));
    const qint64 impostor = spawn(copyPath);

    ProcessInfo info;
    ASSERT_EQ(ProcessTable::read(daemon, info), ProcessTable::Lookup::Found);
    EXPECT_EQ(info.executable, QFileInfo(installed).canonicalFilePath());
    auto record = [&](qint64 pid, std::optional<quint64> start, std::optional<QString> exe) {
        PidRecord r;
        r.pid = pid;
        r.startTime = start;
        r.executable = exe;
        return r;
    };
    struct Case {
        const char *what;
        PidRecord record;
        bool identified;
    };
    // A recorded field must match, and a missing one is made up for by the path check: the pid
    // alone is enough for the installed daemon, but not for the copy named craveld elsewhere.
    const Case cases[] = {
        {"as written", record(daemon, info.startTime, info.executable), true},
        {"older form, our executable", record(daemon, std::nullopt, std::nullopt), true},
        {"start time only, our executable", record(daemon, info.startTime, std::nullopt), true},
        {"another start time", record(daemon, info.startTime + 1, info.executable), false},
        {"another program", record(daemon, info.startTime, QStringLiteral("/usr/bin/other")), false},
        {"older form, same name elsewhere", record(impostor, std::nullopt, std::nullopt), false},
        {"a pid nobody has", record(ProcessTable::kMaxPid, std::nullopt, std::nullopt), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        const auto id = pids.identify(c.record, craveld, executables);
        EXPECT_EQ(id.has_value(), c.identified);
        // The warning is due only when a process has the pid and is refused. For kMaxPid no
        // process is expected, so identify gives nothing and says nothing.
        const bool alive = c.record.pid != ProcessTable::kMaxPid;
        EXPECT_EQ(log.has(Level::Warning, QStringLiteral("PID %1 is alive but is not the craveld recorded in %2")
                                              .arg(c.record.pid)
                                              .arg(pids.pidFilePath(craveld))),
                  alive && !c.identified);
        EXPECT_EQ(pids.validatePid(c.record, craveld, executables), c.identified);
        if (!id) continue;
        EXPECT_EQ(id->pid, daemon);
        EXPECT_EQ(id->startTime, info.startTime);
        EXPECT_EQ(id->executable, info.executable);
    }

    // The same rules hold at every signal.
    ProcessIdentity reused = ProcessTable::identityOf(info);
    reused.startTime += 1;
    EXPECT_FALSE(ProcessTable::isSame(reused)) << "a reused pid has another start time";
    EXPECT_EQ(ProcessTable::signal(reused, SIGKILL), ProcessTable::SignalResult::NotOurs);
    // Takes the pid and start time of the other process but keeps the installed program's path, so
    // the executable is the only thing that differs.
    ProcessIdentity renamed = ProcessTable::identityOf(info);
    renamed.pid = impostor;
    ProcessInfo impostorInfo;
    ASSERT_EQ(ProcessTable::read(impostor, impostorInfo), ProcessTable::Lookup::Found);
    renamed.startTime = impostorInfo.startTime;
    EXPECT_EQ(ProcessTable::signal(renamed, SIGKILL), ProcessTable::SignalResult::NotOurs) << "another program";
    EXPECT_TRUE(pids.isPidAlive(daemon) && pids.isPidAlive(impostor)) << "never signalled";
    EXPECT_TRUE(ProcessTable::isSame(ProcessTable::identityOf(info)));

    // The impostor was spawned last, so it is the last child. Waiting reaps it; until then its pid
    // would still be in the process table as a zombie.
    children.back()->kill();
    children.back()->waitForFinished();
    EXPECT_FALSE(pids.isPidAlive(impostor));
    EXPECT_FALSE(pids.isPidAlive(0));
    EXPECT_FALSE(pids.identify(record(impostor, std::nullopt, std::nullopt), craveld, executables));
}
