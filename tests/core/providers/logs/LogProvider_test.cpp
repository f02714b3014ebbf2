/*
 * Checks log buffers that are bounded by an estimate of their memory use, and the provider that
 * keeps one for each executable. Lines and start or exit markers go into the buffer of their
 * executable, and the oldest lines leave when the budget is exceeded. Sequence numbers go on
 * counting across evictions, so a reader can hand back the "next" value it was given and receive
 * just the newer lines.
 */
#include "core/providers/logs/LogProvider.h"

#include "tests/support/FakeClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {
FullProcessLogEntry line(const QString &message, BinaryType binary = BINARY_TYPE_CRAVELD, bool isStderr = false) {
    FullProcessLogEntry e;
    e.timestampMs = 1'700'000'000'123;
    e.message = message;
    e.binary = binary;
    e.isStderr = isStderr;
    return e;
}
} // namespace

TEST(LogBufferTest, KeepsTheEstimatedBudgetAndEvictsOldestFirst) {
    LogBuffer buffer;
    const QString hundred(100, QLatin1Char('x'));
    // A line is estimated at 100 bytes plus 2 per character, so 100 characters cost 300. 34,952
    // lines make 10,485,600 and still fit; one more would make 10,485,900 and exceed the budget.
    for (int i = 0; i < 34'952; ++i) buffer.add(line(hundred));
    EXPECT_EQ(buffer.entries().size(), 34'952u);
    EXPECT_EQ(buffer.estimatedBytes(), 10'485'600);

    LogBuffer second;
    second.add(line(QStringLiteral("first") + QString(195, QLatin1Char('f'))));
    for (int i = 0; i < 34'952; ++i) second.add(line(hundred));
    // The first line counts 500; the 34,952 lines of 300 after it push the
    // total to 10,486,100, so the oldest goes.
    EXPECT_EQ(second.entries().size(), 34'952u);
    EXPECT_EQ(second.entries().front().message, hundred);
    // Counts the lines ever added, not those kept: 1 + 34,952, although the first one is gone.
    EXPECT_EQ(second.nextSequence(), 34'953);

    buffer.add(line(hundred));
    EXPECT_EQ(buffer.entries().size(), 34'952u) << "the 34,953rd line evicts one";
    EXPECT_EQ(buffer.nextSequence(), 34'953);
    EXPECT_LE(buffer.estimatedBytes(), LogBuffer::kCapacityBytes);
}

TEST(LogBufferTest, ALineOverTheBudgetStaysAlone) {
    LogBuffer buffer;
    buffer.add(line(QStringLiteral("old")));
    // Costs 2 × 6,000,000 + 100 bytes, more than the whole budget. Everything older is evicted,
    // but the line just added stays.
    buffer.add(line(QString(6'000'000, QLatin1Char('y'))));
    ASSERT_EQ(buffer.entries().size(), 1u);
    EXPECT_EQ(buffer.entries().front().message.size(), 6'000'000);
    EXPECT_EQ(buffer.estimatedBytes(), 12'000'100);
    // The oversized line is now the oldest, so it goes and the new one remains.
    buffer.add(line(QStringLiteral("new")));
    ASSERT_EQ(buffer.entries().size(), 1u);
    EXPECT_EQ(buffer.entries().front().message, "new");
}

TEST(LogProviderTest, NotifiesOncePerLineAndAnswersUnknownExecutablesEmpty) {
    LogProvider logs;
    int notified = 0;
    QObject::connect(&logs, &ChangeNotifier::changed, [&] { ++notified; });
    EXPECT_FALSE(logs.hasLogsForBinary(BINARY_TYPE_CRAVELD));
    EXPECT_TRUE(logs.getLogsForBinary(BINARY_TYPE_CRAVELD).empty());
    logs.addLog(line(QStringLiteral("a")));
    logs.addLog(line(QStringLiteral("b"), BINARY_TYPE_BITCOIND, true));
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(logs.hasLogsForBinary(BINARY_TYPE_BITCOIND));
    EXPECT_TRUE(logs.getLogsForBinary(BINARY_TYPE_BITCOIND).front().isStderr);
}

TEST(LogProviderTest, MarkersCarryTheLocalClockTimeAndTheCodeOnlyWhenGiven) {
    // Built in local time and converted to milliseconds, so the expected 09:05:07 does not depend
    // on the machine's time zone.
    const QDateTime at(QDate(2024, 3, 1), QTime(9, 5, 7));
    FakeClock clock(at.toMSecsSinceEpoch());
    LogProvider logs;
    logs.addStartupMarker(BINARY_TYPE_CRAVELD, QStringLiteral("Craveld"));
    logs.addExitMarker(BINARY_TYPE_CRAVELD, QStringLiteral("Craveld"), 3);
    logs.addExitMarker(BINARY_TYPE_CRAVELD, QStringLiteral("Craveld"));
    const auto &entries = logs.getLogsForBinary(BINARY_TYPE_CRAVELD);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "--- Starting Craveld (attempt at 09:05:07) ---");
    EXPECT_EQ(entries[1].message, "--- Craveld exited (code 3) at 09:05:07 ---");
    EXPECT_EQ(entries[2].message, "--- Craveld exited at 09:05:07 ---");
    for (const auto &e : entries) {
        EXPECT_TRUE(e.isMarker);
        EXPECT_FALSE(e.isStderr);
        EXPECT_EQ(e.timestampMs, at.toMSecsSinceEpoch());
    }
}

TEST(LogProviderTest, EntriesSinceAnswersOnlyWhatTheReaderHasNotSeen) {
    LogProvider logs;
    logs.addLog(line(QStringLiteral("c1")));
    logs.addLog(line(QStringLiteral("b1"), BINARY_TYPE_BITCOIND, true));
    logs.addLog(line(QStringLiteral("c2")));

    // No positions given means from the start. The keys of the answer are the enum numbers written
    // as text.
    auto all = logs.entriesSince({});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.begin().key(), std::to_string(int(BINARY_TYPE_CRAVELD))) << "buffers in creation order";
    const auto &craveld = all[std::to_string(int(BINARY_TYPE_CRAVELD))];
    // The craveld lines have the numbers 0 and 1, so its reader continues at 2. The bitcoind line
    // is counted in its own buffer.
    EXPECT_EQ(craveld["next"], 2);
    ASSERT_EQ(craveld["entries"].size(), 2u);
    // The order is time, message, stderr flag, marker flag; a reader picks the fields by index.
    EXPECT_EQ(craveld["entries"][0], LogProvider::Json::array({1'700'000'000'123, "c1", false, false}));
    EXPECT_EQ(all[std::to_string(int(BINARY_TYPE_BITCOIND))]["entries"][0][2], true);

    // These get the numbers 2 to 6. Asking from 2 therefore returns all five, and the next
    // position is 7.
    for (int i = 0; i < 5; ++i) logs.addLog(line(QStringLiteral("n%1").arg(i)));
    std::map<int, qint64> since;
    since[int(BINARY_TYPE_CRAVELD)] = 2;
    since[int(BINARY_TYPE_BITCOIND)] = 1;
    auto fresh = logs.entriesSince(since);
    EXPECT_EQ(fresh[std::to_string(int(BINARY_TYPE_CRAVELD))]["entries"].size(), 5u);
    EXPECT_EQ(fresh[std::to_string(int(BINARY_TYPE_CRAVELD))]["entries"][0][1], "n0");
    EXPECT_EQ(fresh[std::to_string(int(BINARY_TYPE_CRAVELD))]["next"], 7);
    EXPECT_TRUE(fresh[std::to_string(int(BINARY_TYPE_BITCOIND))]["entries"].empty());

    // A position beyond the end, 99 against 7, gives an empty list and no error.
    since[int(BINARY_TYPE_CRAVELD)] = 99;
    auto ahead = logs.entriesSince(since, BINARY_TYPE_CRAVELD);
    ASSERT_EQ(ahead.size(), 1u) << "only the asked executable";
    EXPECT_TRUE(ahead[std::to_string(int(BINARY_TYPE_CRAVELD))]["entries"].empty());
}

TEST(LogProviderTest, EntriesSinceGivesEveryKeptLineWhenTheReaderFellBehindEviction) {
    LogProvider logs;
    const QString big(2 * 1024 * 1024, QLatin1Char('z')); // 4 MiB each by the estimate
    // With its digit a line costs 2 × 2,097,153 + 100 = 4,194,406 bytes. Two fit the budget and a
    // third would not, so the lines numbered 3 and 4 remain.
    for (int i = 0; i < 5; ++i) logs.addLog(line(big + QString::number(i)));
    const auto &kept = logs.getLogsForBinary(BINARY_TYPE_CRAVELD);
    ASSERT_EQ(kept.size(), 2u);
    std::map<int, qint64> since;
    since[int(BINARY_TYPE_CRAVELD)] = 1; // saw only the first, three were evicted since
    auto answer = logs.entriesSince(since);
    const auto &entries = answer[std::to_string(int(BINARY_TYPE_CRAVELD))]["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1][1].get<std::string>().back(), '4');
}
