// The daemon's streams behind a page break while a person watches it, in the
// started program at the window's own size: the page says so in words where
// he is looking, keeps what it showed, and the words go once the stream is back.
#include "tests/support/Polling.h"
#include "tests/support/program/StartedProgram.h"

#include "core/boot/BinaryLogStream.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/pages/bmm/BMMViewModel.h"
#include "ui/widgets/buttons/VeskButton.h"

#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

class BrokenStreams : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.startJourney({.size = StartedProgram::kSmallWindow, .homeOnly = true, .stack = true}));
    }
    // The daemon ends every stream of the method with an error and refuses new ones.
    void breakStreams(const char *method) {
        program.daemon().post(
            QStringLiteral("/faults"),
            Json{{"method", method}, {"error", {{"code", "unavailable"}, {"message", "restarting"}}}});
        program.daemon().post(
            QStringLiteral("/streams/end"),
            Json{{"method", method}, {"error", {{"code", "unavailable"}, {"message", "going away"}}}});
    }
    void lift() { program.daemon().control("DELETE", QStringLiteral("/faults")); }
    // A shown text that holds the words.
    QString shownWith(const QString &words) const {
        for (const QString &t : program.shownTexts())
            if (t.contains(words)) return t;
        return {};
    }

    StartedProgram program;
};

TEST_F(BrokenStreams, TheBmmPageSaysItsUpdatesStoppedUntilTheyResume) {
    program.clickTab(QStringLiteral("BMM"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("bmmMoreActions")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Not bidding")));
    EXPECT_FALSE(program.showsText(BMMViewModel::kStreamBrokenText));

    const QString watch = QStringLiteral("bmm.v1.BMMService/Watch");
    const std::size_t opened = program.daemon().callCount({watch});
    breakStreams("bmm.v1.BMMService/Watch");
    ASSERT_TRUE(program.waitForText(BMMViewModel::kStreamBrokenText));
    EXPECT_TRUE(program.showsText(QStringLiteral("Not bidding"))) << "the last figures stay";
    // A stream's refusal is not in the call log: the second reconnect is made
    // only once the first one's refusal is in.
    EXPECT_TRUE(program.clock().skipUntil([&] { return program.daemon().callCount({watch}) >= opened + 2; }, 60'000));
    runQueuedEvents();
    EXPECT_TRUE(program.showsText(BMMViewModel::kStreamBrokenText)) << "the refused reconnects leave it";

    lift();
    EXPECT_TRUE(program.waitFor([&] { return !program.showsText(BMMViewModel::kStreamBrokenText); }, 20000));
}

TEST_F(BrokenStreams, TheProcessOutputNamesABrokenLogStreamUntilItIsBack) {
    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    // The node's card: its Process Output holds the lines streamed from the daemon.
    VeskButton *logs = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        DaemonConnectionCard *card = program.daemonCard(QStringLiteral("Ridovuvi"));
        if (auto *b = card ? card->findChild<VeskButton *>(QStringLiteral("daemonCardLogs")) : nullptr)
            if (b->isVisible() && !b->isDisabled()) logs = b;
        return logs != nullptr;
    })) << "the node's card offers no logs";
    program.click(logs);
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("LogRoute")}));
    program.clickPageTab(QStringLiteral("Process Output"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("processLogsTab")));
    const QString words = QStringLiteral("log stream for");
    EXPECT_TRUE(shownWith(words).isEmpty());

    breakStreams("orchestrator.v1.OrchestratorService/StreamLogs");
    ASSERT_TRUE(program.waitFor([&] { return !shownWith(words).isEmpty(); }))
        << program.shownTexts().join(QStringLiteral(" | ")).left(2000).toStdString();
    EXPECT_TRUE(shownWith(words).endsWith(QStringLiteral("broke. Reconnecting; new lines show once it is back.")))
        << shownWith(words).toStdString();
    // The reopen 5 s later is refused.
    const QString logStreams = QStringLiteral("orchestrator.v1.OrchestratorService/StreamLogs");
    const std::size_t opened = program.daemon().callCount({logStreams});
    program.clock().skip(BinaryLogStream::kReopenDelayMs + BinaryLogStream::kSettleMs);
    EXPECT_TRUE(program.waitFor([&] { return program.daemon().callCount({logStreams}) > opened; }));
    runQueuedEvents();
    EXPECT_FALSE(shownWith(words).isEmpty());

    lift();
    EXPECT_TRUE(program.clock().skipUntil([&] { return shownWith(words).isEmpty(); },
                                          2 * (BinaryLogStream::kReopenDelayMs + BinaryLogStream::kSettleMs)));
}

} // namespace
