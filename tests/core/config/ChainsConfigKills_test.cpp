// The chains configuration lives in the folder shared with the sibling
// wallet: a writer killed in the middle of a migration leaves the old or the
// new file, and whatever temporary file it left is gone after the next start.
#include "core/config/ChainsConfigProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/WriterTempFiles.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/HelperProgram.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using Json = nlohmann::ordered_json;

namespace {

// A document of about 36 KB, as the shipped one grows to: many entries.
Json bigDocument(int version, int port) {
    Json doc = Json::object();
    doc["version"] = version;
    Json binaries = Json::object();
    for (int i = 0; i < 120; ++i) {
        binaries["chain" + std::to_string(i)] = {{"name", "Chain " + std::to_string(i)},
                                                 {"port", port + i},
                                                 {"description", std::string(160, char('a' + i % 26))}};
    }
    doc["binaries"] = std::move(binaries);
    return doc;
}

void writeBigConfig(const QString &path, const std::string &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
}

class ChainsConfigKillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        // Seed at version 1; 002 patches it, 003 replaces it (so a migration
        // writes the kept copy .bak first, then the file).
        writeBigConfig(assets.filePath(QStringLiteral("chains_config.json")), bigDocument(1, 6000).dump(2));
        writeBigConfig(assets.filePath(ChainsConfigAssets::migrationName(1)),
                       R"({"migration": "patch", "version": 1})");
        writeBigConfig(assets.filePath(ChainsConfigAssets::migrationName(2)),
                       R"({"migration": "patch", "version": 2, "binaries": {"chain0": {"port": 7000}}})");
        writeBigConfig(assets.filePath(ChainsConfigAssets::migrationName(3)), bigDocument(3, 8000).dump());
    }
    void TearDown() override { Environment::overrideInTest(std::nullopt); }

    QString file() const { return folder.filePath(QStringLiteral("chains_config.json")); }
    // Every file in the folder but the configuration and its kept copy.
    QStringList strays() const {
        QStringList out = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        out.removeAll(QStringLiteral("chains_config.json"));
        out.removeAll(QStringLiteral("chains_config.json.bak"));
        out.removeAll(QStringLiteral(".seed-staging")); // the test writer's own
        return out;
    }
    // The next start of the program: seeds or migrates as needed, and loads.
    std::shared_ptr<ChainsConfigProvider> nextStart() {
        return awaitTask(
            ChainsConfigProvider::create(folder.path(), false, ChainsConfigAssets(assets.path()), log.logger()));
    }
    void expectWholeFile() {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const Json doc = Json::parse(f.readAll().toStdString(), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "a whole document, old or new";
        EXPECT_TRUE(doc["version"] == 1 || doc["version"] == 2 || doc["version"] == 3);
    }
    void startMigrator(QProcess &p, const QStringList &stop = {}) {
        p.start(helperProgram("chains_migrator"), QStringList{folder.path(), assets.path()} + stop);
        ASSERT_TRUE(p.waitForStarted(10'000)) << p.errorString().toStdString();
    }
    static bool waitFor(QProcess &p, const char *word, QByteArray &said) {
        return pollUntil(
                   [&] {
                       said += p.readAllStandardOutput();
                       return said.contains(word) || p.state() != QProcess::Running;
                   },
                   10'000) &&
               said.contains(word);
    }

    MemoryTempDir folder;
    MemoryTempDir assets;
    CapturedLog log;
};

// A writer stopped and killed at each step of each write of a migration.
TEST_F(ChainsConfigKillsTest, AWriterKilledAtEachStepLeavesAWholeFileAndTheNextStartRemovesItsTemporaryFile) {
    for (const char *step : {"written", "flushed", "renamed"}) {
        for (const int write : {0, 1}) { // the kept copy, then the file
            SCOPED_TRACE(std::string(step) + " of write " + std::to_string(write));
            QProcess writer;
            startMigrator(writer, {QString::fromLatin1(step), QString::number(write)});
            QByteArray said;
            ASSERT_TRUE(waitFor(writer, "stopped", said))
                << said.toStdString() << writer.readAllStandardError().toStdString();
            const qint64 pid = writer.processId();
            ::kill(pid_t(pid), SIGKILL);
            ASSERT_TRUE(writer.waitForFinished(10'000));
            expectWholeFile();
            const bool renamed = std::string(step) == "renamed";
            EXPECT_EQ(strays().isEmpty(), renamed)
                << "a temporary file until the rename: " << strays().join(' ').toStdString();

            nextStart();
            EXPECT_EQ(strays(), QStringList()) << "the next start removes the dead writer's file";
            expectWholeFile();
        }
    }
}

// Kills at random moments of running migrations, in four folders at once to
// keep the run short. The folders are on disk, where flushing the written
// file takes long enough for many kills to land between writing and renaming.
TEST_F(ChainsConfigKillsTest, FiveHundredKillsDuringMigrationsLeaveNoTemporaryFileAfterTheNextStart) {
    constexpr int kLanes = 4;
    constexpr int kKillsPerLane = 125;
    struct Lane {
        QTemporaryDir folder;
        QProcess killer;
    };
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < kLanes; ++i) {
        lanes.push_back(std::make_unique<Lane>());
        lanes.back()->killer.start(
            helperProgram("chains_migrator"),
            {lanes.back()->folder.path(), assets.path(), QStringLiteral("--kills"), QString::number(kKillsPerLane)});
    }
    int leftBehind = 0;
    for (auto &lane : lanes) {
        ASSERT_TRUE(lane->killer.waitForFinished(300'000));
        ASSERT_EQ(lane->killer.exitCode(), 0) << lane->killer.readAllStandardError().toStdString();
        const QString said = QString::fromUtf8(lane->killer.readAllStandardOutput());
        const auto left = QRegularExpression(QStringLiteral("left (\\d+) of (\\d+)")).match(said);
        ASSERT_TRUE(left.hasMatch()) << said.toStdString();
        EXPECT_EQ(left.captured(2).toInt(), kKillsPerLane);
        leftBehind += left.captured(1).toInt();

        const QString dir = lane->folder.path();
        awaitTask(ChainsConfigProvider::create(dir, false, ChainsConfigAssets(assets.path()), log.logger()));
        QStringList strays = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        strays.removeAll(QStringLiteral("chains_config.json"));
        strays.removeAll(QStringLiteral("chains_config.json.bak"));
        strays.removeAll(QStringLiteral(".seed-staging")); // the test writer's own
        EXPECT_EQ(strays, QStringList()) << "the next start removes every temporary file";
        QFile f(dir + QStringLiteral("/chains_config.json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(Json::parse(f.readAll().toStdString(), nullptr, false).value("version", 0), 3);
    }
    std::printf("chains configuration: %d of %d kills left a temporary file, all removed by the next start\n",
                leftBehind, kLanes * kKillsPerLane);
}

// What the next write removes: files of writers that are gone, and any
// temporary file over an hour old; a live writer's fresh file stays.
TEST_F(ChainsConfigKillsTest, TheNextWriteRemovesOnlyStaleTemporaryFiles) {
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(10'000));
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10'000));
    // Not ours: our own write would take that name itself.
    const qint64 live = ::getppid();
    const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - WriterTempFiles::kStaleMs / 1000 - 60;
    const struct {
        QString name;
        bool old;
        bool removed;
    } cases[] = {
        {QStringLiteral("chains_config.json.%1.tmp").arg(gonePid), false, true},
        {QStringLiteral("chains_config.json.bak.%1.tmp").arg(gonePid), false, true},
        {QStringLiteral("chains_config.json.%1.tmp").arg(live), false, false},
        {QStringLiteral("chains_config.json.%1.tmp").arg(live), true, true},
        // The earlier writer's names carried no pid: only their age tells.
        {QStringLiteral("chains_config.json.a1B2c3"), true, true},
        {QStringLiteral("chains_config.json.a1B2c3"), false, false},
        {QStringLiteral("chains_config.json.bak.Zz9y8X"), true, true},
        // Not a writer's file at all.
        {QStringLiteral("chains_config.json.notes"), true, false},
        {QStringLiteral("settings.json.%1.tmp").arg(gonePid), false, false},
    };
    writeBigConfig(file(), bigDocument(3, 8000).dump());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.old ? " (old)" : ""));
        const QString path = folder.filePath(c.name);
        writeBigConfig(path, "partial");
        if (c.old) {
            struct utimbuf times {
                hourAgo, hourAgo
            };
            ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
        }
        // Migration 003 runs again when the file is back at version 2.
        writeBigConfig(file(), bigDocument(2, 8000).dump());
        nextStart();
        EXPECT_EQ(!QFile::exists(path), c.removed);
        QFile::remove(path);
    }
}

} // namespace
