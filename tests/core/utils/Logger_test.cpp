#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "tests/support/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

class LoggerFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = QDir(dir.path()).filePath(QStringLiteral("debug.log"));
};

TEST_F(LoggerFile, WarningLineHasTheTagPaddedToFifteenThenTheLogfmtFields) {
    auto log = makeFileLogger(file);
    log->w(QStringLiteral("No config loaded, using defaults"));
    EXPECT_EQ(readAll(file), QByteArray("[frontend]      level=warning msg=\"No config loaded, using defaults\"\n"));
}

TEST_F(LoggerFile, LevelsBelowDebugAreDroppedAndAnAttachedErrorFollowsTheMessage) {
    auto log = makeFileLogger(file);
    log->t(QStringLiteral("not written"));
    log->d(QStringLiteral("d"));
    log->i(QStringLiteral("i"));
    log->e(QStringLiteral("Failed to update font"), LogError(std::runtime_error("disk full")));
    EXPECT_EQ(readAll(file),
              QByteArray("[frontend]      level=debug msg=\"d\"\n"
                         "[frontend]      level=info msg=\"i\"\n"
                         "[frontend]      level=error msg=\"Failed to update font\" error=\"disk full\"\n"));
}

// A message or error text must never end its field early or start a line of its own.
TEST_F(LoggerFile, QuotesBackslashesAndLineBreaksAreEscapedSoTextsCannotForgeLines) {
    struct Case {
        QString text;
        QByteArray field;
    };
    const Case cases[] = {
        {QStringLiteral("say \"hi\""), R"("say \"hi\"")"},
        {QStringLiteral("a\\b"), R"("a\\b")"},
        {QStringLiteral("one\n[frontend]      level=error msg=\"forged\""),
         R"("one\n[frontend]      level=error msg=\"forged\"")"},
        {QStringLiteral("cr\rlf"), R"("cr\rlf")"},
        {QStringLiteral("grüße ✓"), "\"gr\xc3\xbc\xc3\x9f"
                                    "e \xe2\x9c\x93\""},
    };
    auto log = makeFileLogger(file);
    QByteArray expected;
    for (const Case &c : cases) {
        log->i(c.text, LogError(c.text));
        expected += "[frontend]      level=info msg=" + c.field + " error=" + c.field + "\n";
    }
    EXPECT_EQ(readAll(file), expected);
    EXPECT_EQ(readAll(file).count('\n'), qsizetype(std::size(cases)));
}

