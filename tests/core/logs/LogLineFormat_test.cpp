/*
 * Checks three independent helpers for showing log lines: one drops a leading timestamp, one
 * splits it off as a time, and one cuts a line into runs by its colour escapes.
 */
#include "core/logs/LogLineFormat.h"

#include <gtest/gtest.h>

using namespace LogLineFormat;

TEST(LogLineFormatTest, StripsOnlyALeadingTimestamp) {
    const std::pair<QString, QString> cases[] = {
        {"2024-01-02T03:04:05Z  started", "started"},
        {"2024-01-02 03:04:05.123+02:00 x", "x"},
        {"2024-01-02T03:04:05-0500\tx", "x"},
        {"at 2024-01-02T03:04:05Z", "at 2024-01-02T03:04:05Z"},
        {"2024-01-02", "2024-01-02"},
    };
    // The blanks after the stamp go with it; a date without a time is left alone.
    for (const auto &[line, stripped] : cases) EXPECT_EQ(stripLogTimestamp(line), stripped) << line.toStdString();
}

TEST(LogLineFormatTest, ATimeColumnNeedsBitcoinCoresTwentyCharactersAndOneMore) {
    const TimedLine timed = splitTime(QStringLiteral("2024-01-02T03:04:05Z UpdateTip: new best"));
    ASSERT_TRUE(timed.time);
    EXPECT_EQ(timed.time->toUTC(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The split falls right after the 20 characters of the stamp, so the space stays in the
    // content.
    EXPECT_EQ(timed.content, QStringLiteral(" UpdateTip: new best"));
    EXPECT_FALSE(splitTime(QStringLiteral("2024-01-02T03:04:05Z")).time);
    // Month 13 has the right shape but is no date, so no time comes back.
    EXPECT_FALSE(splitTime(QStringLiteral("2024-13-02T03:04:05Z rest")).time);
    EXPECT_EQ(splitTime(QStringLiteral("plain line that is long")).content, QStringLiteral("plain line that is long"));
}

TEST(LogLineFormatTest, EscapesColourAndEmboldenTheirRuns) {
    EXPECT_EQ(parseAnsi(QStringLiteral("a \x1b[1;31mword\x1b[0m rest")),
              (QList<AnsiRun>{
                  {"a ", AnsiColor::base, false}, {"word", AnsiColor::red, true}, {" rest", AnsiColor::base, false}}));
    // No parameter, background and bright codes change nothing.
    EXPECT_EQ(parseAnsi(QStringLiteral("\x1b[mx\x1b[41;91my")),
              (QList<AnsiRun>{{"x", AnsiColor::base, false}, {"y", AnsiColor::base, false}}));
    // 37 ends the green run and goes back to the base colour.
    EXPECT_EQ(parseAnsi(QStringLiteral("\x1b[32mg\x1b[37mb")),
              (QList<AnsiRun>{{"g", AnsiColor::green, false}, {"b", AnsiColor::base, false}}));
    EXPECT_TRUE(parseAnsi(QString()).isEmpty());
}
