// A block mined while a person looks at the block explorer reaches the bottom
// bar's block count (through the daemon's sync stream) and the explorer's
// strip of blocks (through its poll) with no action of his.
#include "tests/support/program/StartedProgram.h"

#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/widgets/core/VeskTextView.h"

#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

// The height a block card of the strip is heard by ("101, 3 transactions, …"); -1 for none.
int heightOf(const QStringList &cards, int index) {
    if (index >= cards.size()) return -1;
    bool ok = false;
    const int height = cards[index].section(QStringLiteral(", "), 0, 0).toInt(&ok);
    return ok ? height : -1;
}

// "1 234 blocks" → 1234; -1 for anything else.
int blockCount(const QString &text) {
    if (!text.endsWith(QStringLiteral(" blocks"))) return -1;
    bool ok = false;
    const int n = QString(text).remove(QStringLiteral(" blocks")).remove(QLatin1Char(' ')).toInt(&ok);
    return ok ? n : -1;
}

TEST(MinedBlockJourney, ANewBlockReachesTheBottomBarAndTheExplorerStripByItself) {
    StartedProgram program;
    ASSERT_TRUE(program.startJourney({.size = QSize(1300, 800)}));
    StandinDaemon &daemon = program.daemon();
    program.clickTab(QStringLiteral("Explorer"));
    QWidget *strip = program.waitForWidget(QStringLiteral("explorerStrip"));
    ASSERT_TRUE(strip);
    auto *count = program.waitForWidget<VeskTextView>(QStringLiteral("chainBlockCount"));
    ASSERT_TRUE(count);
    // The newest block card comes after "Next".
    auto newest = [&] { return heightOf(program.spokenItems(strip), 1); };
    auto tip = [&] { return daemon.get(QStringLiteral("/state"))["sync"]["sideHeights"].value("ridovuvi", -1); };
    ASSERT_TRUE(program.waitFor([&] { return newest() > 0 && blockCount(count->text()) == newest(); }, 20000))
        << count->text().toStdString() << " / " << newest() << "\n"
        << daemon.get(QStringLiteral("/state"))["sync"].dump();
    const int before = newest();
    ASSERT_EQ(tip(), before);

    daemon.post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
    ASSERT_EQ(tip(), before + 1);
    // The bar hears of it from the stream at once.
    ASSERT_TRUE(program.waitFor([&] { return blockCount(count->text()) == before + 1; }))
        << count->text().toStdString();
    // The strip at its next poll, at most the poll's 3 s later.
    const std::size_t asked = daemon.calls(QStringLiteral("GetOverview")).size();
    ASSERT_TRUE(program.clock().skipUntil([&] { return newest() == before + 1; }, ExplorerModel::kPollMs + 1000))
        << "the strip shows " << newest();
    EXPECT_EQ(heightOf(program.spokenItems(strip), 2), before) << "the block before it follows";
    const auto overviews = daemon.calls(QStringLiteral("GetOverview"));
    ASSERT_GT(overviews.size(), asked);
    EXPECT_EQ(overviews.back()["response"].value("tipHeight", 0), before + 1)
        << overviews.back()["response"].value("tipHeight", 0);
}

} // namespace