TEST_F(LoggerFile, AnUnopenableFileFailsTheLoggerAndAFailedWriteGoesToStandardError) {
    EXPECT_THROW(
        {
            try {
                makeFileLogger(dir.path());
            } catch (const FileSystemError &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot open the file for append")));
                EXPECT_EQ(e.path(), dir.path());
                throw;
            }
        },
        FileSystemError);

    // /dev/full opens fine and refuses every write.
    auto log = makeFileLogger(QStringLiteral("/dev/full"));
    testing::internal::CaptureStderr();
    log->i(QStringLiteral("lost"));
    log->i(QStringLiteral("lost too"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        QString::fromStdString(err).count(QStringLiteral("could not write to the log file: Cannot write to the file")),
        2)
        << err;
}

// A disk that fills up: writes take what is left of `room` (no limit when
// negative); once it is used up, `refusals` writes fail with ENOSPC (all of
// them when negative), after which the disk has space again.
struct FillingDisk {
    qint64 room = -1;
    int refusals = -1;
    ssize_t operator()(int fd, const void *data, size_t size) {
        if (room == 0) {
            if (refusals != 0) {
                if (refusals > 0) --refusals;
                errno = ENOSPC;
                return -1;
            }
            room = -1;
        }
        const size_t take = room < 0 ? size : std::min(size, size_t(room));
        const ssize_t n = ::write(fd, data, take);
        if (n > 0 && room > 0) room -= n;
        return n;
    }
};

TEST_F(LoggerFile, ALineCutShortByAFullDiskIsEndedBeforeTheNextOneIsWritten) {
    const QByteArray tag = "[frontend]      ";
    const QByteArray first = tag + "level=info msg=\"first line\"";
    const QByteArray second = tag + "level=info msg=\"second line\"";
    const QByteArray third = tag + "level=info msg=\"third line\"";
    // Before each of the three lines: the room left and the writes refused
    // once it runs out.
    struct Step {
        qint64 room;
        int refusals;
    };
    const struct {
        const char *what;
        Step steps[3];
        QByteArray expected;
    } cases[] = {
        {"cut after 24 bytes, space back for the next line",
         {{24, -1}, {-1, -1}, {-1, -1}},
         first.left(24) + "\n" + second + "\n" + third + "\n"},
        {"cut, and the disk takes one byte more at once: ended then",
         {{24, 1}, {-1, -1}, {-1, -1}},
         first.left(24) + "\n" + second + "\n" + third + "\n"},
        {"cut, then the next line finds the disk still full",
         {{24, -1}, {0, -1}, {-1, -1}},
         first.left(24) + "\n" + third + "\n"},
        {"cut, then the next line is cut too",
         {{24, -1}, {10, -1}, {-1, -1}},
         first.left(24) + ("\n" + second).left(10) + "\n" + third + "\n"},
        {"nothing of the line written: no empty line after it",
         {{0, -1}, {-1, -1}, {-1, -1}},
         second + "\n" + third + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        auto disk = std::make_shared<FillingDisk>();
        std::vector<std::unique_ptr<LogOutput>> outs;
        outs.push_back(std::make_unique<SharedFileOutput>(
            file, kMaxLogFileBytes, [disk](int fd, const void *data, size_t size) { return (*disk)(fd, data, size); }));
        Logger log(std::move(outs));
        testing::internal::CaptureStderr();
        const char *messages[] = {"first line", "second line", "third line"};
        for (int i = 0; i < 3; ++i) {
            disk->room = c.steps[i].room;
            disk->refusals = c.steps[i].refusals;
            log.i(QString::fromLatin1(messages[i]));
            if (i == 0 && c.steps[0].refusals == 1) {
                EXPECT_TRUE(readAll(file).endsWith('\n')) << "ended at once: " << readAll(file).toStdString();
            }
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(readAll(file), c.expected);
    }
}

TEST(PrepareLogFile, KeepsTwentyMebibytesExactlyAndEmptiesOneByteMore) {
    QTemporaryDir dir;
    struct Case {
        qint64 size;
        qint64 after;
    };
    const Case cases[] = {{20'971'520, 20'971'520}, {20'971'521, 0}, {10, 10}};
    for (const Case &c : cases) {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("data-%1").arg(c.size));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("debug.log"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(c.size));
        }
        EXPECT_EQ(prepareLogFile(folder), path);
        EXPECT_EQ(QFileInfo(path).size(), c.after) << c.size;
    }
}

TEST(PrepareLogFile, CreatesMissingFoldersAndLeavesTheFileToTheLogger) {
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("a/b/c"));
    const QString path = prepareLogFile(folder);
    EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("debug.log")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Two windows append to one file at the same time through their own descriptors.
TEST(SharedLogFile, TwoProcessesWritingTenThousandLinesEachLeaveTwentyThousandWholeLines) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("debug.log"));
    constexpr int kLines = 10'000;
    QProcess a, b;
    for (auto [p, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
        QStringList args;
        args << file << QString::fromLatin1(name) << QString::number(kLines);
        p->start(helperProgram("log_writer"), args);
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60'000)) << p->errorString().toStdString();
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    const QByteArray content = readAll(file);
    ASSERT_TRUE(content.endsWith('\n'));
    const QList<QByteArray> lines = content.left(content.size() - 1).split('\n');
    EXPECT_EQ(lines.size(), 2 * kLines);
    static const QRegularExpression whole(
        QStringLiteral("^\\[frontend\\]      level=info msg=\"([AB]) ([0-9]+) x{200}\"$"));
    QSet<QString> seen;
    int torn = 0;
    for (const QByteArray &line : lines) {
        const auto m = whole.match(QString::fromUtf8(line));
        if (!m.hasMatch()) {
            ++torn;
            continue;
        }
        seen.insert(m.captured(1) + m.captured(2));
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(seen.size(), 2 * kLines);
}

// Two windows keep writing past the rotation size: each file stays within it
// and one line, no line is torn, and the newest lines of both are kept.
TEST(SharedLogFile, TwoProcessesWritingPastTheLimitRotateOnceEachTimeAndTearNothing) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("debug.log"));
    constexpr int kLines = 5'000;
    constexpr qint64 kLimit = 256 * 1024;
    QProcess a, b;
    for (auto [p, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
        p->start(helperProgram("log_writer"),
                 {file, QString::fromLatin1(name), QString::number(kLines), QString::number(kLimit)});
    }
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60'000)) << p->errorString().toStdString();
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    static const QRegularExpression whole(
        QStringLiteral("^\\[frontend\\]      level=info msg=\"([AB]) ([0-9]+) x{200}\"$"));
    constexpr qint64 kLine = 240;
    QSet<QString> seen;
    int files = 0;
    for (const QString &path : {file, file + QStringLiteral(".1")}) {
        const QByteArray content = readAll(path);
        ASSERT_FALSE(content.isEmpty()) << path.toStdString();
        ++files;
        // Each window rotates only a file over the limit, after its own line.
        EXPECT_LE(content.size(), kLimit + 2 * kLine) << path.toStdString();
        ASSERT_TRUE(content.endsWith('\n'));
        for (const QByteArray &line : content.left(content.size() - 1).split('\n')) {
            const auto m = whole.match(QString::fromUtf8(line));
            ASSERT_TRUE(m.hasMatch()) << line.toStdString();
            seen.insert(m.captured(1) + m.captured(2));
        }
    }
    EXPECT_EQ(files, 2);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".2")));
    // A window's lines move from file to file in order, so what is kept of
    // each is its newest lines without a gap (none, for a window that ended
    // long before the other).
    int lastKept = 0;
    for (const char *name : {"A", "B"}) {
        int kept = 0;
        while (kept < kLines && seen.contains(QString::fromLatin1(name) + QString::number(kLines - 1 - kept))) ++kept;
        int all = 0;
        for (const QString &line : seen) all += line.startsWith(QLatin1String(name)) ? 1 : 0;
        EXPECT_EQ(kept, all) << name << ": a gap among the kept lines";
        lastKept += kept > 0 ? 1 : 0;
    }
    EXPECT_GE(lastKept, 1) << "the newest line is kept";
}

// The window's logger keeps debug.log within 20 MiB (and one line) however
// much is written while it runs: the line that takes the file past 20 MiB is
// the last of the full file, which becomes debug.log.1.
TEST_F(LoggerFile, TheWindowLoggerRotatesDebugLogPastTwentyMebibytes) {
    auto log = makeFileLogger(file);
    {
        // Written by the program's earlier lines: exactly at the limit.
        QFile full(file);
        ASSERT_TRUE(full.open(QIODevice::Append));
        const QByteArray line = QByteArray(1023, 'y') + '\n';
        for (qint64 i = 0; i < kMaxLogFileBytes / 1024; ++i) full.write(line);
    }
    ASSERT_EQ(QFileInfo(file).size(), kMaxLogFileBytes);
    log->i(QStringLiteral("over"));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_TRUE(readAll(file + QStringLiteral(".1")).endsWith("level=info msg=\"over\"\n"));
    log->w(QStringLiteral("after"));
    EXPECT_EQ(readAll(file), QByteArray("[frontend]      level=warning msg=\"after\"\n"));
}

} // namespace
