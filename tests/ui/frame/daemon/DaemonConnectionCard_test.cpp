// The daemon status card and its parts: the status line and the colour of
// the connection picture for each state, the sync and download progress,
// the folding status block and the start/stop button.
#include "core/config/KnownBinaries.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/downloads/DownloadProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/FakeRPCConnection.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/DaemonStatusBlock.h"
#include "ui/frame/daemon/DownloadStatusRow.h"
#include "ui/frame/daemon/MainchainSyncStatus.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orchestrator::v1;
namespace R = DaemonCardRules;

namespace {
// Tests the daemon card on two levels. The first two tests call the rule functions directly on
// hand-built values, without the fixture; the others build real widgets in a fixture that fills
// the service locator with the providers. In the card tests, state comes in through a fake
// connection, the options or setters, the binary's start-up log or a download frame, and is read
// back from the card's texts, colours and sizes. Changes that arrive through the event loop are
// polled for instead of being asserted at once.
const QColor kGreen = QColor::fromRgba(0xFF2AB517);

TEST(DaemonCardRulesTest, TheStatusLineAndTheColourOfEachState) {
    const VeskThemeData &look = VeskTheme::application().data();
    const VeskColor &c = look.colors();
    struct Case {
        const char *name;
        DaemonSnapshot d;
        std::optional<QString> info;
        bool remote;
        std::optional<QString> lastLog;
        QString text;
        QColor colour;
    };
    DaemonSnapshot connected;
    connected.connected = true;
    DaemonSnapshot remoteDown;
    remoteDown.connectionError = QStringLiteral("connection refused");
    DaemonSnapshot starting;
    starting.initializingBinary = true;
    // A default snapshot has no connection, no error and no start under way, which is the plain
    // "Not connected" state.
    DaemonSnapshot down;
    DaemonSnapshot leaky;
    // This holds both terminal colour codes and a password: its row expects the codes to be gone
    // and the value after "rpcpassword=" to be replaced.
    leaky.startupError = QStringLiteral("\x1b[31mbad config: rpcpassword=hunter2\x1b[0m");
    // The rows also fix which source wins. A message given from outside turns even a connected
    // daemon from green to the info colour. The same remoteDown snapshot is used twice, so only
    // the remote flag can account for its two colours.
    const Case cases[] = {
        {"connected, nothing to say", connected, {}, false, {}, "", kGreen},
        {"connected with a message",
         connected,
         QStringLiteral("Waiting for mainchain to finish initializing"),
         false,
         {},
         "Waiting for mainchain to finish initializing",
         c.info},
        {"a remote daemon's error is information", remoteDown, {}, true, {}, "connection refused", c.info},
        {"a local daemon's error is an error", remoteDown, {}, false, {}, "connection refused", c.error},
        {"starting, with its last start-up line",
         starting,
         {},
         false,
         QStringLiteral("Loading block index"),
         "Loading block index",
         c.orangeBackground},
        {"starting, no line yet", starting, {}, false, {}, "Initializing...", c.orangeBackground},
        {"down", down, {}, false, {}, "Not connected", c.orangeBackground},
        {"a secret in a daemon's words",
         leaky,
         {},
         false,
         {},
         "bad config: rpcpassword=[redacted]",
         c.orangeBackground},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(R::statusText(k.d, k.info, k.remote, k.lastLog), k.text);
        // The fourth argument says whether a download is running. It stays false for the whole
        // table; the check after the loop sets it and sees the green of a connected daemon give
        // way to orange.
        EXPECT_EQ(R::iconColor(k.d, k.info, k.remote, false, look), k.colour);
    }
    EXPECT_EQ(R::iconColor(connected, {}, false, true, look), c.orangeBackground) << "connected and downloading";
}

TEST(DaemonCardRulesTest, MainchainPercentagesAndCounts) {
    struct Case {
        double blocks, headers;
        QString percent;
        double fraction;
    };
    // Percentages are cut, not rounded: 9999 of 10000 is 99.99 % and shows as 99.9%, so 100.0%
    // appears only once the goal is reached. With no headers, 0/0 must give 0 and not a NaN, and
    // 1200 of 1000 is held at a fraction of 1.
    const Case cases[] = {{999, 1000, "99.9%", 0.999},
                          {1000, 1000, "100.0%", 1},
                          {0, 0, "0.0%", 0},
                          {9999, 10000, "99.9%", 0.9999},
                          {1200, 1000, "100.0%", 1}};
    for (const Case &k : cases) {
        SyncInfo info;
        info.blocks = k.blocks;
        info.headers = k.headers;
        info.mainchainSyncPhase = MAINCHAIN_SYNC_PHASE_HEADERS;
        EXPECT_EQ(MainchainSyncStatus::percentText(info), k.percent) << k.blocks << "/" << k.headers;
        EXPECT_DOUBLE_EQ(MainchainSyncStatus::fraction(info), k.fraction);
    }
    SyncInfo info;
    info.blocks = 1234;
    info.headers = 5678;
    info.mainchainSyncPhase = MAINCHAIN_SYNC_PHASE_STATE;
    // Both counts are grouped in thousands, which is why they have four digits here.
    EXPECT_EQ(MainchainSyncStatus::countsText(info), "1,234 / 5,678 blocks");
    EXPECT_EQ(MainchainSyncStatus::label(MAINCHAIN_SYNC_PHASE_WRITING), "Writing mainchain headers");
}

class DaemonCardTest : public ::testing::Test {
protected:
    // The locator is emptied before anything is registered, so a test cannot find a provider left
    // by an earlier one. The core object is kept as well as handed to the provider, which lets
    // tests change the same binary the card looks up.
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
        auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        core = std::make_shared<BitcoinCore>();
        provider = std::make_shared<BinaryProvider>(instance.dataDir(), QList<BinaryPtr>{core},
                                                    std::make_shared<ProcessManager>(instance.dataDir(), pids));
        locator().registerSingleton(provider);
        locator().registerSingleton(std::make_shared<LogProvider>());
        window = keyboardWindow(700, 400);
    }
    // The window goes first because it owns the card: the card is destroyed while the provider and
    // the locator's entries still exist. Only then is the provider disposed and the locator
    // emptied.
    void TearDown() override {
        window.reset();
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // Adding the card to the layout makes it a child of the window, which then owns it. Events are
    // processed once so that sizes are settled before a test measures them. Call it once per test,
    // since a widget takes only one layout.
    DaemonConnectionCard *put(DaemonConnectionCard *card) {
        (new QVBoxLayout(window.get()))->addWidget(card);
        QCoreApplication::processEvents();
        return card;
    }

    // Declared first and so destroyed last: the directory outlives the provider whose paths lie in
    // it.
    TempInstance instance;
    BinaryPtr core;
    std::shared_ptr<BinaryProvider> provider;
    std::unique_ptr<QWidget> window;
};

TEST_F(DaemonCardTest, TwoSyncRowsWidenTheProgressAreaAndAMessageChangesTheColour) {
    auto connection = std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND);
    ConnectionState up;
    up.connected = true;
    connection->setState(up);
    SyncInfo info;
    info.blocks = 900;
    info.headers = 1000;
    info.verifiedBlocks = 500;
    info.verifiedGoal = 1000;
    auto *card = put(new DaemonConnectionCard(connection, {.syncInfo = info}));
    EXPECT_EQ(card->title()->text(), core->name() + " daemon");
    EXPECT_EQ(card->iconColor(), kGreen);
    EXPECT_EQ(card->statusBlock()->text(), "");
    // Two rows appear because verification has begun; with verifiedBlocks at 0, further down, the
    // card falls back to one.
    EXPECT_EQ(R::rowsFor(info), (QList<SyncRow>{{"Blocks", 900, 1000}, {"Verified", 500, 1000}}));
    EXPECT_EQ(card->progressArea()->width(), 414);
    // Two rows of progress plus one gap of 12 between them.
    EXPECT_EQ(card->progressArea()->height(), 2 * R::progressRowHeight(card) + 12);
    EXPECT_EQ(card->progressArea()->findChildren<ProgressBar *>().size(), 2);
    EXPECT_EQ(card->settingsButton() != nullptr, true) << "a per-daemon connection has its settings";
    EXPECT_EQ(card->startStop(), nullptr) << "no start/stop without both actions";
    EXPECT_TRUE(card->viewLogsButton()->isDisabled()) << "no logs yet";

