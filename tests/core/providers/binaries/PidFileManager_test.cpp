#include "core/providers/binaries/PidFileManager.h"

#include "core/providers/BitcoinDataDirSource.h"
#include "core/config/KnownBinaries.h"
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
#include <gtest/gtest.h>

using Level = Logger::Level;

namespace {
struct FakeDataDir : BitcoinDataDirSource {
    QString dir;
    std::optional<QString> detectedDataDir() const override { return dir; }
};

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
        dataDir->dir = instance.base() + QStringLiteral("/bitcoin");
        locator().registerSingleton<BitcoinDataDirSource>(dataDir);
        pidDir = instance.dataDir() + QStringLiteral("/pids");
    }
    void TearDown() override {
        for (QProcess *p : children) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }
    // A process the process table knows as `executable`.
    qint64 spawnAs(const QString &executable) {
        auto *p = new QProcess;
        children.push_back(p);
        p->start(installHelperAs(instance.dataDir(), "fake_daemon", executable), {QStringLiteral("--forever")});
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
    pids.writePidFile(craveld, 4242);
    QFile f(pidDir + QStringLiteral("/craveld.pid"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "4242");
    EXPECT_EQ(pids.readPidFile(craveld), 4242);
    pids.writeOwnerFile(craveld, 77);
    EXPECT_TRUE(QFile::exists(pidDir + QStringLiteral("/craveld.owner")));
    pids.deletePidFile(craveld);
    EXPECT_FALSE(QFile::exists(pidDir + QStringLiteral("/craveld.pid")));
    EXPECT_TRUE(log.has(Level::Debug, QStringLiteral("Deleted PID file for Craveld: ")));
    EXPECT_EQ(pids.readPidFile(craveld), std::nullopt);
}

TEST_F(PidFileManagerTest, ContentIsTrimmedAndInvalidContentIsDeleted) {
    PidFileManager pids(pidDir);
    Craveld craveld;
    writeFile(pidDir + QStringLiteral("/craveld.pid"), "  4242\n");
    EXPECT_EQ(pids.readPidFile(craveld), 4242);

    writeFile(pidDir + QStringLiteral("/craveld.pid"), "abc\n");
    EXPECT_EQ(pids.readPidFile(craveld), std::nullopt);
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("Invalid PID file content for Craveld: \"abc\n\"")));
    EXPECT_FALSE(QFile::exists(pidDir + QStringLiteral("/craveld.pid")));
}

TEST_F(PidFileManagerTest, BitcoinCoreFallsBackToItsOwnPidFileFollowedEvery10s) {
    Environment::overrideInTest(false);
    FakeClock clock;
    writeFile(bitcoindPidPath(), "777\n");
    PidFileManager pids(pidDir);
    EXPECT_EQ(pids.tracker().cachedPid(), 777);
    EXPECT_EQ(pids.readPidFile(BitcoinCore()), 777);
    EXPECT_TRUE(log.has(Level::Info, QStringLiteral("Found Bitcoin Core PID 777 from native bitcoind.pid")));
    EXPECT_EQ(pids.readPidFile(Enforcer()), std::nullopt) << "only Bitcoin Core falls back";

    writeFile(pidDir + QStringLiteral("/bitcoind.pid"), "xyz");
    EXPECT_EQ(pids.readPidFile(BitcoinCore()), 777) << "invalid content goes on to the fallback";

    QFile::remove(bitcoindPidPath());
    clock.advance(9'999);
    EXPECT_EQ(pids.tracker().cachedPid(), 777);
    clock.advance(1);
    EXPECT_EQ(pids.tracker().cachedPid(), std::nullopt);
    EXPECT_EQ(log.count(Level::Debug, QStringLiteral("bitcoin.pid file no longer exists at ")), 1);
    clock.advance(10'000);
    EXPECT_EQ(log.count(Level::Debug, QStringLiteral("bitcoin.pid file no longer exists at ")), 1);

    pids.tracker().startWatching();
    EXPECT_TRUE(log.has(Level::Warning, QStringLiteral("BitcoinCorePidTracker already watching")));
    EXPECT_EQ(clock.pendingTimers(), 1) << "no second timer";
}

TEST_F(PidFileManagerTest, ValidationWantsALiveProcessOfTheRightName) {
    PidFileManager pids(pidDir);
    const qint64 bitcoind = spawnAs(QStringLiteral("bitcoind"));
    EXPECT_TRUE(pids.validatePid(bitcoind, BitcoinCore()));
    const qint64 shortName = spawnAs(QStringLiteral("wardline"));
    EXPECT_TRUE(pids.verifyProcessName(shortName, Enforcer())) << "a name contained in the executable's";

    const qint64 other = spawnAs(QStringLiteral("someprogram"));
    EXPECT_FALSE(pids.validatePid(other, BitcoinCore()));
    EXPECT_TRUE(log.has(Level::Warning,
                        QStringLiteral("PID %1 is alive but process name does not match bitcoind").arg(other)));

    children.back()->kill();
    children.back()->waitForFinished();
    EXPECT_FALSE(pids.isPidAlive(other));
    EXPECT_FALSE(pids.isPidAlive(0));
    EXPECT_FALSE(pids.validatePid(other, BitcoinCore()));

    const auto id = pids.identify(bitcoind, BitcoinCore());
    ASSERT_TRUE(id);
    EXPECT_EQ(id->pid, bitcoind);
    EXPECT_GT(id->startTime, 0u);
    EXPECT_TRUE(ProcessTable::isSame(*id));
    ProcessIdentity reused = *id;
    reused.startTime += 1;
    EXPECT_FALSE(ProcessTable::isSame(reused)) << "a reused pid has another start time";
    EXPECT_EQ(ProcessTable::signal(reused, SIGKILL), ProcessTable::SignalResult::NotOurs);
    EXPECT_TRUE(pids.isPidAlive(bitcoind)) << "never signalled";
}
