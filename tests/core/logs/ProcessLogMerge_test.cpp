/*
 * Checks that log rows of several binaries are merged into one list by time, and that repeated
 * polls bring in just the rows added since. The tests fill a LogProvider, call poll() on the same
 * ProcessLogMerge and compare its rows() and the reported change. The merge keeps its state
 * between calls, so the order of adds and polls matters.
 */
#include "core/logs/ProcessLogMerge.h"

#include "core/providers/logs/LogProvider.h"

#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

void add(LogProvider &logs, BinaryType binary, qint64 ms, const QString &message) {
    FullProcessLogEntry e;
    e.timestampMs = ms;
    e.message = message;
    e.binary = binary;
    logs.addLog(e);
}

QStringList messages(const std::deque<FullProcessLogEntry> &rows) {
    QStringList out;
    for (const auto &e : rows) out.append(e.message);
    return out;
}

TEST(ProcessLogMergeTest, InterleavesByTimeAndMergesOnlyWhatArrived) {
    LogProvider logs;
    const QList<BinaryType> binaries{BINARY_TYPE_BITCOIND, BINARY_TYPE_RIDOVUVI};
    add(logs, BINARY_TYPE_BITCOIND, 10, "b10");
    add(logs, BINARY_TYPE_RIDOVUVI, 5, "r5");
    add(logs, BINARY_TYPE_RIDOVUVI, 10, "r10");
    ProcessLogMerge merge;
    auto update = merge.poll(logs, binaries);
    EXPECT_EQ(update.inserted, 3);
    // b10 and r10 have the same time; b10, listed and added first, stays ahead.
    EXPECT_EQ(messages(merge.rows()), (QStringList{"r5", "b10", "r10"}));
    EXPECT_FALSE(merge.poll(logs, binaries).any());

    add(logs, BINARY_TYPE_BITCOIND, 7, "b7");
    add(logs, BINARY_TYPE_RIDOVUVI, 20, "r20");
    update = merge.poll(logs, binaries);
    EXPECT_EQ(update.inserted, 2);
    // b7 arrives late and goes in at index 1, before rows already merged, so a view has to refresh
    // from there on and not just append r20.
    EXPECT_EQ(update.insertedAt, 1);
    EXPECT_EQ(messages(merge.rows()), (QStringList{"r5", "b7", "b10", "r10", "r20"}));
    EXPECT_EQ(messages(merge.rows()), messages(ProcessLogMerge::mergeAll(logs, binaries)));
}

TEST(ProcessLogMergeTest, NewLinesStillArriveOnceABufferIsFull) {
    LogProvider logs;
    const QList<BinaryType> one{BINARY_TYPE_BITCOIND};
    // Lines of about 1 MiB each: the 10 MiB buffer keeps about ten.
    const QString big(512 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 20; ++i) add(logs, BINARY_TYPE_BITCOIND, i, big + QString::number(i));
    ProcessLogMerge merge;
    merge.poll(logs, one);
    const size_t kept = logs.getLogsForBinary(BINARY_TYPE_BITCOIND).size();
    ASSERT_LT(kept, 20u);
    ASSERT_EQ(merge.rows().size(), kept);

    add(logs, BINARY_TYPE_BITCOIND, 100, big + QStringLiteral("new"));
    // One line pushes out one other, so the size cannot reveal the new row; sequenceFor() goes on
    // counting and is 21 after these adds.
    ASSERT_EQ(logs.getLogsForBinary(BINARY_TYPE_BITCOIND).size(), kept) << "the count stands still";
    const auto update = merge.poll(logs, one);
    EXPECT_EQ(update.inserted, 1);
    EXPECT_EQ(update.removedFromTop, 1);
    EXPECT_TRUE(merge.rows().back().message.endsWith(QStringLiteral("new")));
    EXPECT_EQ(merge.rows().size(), kept);
    EXPECT_EQ(logs.sequenceFor(BINARY_TYPE_BITCOIND), 21);
    EXPECT_EQ(logs.sequenceFor(BINARY_TYPE_RIDOVUVI), 0);
}

} // namespace