    card->setInfoMessage(QStringLiteral("Waiting for mainchain to finish initializing"));
    EXPECT_EQ(card->iconColor(), VeskTheme::of(card).colors().info);
    EXPECT_EQ(card->statusBlock()->text(), "Waiting for mainchain to finish initializing");

    // The setter is given a changed copy, and the area must shrink again from 414 to 350 and to
    // the height of a single row.
    info.verifiedBlocks = 0;
    card->setSyncInfo(info);
    EXPECT_EQ(card->progressArea()->width(), 350);
    EXPECT_EQ(card->progressArea()->height(), R::progressBlockHeight(card, 1));
}

TEST_F(DaemonCardTest, AnInitializingDaemonShowsItsLastStartupLineAndABusyStartThatStopsUnderThePointer) {
    auto connection = std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND);
    ConnectionState starting;
    starting.initializingBinary = true;
    connection->setState(starting);
    // The line goes to the binary, not the connection. Only its ending is compared below, so the
    // test does not depend on how the leading timestamp is shown.
    core->addStartupLog(QStringLiteral("2026-12-15T01:00:00Z Loading block index…"));
    int stops = 0;
    // Both actions must be given, or the card makes no start/stop button at all.
    DaemonConnectionCard::Options o;
    o.onStart = []() -> QCoro::Task<void> { co_return; };
    o.onStop = [&stops]() -> QCoro::Task<void> {
        ++stops;
        co_return;
    };
    auto *card = put(new DaemonConnectionCard(connection, o));
    EXPECT_TRUE(card->statusBlock()->text().endsWith("Loading block index…"))
        << card->statusBlock()->text().toStdString();
    StartStopButton *button = card->startStop();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->button()->label(), "Start");
    EXPECT_TRUE(button->button()->isLoading());
    QTest::mouseMove(button->button());
    // Hovering swaps the busy "Start" for a "Stop" that can be clicked. The assert ends the test
    // if the swap never comes, so the click below cannot land on the wrong label.
    ASSERT_TRUE(pollUntil([&] { return button->button()->label() == "Stop"; }));
    EXPECT_FALSE(button->button()->isLoading());
    button->button()->click();
    ASSERT_TRUE(pollUntil([&] { return stops == 1; }));
}

