/*
 * Runs the staging of shipped executables against real files: one temporary folder plays the
 * shipped folder, and `assets/bin` under a second one receives the copies. A test writes source
 * files, calls `stage()`, then checks the copies, their `.stamp` files, the leftovers and the
 * captured log. A stamp holds the source's size and modification time, and a second run copies
 * again unless source, copy and stamp still agree. One failed copy is logged and the rest go on,
 * whereas a destination that cannot be created ends the whole run with an exception.
 */
#include "core/paths/BinaryStaging.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture for each test, so both folders and the log start empty every
// time. Only the locator and the sidechain flag outlive a test, which is why `SetUp` puts them
// back.
class StagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        setSidechainApp(false);
    }
    void TearDown() override { locator().reset(); }

public: // the case table's steps use these
    QString shipped(const QString &name) const { return source_.filePath(name); }
    QString staged(const QString &name) const { return dest() + QLatin1Char('/') + name; }
    QString dest() const { return data_.filePath(QStringLiteral("assets/bin")); }

    // `Truncate` matters when a case rewrites a longer file, as no old tail may survive. A failed
    // assertion here leaves only this helper, not the calling test.
    static void write(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The marker for an unreadable file keeps it apart from an empty one, which reads as no bytes.
    static QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Qt sets file times only on an open file. `ReadWrite` without truncation leaves the content,
    // and so the size, as it was.
    static void setModified(const QString &path, qint64 ms) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(ms), QFileDevice::FileModificationTime));
    }
    // A copy put in place by a rename brings its own inode, so an unchanged number shows that the
    // staged file was not replaced. Zero stands for a failed `stat`.
    static quint64 inode(const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    }

protected:
    // Waits for the task to end and lets its exception through, which the test of an uncreatable
    // destination relies on. `onChunk` lets a test break off a copy part-way.
    void stage(ChunkWritten onChunk = {}) {
        awaitTask(stageEmbeddedBinaries(log_.logger(), source_.path(), dest(), std::move(onChunk)));
    }
    int stagedLines() const { return log_.count(Logger::Level::Debug, QStringLiteral("Staged binary ")); }
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    QStringList leftoverTemps() const {
        return QDir(dest()).entryList(QStringList{QStringLiteral("*.new"), QStringLiteral("*.tmp")},
                                      QDir::Files | QDir::Hidden);
    }

    QTemporaryDir source_;
    QTemporaryDir data_;
    CapturedLog log_;
};

TEST_F(StagingTest, CopiesShippedFilesWithStampsAndSkipsMissingOnes) {
    write(shipped(QStringLiteral("craveld")), "daemon");
    write(shipped(QStringLiteral("ridovuvi")), "node");
    write(shipped(QStringLiteral("hwi-daemon")), "hwi");
    setModified(shipped(QStringLiteral("craveld")), 1'700'000'000'123);
    stage();

    EXPECT_EQ(read(staged(QStringLiteral("craveld"))), "daemon");
    // The size of "daemon" is 6, and the time is in microseconds: 1'700'000'000'123 ms becomes
    // 1700000000123000.
    EXPECT_EQ(read(staged(QStringLiteral("craveld.stamp"))), "6:1700000000123000");
    EXPECT_TRUE(QFileInfo(staged(QStringLiteral("craveld"))).isExecutable());
    EXPECT_EQ(read(staged(QStringLiteral("hwi-daemon"))), "hwi");
    EXPECT_FALSE(QFileInfo::exists(staged(QStringLiteral("bitcoind"))));
    // The log gives the display name first and the file name second, so the two differ in case
    // here; for hwi-daemon they are the same.
    EXPECT_TRUE(log_.has(Logger::Level::Debug, QStringLiteral("Staged binary Ridovuvi from ridovuvi at ") +
                                                   staged(QStringLiteral("ridovuvi"))));
    EXPECT_TRUE(log_.has(Logger::Level::Debug, QStringLiteral("Staged binary hwi-daemon from hwi-daemon at ")));
    EXPECT_EQ(stagedLines(), 3);
    EXPECT_TRUE(
        log_.has(Logger::Level::Debug, QStringLiteral("Finished copying all available binaries to assets/bin")));
    EXPECT_TRUE(leftoverTemps().isEmpty());
}

TEST_F(StagingTest, TheTestBuildNameIsStagedBeforeTheFlagIsSet) {
    write(shipped(QStringLiteral("pellix")), "test build");
    write(shipped(QStringLiteral("kalvo-brae")), "release");
    stage();
    EXPECT_TRUE(QFileInfo::exists(staged(QStringLiteral("pellix"))));
    EXPECT_FALSE(QFileInfo::exists(staged(QStringLiteral("kalvo-brae"))));
}

TEST_F(StagingTest, AMatchingStampCopiesNothing) {
    write(shipped(QStringLiteral("craveld")), "daemon");
    stage();
    const quint64 before = inode(staged(QStringLiteral("craveld")));
    log_.clear();
    stage();
    EXPECT_EQ(stagedLines(), 0);
    EXPECT_EQ(log_.lines().size(), 1) << "only the finishing line";
    EXPECT_EQ(inode(staged(QStringLiteral("craveld"))), before);
}

