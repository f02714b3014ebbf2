/*
 * Drives a tail over a real file: a test writes bytes, calls load() once and may then alternate
 * further writes with poll(). It checks the list in lines() and the Change that comes back, which
 * tells added lines, lines taken back from the end and a full reload apart. The file belongs to
 * the fixture, so each test starts without a log.
 */
#include "core/logs/LogFileTail.h"

#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LogFileTailTest : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, which flushes it, so the next load() or poll()
    // sees the bytes.
    void write(const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::Append) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | mode));
        f.write(bytes);
    }
    static QByteArray numbered(int from, int to) {
        QByteArray out;
        for (int i = from; i <= to; ++i) out += "line " + QByteArray::number(i) + "\n";
        return out;
    }

    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it.
    QString path = dir.path() + QStringLiteral("/debug.log");
};

TEST_F(LogFileTailTest, TheStartShowsTheLastThousandLinesInFileOrder) {
    write(numbered(1, 3000));
    LogFileTail tail(path);
    EXPECT_TRUE(tail.load().reloaded);
    ASSERT_EQ(tail.lines().size(), LogFileTail::kMaxLines);
    EXPECT_EQ(tail.lines().first(), QStringLiteral("line 2001"));
    EXPECT_EQ(tail.lines().last(), QStringLiteral("line 3000"));
    EXPECT_EQ(tail.position(), QFileInfo(path).size());
}

TEST_F(LogFileTailTest, AppendedLinesArriveOnceAndALineCutByAPollIsJoined) {
    write(numbered(1, 3));
    LogFileTail tail(path);
    tail.load();
    EXPECT_FALSE(tail.poll().any());
    write("line 4\npart");
    LogFileTail::Change c = tail.poll();
    // The unfinished "part" is shown at once and counts as a line; when its rest arrives it is
    // taken back and "partial" added in its place.
    EXPECT_EQ(c.added, 2);
    EXPECT_EQ(tail.lines().last(), QStringLiteral("part"));
    write("ial\n");
    c = tail.poll();
    EXPECT_EQ(c.removedFromEnd, 1);
    EXPECT_EQ(c.added, 1);
    EXPECT_EQ(tail.lines(), (QStringList{"line 1", "line 2", "line 3", "line 4", "partial"}));
}

TEST_F(LogFileTailTest, ALineAcrossChunkBoundariesIsWholeAndAMultiByteLetterSurvivesTheCut) {
    QByteArray text = "first\n" + QByteArray(LogFileTail::kChunkBytes * 2, 'x') + "\xc3\xa9\n";
    write(text);
    LogFileTail tail(path);
    tail.load();
    ASSERT_EQ(tail.lines().size(), 2);
    // The two bytes c3 a9 are one character, hence + 1 and not + 2.
    EXPECT_EQ(tail.lines()[1].size(), LogFileTail::kChunkBytes * 2 + 1);
    EXPECT_TRUE(tail.lines()[1].endsWith(QChar(0xe9)));
}

TEST_F(LogFileTailTest, FiltersEmptyAndSpamLinesAndKeepsBadBytesAsReplacements) {
    write("a\n\n   \n\xff\xfe ok\n  padded  \n");
    LogFileTail tail(path);
    tail.load();
    // Each bad byte gives its own U+FFFD. Padding is trimmed, and of the empty line and the line
    // of spaces one empty entry is left.
    EXPECT_EQ(tail.lines(), (QStringList{"a", "", QStringLiteral("\uFFFD\uFFFD ok"), "padded"}));
}

TEST_F(LogFileTailTest, TruncationAndReplacementReloadFromTheStart) {
    write(numbered(1, 5));
    LogFileTail tail(path);
    tail.load();
    write(QByteArray(), QIODevice::Truncate);
    EXPECT_TRUE(tail.poll().reloaded);
    EXPECT_TRUE(tail.lines().isEmpty());
    write("after\n");
    tail.poll();
    EXPECT_EQ(tail.lines(), QStringList{"after"});

    // A new file in its place, longer than what was read: a reload, not a continuation.
    const QString other = dir.path() + QStringLiteral("/new.log");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(numbered(10, 12));
    f.close();
    // QFile::rename() refuses to replace an existing file, so the system call is used. The new
    // file has 24 bytes against the 6 read before, so by size alone it would pass for an append.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_TRUE(tail.poll().reloaded);
    EXPECT_EQ(tail.lines(), (QStringList{"line 10", "line 11", "line 12"}));
}

TEST_F(LogFileTailTest, AHugeAppendReadsOnlyTheTailAndAMissingFileIsNoChange) {
    write(numbered(1, 2));
    LogFileTail tail(path);
    tail.load();
    write(numbered(3, 200000));
    const LogFileTail::Change c = tail.poll();
    // A very large append comes back as a reload and not as added lines, so callers must expect
    // reloaded from a poll too.
    EXPECT_TRUE(c.reloaded);
    EXPECT_EQ(tail.lines().size(), LogFileTail::kMaxLines);
    EXPECT_EQ(tail.lines().last(), QStringLiteral("line 200000"));

    QFile::remove(path);
    EXPECT_FALSE(tail.exists());
    EXPECT_FALSE(tail.poll().any());
    // A FIFO has a name in the directory but is no regular file, and opening it to read would
    // block until a writer came.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(tail.exists());
    EXPECT_FALSE(tail.poll().any());
}

} // namespace