TEST_F(DaemonCardTest, AStatusOfFiveLinesFoldsToThreeWithShowMore) {
    DaemonStatusBlock block;
    block.resize(500, 200);
    // The block must be shown, because isVisible() is false for any child of a hidden widget.
    block.show();
    block.setText("one\ntwo\nthree\nfour\nfive");
    EXPECT_TRUE(block.isLong());
    EXPECT_TRUE(block.toggle()->isVisible());
    EXPECT_EQ(block.toggle()->label(), "Show more");
    // Folding limits only the height, to three rows; the tooltip keeps all five lines.
    EXPECT_EQ(block.textView()->height(), 3 * R::daemonStatusRowHeight(&block));
    EXPECT_EQ(block.toolTip(), "one\ntwo\nthree\nfour\nfive");
    block.toggle()->click();
    EXPECT_TRUE(block.isExpanded());
    EXPECT_EQ(block.toggle()->label(), "Show less");
    // Text of spaces alone counts as empty, so the toggle and the tooltip go even though the block
    // was expanded just before.
    block.setText("   ");
    EXPECT_FALSE(block.toggle()->isVisible());
    EXPECT_EQ(block.toolTip(), "");
}

TEST_F(DaemonCardTest, ADownloadOfUnknownSizeShowsWhatCameSoFar) {
    auto downloads = std::make_shared<DownloadProvider>();
    // Registered before the card is built, as the fixture provides no download provider.
    locator().registerSingleton(downloads);
    auto *card = put(new DaemonConnectionCard(std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND), {}));
    WatchDownloadStatusResponse frame;
    DownloadStatus *d = frame.add_downloads();
    d->set_binary(BINARY_TYPE_BITCOIND);
    d->set_mb_downloaded(12);
    // A total of 0 stands for an unknown size: the bar's goal is then 0 and the tooltip tells the
    // amount alone.
    d->set_mb_total(0);
    // The frame is handed straight to the provider, so no stream is needed; the row follows
    // through the event loop and is polled for.
    downloads->applyWatchFrame(frame);
    ASSERT_TRUE(pollUntil([&] { return card->progressArea()->findChild<DownloadStatusRow *>() != nullptr; }));
    auto *row = card->progressArea()->findChild<DownloadStatusRow *>();
    EXPECT_TRUE(row->toolTip().endsWith(" so far (size unknown)")) << row->toolTip().toStdString();
    EXPECT_TRUE(row->toolTip().startsWith("Downloading " + core->name()));
    EXPECT_EQ(row->findChild<ProgressBar *>()->goal(), 0);
    EXPECT_EQ(card->iconColor(), VeskTheme::of(card).colors().orangeBackground);
}
} // namespace