TEST_F(StagingTest, ChangedOrDamagedCopiesAreStagedAgain) {
    const struct {
        const char *what;
        // The steps receive the fixture as an argument and use its public helpers, because a test
        // body is a derived class and may not reach protected members through a `StagingTest &`.
        std::function<void(StagingTest &)> change;
    } cases[] = {
        {"shipped file of another size", [](StagingTest &t) { write(t.shipped("craveld"), "daemon v2"); }},
        {"shipped file of another time", [](StagingTest &t) { setModified(t.shipped("craveld"), 1'800'000'000'000); }},
        {"staged copy deleted", [](StagingTest &t) { QFile::remove(t.staged("craveld")); }},
        {"stamp missing", [](StagingTest &t) { QFile::remove(t.staged("craveld.stamp")); }},
        {"staged copy of another size", [](StagingTest &t) { write(t.staged("craveld"), "x"); }},
        {"stamp of another file", [](StagingTest &t) { write(t.staged("craveld.stamp"), "6:1"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first restores content and time and stages once, so whatever the previous
        // case damaged is repaired and the next copy can only come from this case's change.
        write(shipped(QStringLiteral("craveld")), "daemon");
        setModified(shipped(QStringLiteral("craveld")), 1'700'000'000'000);
        stage();
        c.change(*this);
        // Drops the line logged by the preparing run, so the count below covers the second run
        // alone.
        log_.clear();
        stage();
        EXPECT_EQ(stagedLines(), 1);
        EXPECT_EQ(read(staged(QStringLiteral("craveld"))), read(shipped(QStringLiteral("craveld"))));
        struct stat st {};
        ::stat(QFile::encodeName(shipped(QStringLiteral("craveld"))).constData(), &st);
        // The expected stamp is computed from the shipped file as it is now, since some cases
        // alter it. With the time set to 1'800'000'000'000 ms it is "6:1800000000000000"; with
        // "daemon v2" the size part is 9.
        EXPECT_EQ(read(staged(QStringLiteral("craveld.stamp"))),
                  QByteArray::number(qint64(st.st_size)) + ':' +
                      QByteArray::number(qint64(st.st_mtim.tv_sec) * 1'000'000 + st.st_mtim.tv_nsec / 1000));
    }
}

TEST_F(StagingTest, SetAsideFilesAreRemovedButTemporaryOnesAreNot) {
    write(staged(QStringLiteral("ridovuvi.old")), "old");
    write(staged(QStringLiteral("craveld.123-abc.new")), "crash leftover");
    // A folder with the same ending must survive, as only files are cleared away.
    QDir().mkpath(staged(QStringLiteral("folder.old")));
    stage();
    EXPECT_FALSE(QFileInfo::exists(staged(QStringLiteral("ridovuvi.old"))));
    EXPECT_TRUE(QFileInfo::exists(staged(QStringLiteral("craveld.123-abc.new"))));
    EXPECT_TRUE(QFileInfo(staged(QStringLiteral("folder.old"))).isDir());
}

TEST_F(StagingTest, AFailedCopyLeavesTheOldExecutableAndNoTemporaryFile) {
    write(shipped(QStringLiteral("craveld")), "old daemon");
    stage();
    const QByteArray oldStamp = read(staged(QStringLiteral("craveld.stamp")));

    // The new build is bigger than one copy chunk, so the failure comes half-way.
    write(shipped(QStringLiteral("craveld")), QByteArray(3 << 20, 'n'));
    write(shipped(QStringLiteral("ridovuvi")), "node");
    log_.clear();
    // The file has 3 MiB and the callback throws once more than 1 MiB is written, so part of it is
    // already on disk. The four bytes of ridovuvi stay below that limit, so the same callback lets
    // it through.
    stage([](qint64 written) {
        if (written > (1 << 20)) throw FileSystemError("disk full");
    });

    EXPECT_EQ(read(staged(QStringLiteral("craveld"))), "old daemon");
    // The old stamp still describes the 10 bytes of "old daemon", so it does not match the new
    // shipped file and a later run tries the copy again.
    EXPECT_EQ(read(staged(QStringLiteral("craveld.stamp"))), oldStamp);
    EXPECT_TRUE(leftoverTemps().isEmpty()) << leftoverTemps().join(' ').toStdString();
    EXPECT_TRUE(log_.has(Logger::Level::Warning, QStringLiteral("Failed to copy binary Craveld: disk full")));
    // Staging went on with the next file.
    EXPECT_EQ(read(staged(QStringLiteral("ridovuvi"))), "node");
}

TEST_F(StagingTest, StageBinaryRethrowsAndCleansUpWhenTheSourceIsUnreadable) {
    write(staged(QStringLiteral("craveld")), "old");
    // The destination comes first, then the source. Called directly, `stageBinary` passes the
    // error on, where the staging of the whole set turns it into a warning.
    EXPECT_THROW(awaitTask(stageBinary(staged(QStringLiteral("craveld")), shipped(QStringLiteral("none")))),
                 FileSystemError);
    EXPECT_EQ(read(staged(QStringLiteral("craveld"))), "old");
    EXPECT_TRUE(leftoverTemps().isEmpty());
}

TEST_F(StagingTest, AnUncreatableDestinationFailsTheStaging) {
    // A plain file named `assets` stands where a parent folder of the destination is needed, so
    // the folder cannot be made.
    write(data_.filePath(QStringLiteral("assets")), "a file where the folder should be");
    EXPECT_THROW(stage(), FileSystemError);
}

TEST(EmbeddedBinDir, LiesBesideTheRunningExecutable) {
    EXPECT_EQ(embeddedBinDir(), QCoreApplication::applicationDirPath() + QStringLiteral("/data/") +
                                    QString::fromLatin1(kBundleAssetRoot) + QStringLiteral("/assets/bin"));
}

} // namespace
