// The BMM page driven as a person would against the stand-in: auto-bidding
// and the maximum bid, the manual bid, failures in the head, blocked bidding,
// the bids of the next block and of past rounds, the layouts and the picker.
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "tests/ui/pages/bmm/BmmPageFixture.h"

#include "core/formats/ExplorerLinks.h"
#include "core/models/LookEnums.h"
#include "core/providers/chain/FundingWalletBalances.h"
#include "ui/frame/wallet/WalletPicker.h"
#include "ui/pages/bmm/BmmBidsTableModel.h"
#include "ui/pages/bmm/BmmCurrentSlot.h"
#include "ui/pages/bmm/HistoricBidsTableModel.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kThin = QStringLiteral("\u2009");

bool isShown(QWidget *w) { return w && w->isVisibleTo(w->window()); }

BmmBidsTableModel *nextModel(BmmPage *p) { return static_cast<BmmBidsTableModel *>(p->nextBids()->model()); }
HistoricBidsTableModel *historyModel(BmmPage *p) {
    return static_cast<HistoricBidsTableModel *>(p->historicBids()->model());
}

TEST_F(BmmPageTest, AutoBiddingStartsBidsEachBlockFollowsTheMaxBidAndStops) {
    open();
    auto *button = controls()->startStop();
    EXPECT_EQ(button->label(), "Start auto-bidding");
    EXPECT_FALSE(button->isDisabled());
    ASSERT_TRUE(pollUntil([&] { return controls()->minBid()->text() == "0.00000282"; })) << "fee rate 1.5";
    EXPECT_EQ(controls()->maxBid()->text(), "0.00020000");
    EXPECT_EQ(page->currentSlot()->status().text, "Not bidding");
    EXPECT_EQ(page->currentSlot()->hint()->text(), "Press Start auto-bidding to bid for the next block");
    clearCalls();
    button->click();
    ASSERT_TRUE(pollUntil([&] { return button->label() == "Stop auto-bidding"; }));
    ASSERT_EQ(callCount("Start"), 1);
    EXPECT_EQ(lastPayload("Start", "sidechain"), "BINARY_TYPE_RIDOVUVI");
    EXPECT_EQ(lastPayload("Start", "maxBidSats"), "20000");
    EXPECT_EQ(lastPayload("Start", "walletId"), wallet.toStdString());
    EXPECT_FALSE(button->isLoading());

    mine();
    ASSERT_TRUE(pollUntil([&] { return page->currentSlot()->status().text == "Bid placed"; }));
    EXPECT_EQ(page->currentSlot()->status().tone, VeskStatusTone::warning);
    EXPECT_EQ(page->currentSlot()->yourBid()->text(), "1" + kThin + "000 sats");
    EXPECT_EQ(page->currentSlot()->blockWorth()->text(), "1" + kThin + "000 sats");
    EXPECT_TRUE(page->currentSlot()->hint()->text().startsWith("Waiting for a miner to commit to h*"));

    mine();
    ASSERT_TRUE(pollUntil([&] { return historyModel(page)->rowCount() == 1; }));
    EXPECT_EQ(historyModel(page)->rows()[0].state, "Connected");
    const auto cells = historyModel(page)->cells(0, false);
    EXPECT_EQ(cells[3].value, "+0");
    EXPECT_EQ(cells[3].textColor, HistoricBidsTableModel::profitGreen());

    // Typing while it runs: every intermediate "0…" is refused under the field, the last value goes out once.
    clearCalls();
    typeInto(controls()->maxBid(), "0.0003");
    EXPECT_FALSE(controls()->maxBid()->errorLine() && isShown(controls()->maxBid()->errorLine()));
    advance(*clock, 500);
    EXPECT_EQ(callCount("Start"), 0);
    advance(*clock, 200);
    ASSERT_TRUE(pollUntil([&] { return callCount("Start") == 1; }));
    EXPECT_EQ(lastPayload("Start", "maxBidSats"), "30000");

    // Below the min bid shown beside it, a max bid would place bids of less.
    const struct {
        const char *bad;
        const char *error;
    } refused[] = {{"0", "Max bid must be above 0"},
                   {"-1", "Max bid must be above 0"},
                   {"0.000001", "Max bid must be at least the min bid, 0.00000282 BTC"}};
    for (const auto &[bad, error] : refused) {
        clearCalls();
        typeInto(controls()->maxBid(), QString::fromLatin1(bad));
        ASSERT_TRUE(controls()->maxBid()->errorLine());
        EXPECT_TRUE(isShown(controls()->maxBid()->errorLine())) << bad;
        EXPECT_EQ(controls()->maxBid()->errorLine()->text(), QString::fromLatin1(error)) << bad;
        advance(*clock, 800);
        settle(100);
        EXPECT_EQ(callCount("Start"), 0) << bad;
        EXPECT_EQ(controls()->maxBid()->text(), QString::fromLatin1(bad)) << "the typed value stays until corrected";
    }
    typeInto(controls()->maxBid(), "0.0004");
    EXPECT_FALSE(isShown(controls()->maxBid()->errorLine()));

    clearCalls();
    button->click();
    ASSERT_TRUE(pollUntil([&] { return button->label() == "Start auto-bidding"; }));
    EXPECT_EQ(callCount("Stop"), 1);
}

TEST_F(BmmPageTest, TheManualBidIsPrefilledWarnsOfTheWorthAndStaysOpenOnABadAmount) {
    daemon.post("/state/bmm/other-bid", {{"sats", 100}}); // a round under way
    open();
    nextFrame();
    clearCalls();
    VeskDialogRoute *d = openManualBid();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title(), "Manual bid");
    auto *field = d->findChild<VeskTextField *>("manualBidField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "282");
    auto *worth = d->findChild<VeskTextView *>("manualBidWorth");
    ASSERT_TRUE(worth);
    EXPECT_EQ(worth->text(), "This block is worth 1000 sats. A bid above that loses money.");
    auto *place = d->findChild<VeskDialogActionButton *>();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->label(), "Place bid");
    for (const char *bad : {"0", "abc"}) {
        typeInto(field, QString::fromLatin1(bad));
        place->click();
        settle(50);
        EXPECT_FALSE(d->isClosed()) << bad;
        EXPECT_TRUE(isShown(d->findChild<VeskTextView *>("manualBidError"))) << bad;
    }
    EXPECT_EQ(callCount("CreateBid"), 0);
    typeInto(field, "282");
    place->click();
    ASSERT_TRUE(pollUntil([&] { return callCount("CreateBid") == 1; }));
    EXPECT_EQ(lastPayload("CreateBid", "bidSats"), "282");
    EXPECT_EQ(lastPayload("CreateBid", "walletId"), wallet.toStdString());
}

// No bid goes out under the min bid without a word: a manual bid under it
// keeps its dialog open with the min bid named, and a max bid under it, typed
// or overtaken by a rising min bid (a busier next block), is refused under its
// field, and Start with it.
TEST_F(BmmPageTest, ABidUnderTheMinBidIsRefusedWithTheMinBidNamed) {
    open();
    ASSERT_TRUE(pollUntil([&] { return controls()->minBid()->text() == "0.00000282"; }));
    nextFrame();
    clearCalls();
    VeskDialogRoute *d = openManualBid();
    ASSERT_TRUE(d);
    auto *field = d->findChild<VeskTextField *>("manualBidField");
    ASSERT_TRUE(field);
    typeInto(field, "100");
    d->findChild<VeskDialogActionButton *>()->click();
    settle(50);
    EXPECT_FALSE(d->isClosed());
    auto *error = d->findChild<VeskTextView *>("manualBidError");
    EXPECT_TRUE(isShown(error));
    EXPECT_EQ(error->text(), "A bid must be at least the min bid, 282 sats");
    // The error goes once its cause is mended, not before, without another press.
    typeInto(field, "150");
    EXPECT_TRUE(isShown(error)) << "still under the min bid";
    typeInto(field, "300");
    EXPECT_FALSE(isShown(error));
    EXPECT_EQ(callCount("CreateBid"), 0);
    d->close();

    // Refused as typed, the field keeps what was typed: Start would bid the
    // max from before, which the field no longer shows.
    typeInto(controls()->maxBid(), "0.000001");
    ASSERT_TRUE(isShown(controls()->maxBid()->errorLine()));
    controls()->startStop()->click();
    ASSERT_TRUE(pollUntil([&] { return !controls()->startStop()->isLoading(); }));
    settle(50);
    EXPECT_EQ(callCount("Start"), 0) << "started with a max the field does not show";

    typeInto(controls()->maxBid(), "0.000003");
    EXPECT_FALSE(isShown(controls()->maxBid()->errorLine())) << "300 sats is above the min bid of 282";
    daemon.post("/state/bmm/fee-rate", {{"rate", 2.5}});
    ASSERT_TRUE(pollUntil([&] { return controls()->minBid()->text() == "0.00000470"; }));
    ASSERT_TRUE(pollUntil([&] { return isShown(controls()->maxBid()->errorLine()); }));
    EXPECT_EQ(controls()->maxBid()->errorLine()->text(), "Max bid must be at least the min bid, 0.00000470 BTC");
    controls()->startStop()->click();
    ASSERT_TRUE(pollUntil([&] { return !controls()->startStop()->isLoading(); }));
    settle(50);
    EXPECT_EQ(callCount("Start"), 0);
    EXPECT_EQ(controls()->startStop()->label(), "Start auto-bidding");

    typeInto(controls()->maxBid(), "0.000005");
    EXPECT_FALSE(isShown(controls()->maxBid()->errorLine()));
    controls()->startStop()->click();
    ASSERT_TRUE(pollUntil([&] { return callCount("Start") == 1; }));
    EXPECT_EQ(lastPayload("Start", "maxBidSats"), "500");
}

TEST_F(BmmPageTest, FailuresShowInTheHeadAndALowBalanceWarns) {
    open();
    daemon.post(
        "/faults",
        {{"method", "Start"}, {"error", {{"code", "failed_precondition"}, {"message", "no coins"}}}, {"times", 1}});
    // The next stream frame clears the failure; under load it could come
    // before the page has drawn it. Held back until the page shows it.
    daemon.post("/streams/silence", {{"method", "bmm.v1.BMMService/Watch"}, {"on", true}});
    // A frame sent just before the silence may still be on its way: it lands first.
    settle(300);
    controls()->startStop()->click();
    ASSERT_TRUE(pollUntil([&] { return isShown(page->errorLine()) && !page->errorLine()->text().isEmpty(); }, 20000))
        << "Start asked " << callCount("Start")
        << " times; the provider's error: " << bmm->error().value_or("none").toStdString() << "; the button disabled "
        << controls()->startStop()->isDisabled() << ", loading " << controls()->startStop()->isLoading();
    EXPECT_TRUE(page->errorLine()->text().contains("no coins")) << page->errorLine()->text().toStdString();
    daemon.post("/streams/silence", {{"method", "bmm.v1.BMMService/Watch"}, {"on", false}});
    ASSERT_TRUE(pollUntil([&] { return !isShown(page->errorLine()); }, 20000)) << "the next frame clears it";
    ASSERT_TRUE(pollUntil([&] { return !controls()->startStop()->isLoading(); }));
    EXPECT_EQ(controls()->startStop()->label(), "Start auto-bidding");

    awaitTask(page->model().bidManually(400));
    daemon.post("/state/bmm/fail-last", {{"error", "fee too low"}});
    ASSERT_TRUE(pollUntil([&] { return page->errorLine()->text() == "fee too low"; }));
    EXPECT_TRUE(isShown(page->errorLine()));

    EXPECT_FALSE(isShown(controls()->fundingWarning()));
    daemon.post("/state/wallets/balance", {{"walletId", wallet.toStdString()}, {"confirmed", 10'000}});
    bmm->setFundingWalletId(wallet);
    ASSERT_TRUE(pollUntil([&] { return isShown(controls()->fundingWarning()); }));
    EXPECT_EQ(controls()->fundingWarning()->text(),
              "The wallet holds 0.00010000 BTC, under the max bid of 0.00020000 BTC");
}

TEST_F(BmmPageTest, ASyncingEnforcerBlocksStartingAndManualBidsButNeverStopping) {
    open();
    daemon.post("/state/sync/pin", {{"chain", "enforcer"}, {"fields", {{"blocks", 500}, {"headers", 800}}}});
    refreshSync();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->currentSlot()->hint()->text(), QStringLiteral("Enforcer is syncing \u2014 500 of 800 blocks"));
    EXPECT_TRUE(controls()->startStop()->isDisabled());
    controls()->moreActions()->open();
    ASSERT_TRUE(menuItem("Bid manually"));
    EXPECT_FALSE(menuItem("Bid manually")->isEnabledEntry());
    menuItem("Bid manually")->select();
    settle(50);
    EXPECT_FALSE(dialog());

    daemon.post("/state/sync/unpin", {{"chain", "enforcer"}});
    refreshSync();
    awaitTask(page->model().startBidding());
    ASSERT_TRUE(pollUntil([&] { return controls()->startStop()->label() == "Stop auto-bidding"; }));
    daemon.post("/state/sync/pin", {{"chain", "enforcer"}, {"fields", {{"blocks", 500}, {"headers", 800}}}});
    refreshSync();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controls()->startStop()->isDisabled()) << "a running bidder can always be stopped";
}

TEST_F(BmmPageTest, LightModeShowsItsNoteAndWaitsForTheWalletChainSource) {
    daemon.post("/state/wallets/node-mode", {{"mode", 2}});
    auto nodeMode = std::make_shared<NodeModeProvider>();
    locator().registerSingleton<NodeModeProvider>(nodeMode);
    awaitTask(nodeMode->load());
    open();
    EXPECT_TRUE(isShown(controls()->lightNote()));
    // Its line is wider than the controls' row: it wraps under the row, and
    // the texts keep their place and their line beside the controls.
    runQueuedEvents();
    VeskTextView *note = controls()->lightNote();
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_GT(controls()->mapTo(page, QPoint(0, 0)).x(),
              page->subtitle()->mapTo(page, QPoint(0, 0)).x() + page->subtitle()->width());
    EXPECT_EQ(page->subtitle()->layoutLines(page->subtitle()->width()).size(), 1);
    EXPECT_EQ(page->currentSlot()->hint()->text(), "Waiting for the wallet chain source");
    EXPECT_TRUE(controls()->startStop()->isDisabled());
    daemon.post("/state/sync/pin", {{"chain", "chainSource"}, {"fields", {{"blocks", 1}, {"headers", 1}}}});
    refreshSync();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controls()->startStop()->isDisabled());
}

TEST_F(BmmPageTest, BidsOnTheNextBlockAreListedHighestFirstWithTheirStatusesAndExplorerLinks) {
    open();
    awaitTask(page->model().bidManually(500));
    daemon.post("/state/bmm/other-bid", {{"sats", 700}});
    daemon.post("/state/bmm/other-bid", {{"sats", 300}});
    ASSERT_TRUE(pollUntil([&] { return nextModel(page)->rowCount() == 3; }));
    const auto &rows = nextModel(page)->rows();
    EXPECT_EQ(rows[0].bid.bid_sats(), 700);
    EXPECT_EQ(rows[0].status.text, "Leading");
    EXPECT_EQ(rows[1].bid.bid_sats(), 500);
    EXPECT_TRUE(rows[1].bid.is_ours());
    EXPECT_EQ(rows[1].status.text, "Outbid");
    EXPECT_EQ(rows[2].bid.bid_sats(), 300);
    EXPECT_EQ(nextModel(page)->cells(1, false)[1].value, "You");

    const QString txid = nextModel(page)->rowId(0);
    auto items = nextModel(page)->contextMenuItems(txid);
    ASSERT_EQ(items.size(), 1);
    static_cast<VeskMenuItem *>(items[0])->select();
    ASSERT_TRUE(pollUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.last(), "xdg-open " + mempoolTxUrl(txid, orchestrator::v1::BITCOIN_NETWORK_SIGNET));
    qDeleteAll(items);

    daemon.post("/state/bmm/replace-last");
    ASSERT_TRUE(pollUntil([&] { return nextModel(page)->rows()[1].status.text.startsWith("Replaced by "); }));
    EXPECT_EQ(nextModel(page)->rows()[1].status.tone, VeskStatusTone::warning);
    items = nextModel(page)->contextMenuItems(nextModel(page)->rowId(1));
    EXPECT_EQ(items.size(), 2) << "and the replacement";
    qDeleteAll(items);

    daemon.post("/state/bmm/other-bid", {{"sats", 100}, {"emptyTxid", true}});
    ASSERT_TRUE(pollUntil([&] { return nextModel(page)->rowCount() == 4; }));
    EXPECT_EQ(nextModel(page)->rowId(3), "bid-3");
    EXPECT_EQ(nextModel(page)->rowHasMenu("bid-3"), false);
    EXPECT_TRUE(nextModel(page)->contextMenuItems("bid-3").isEmpty());
}

TEST_F(BmmPageTest, PastRoundsOpenTheirBidsAndTheHistoryClears) {
    open();
    awaitTask(page->model().bidManually(500));
    daemon.post("/state/bmm/other-bid", {{"sats", 900}});
    daemon.post("/state/bmm/end-round", {{"result", "lost"}});
    ASSERT_TRUE(pollUntil([&] { return historyModel(page)->rowCount() == 1; }));
    EXPECT_EQ(historyModel(page)->rows()[0].state, "Not included");
    EXPECT_TRUE(isShown(page->historyMenu()));
    const QString round = historyModel(page)->rowId(0);
    page->historicBids()->resize(900, 300);
    QCoreApplication::processEvents();
    const QPoint row = page->historicBids()->rowRect(0).center().toPoint();
    clearCalls();
    QTest::mouseDClick(page->historicBids()->viewport(), Qt::LeftButton, {}, row);
    ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(lastPayload("GetRoundBids", "prevMainHash"), round.toStdString());
    const int height = daemon.get("/state")["sync"]["tip"].get<int>();
    EXPECT_EQ(dialog()->title(), QStringLiteral("Bids for mainchain block %1").arg(height));
    auto *table = dialog()->findChild<VeskTable *>("allBidsTable");
    ASSERT_TRUE(table);
    auto *bids = static_cast<BmmBidsTableModel *>(table->model());
    ASSERT_EQ(bids->rowCount(), 2);
    EXPECT_EQ(bids->rows()[0].status.text, "Won");
    EXPECT_EQ(bids->rows()[1].status.text, "Lost");
    EXPECT_EQ(table->height(), 2 * 40 + 42);
    dialog()->close();

    clearCalls();
    page->historyMenu()->open();
    ASSERT_TRUE(menuItem("Clear history"));
    menuItem("Clear history")->select();
    ASSERT_TRUE(pollUntil([&] { return historyModel(page)->rowCount() == 0; }));
    EXPECT_EQ(callCount("ClearHistory"), 1);
    EXPECT_FALSE(isShown(page->historyMenu()));
}

TEST_F(BmmPageTest, BelowTheTallLayoutThePageScrollsAndTablesFitTheirRows) {
    open(1280, 500);
    EXPECT_FALSE(page->tallLayout());
    EXPECT_EQ(page->nextBids()->height(), 100);
    for (int sats : {100, 200, 300}) daemon.post("/state/bmm/other-bid", {{"sats", sats}});
    ASSERT_TRUE(pollUntil([&] { return nextModel(page)->rowCount() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->nextBids()->height(), 162);
    EXPECT_EQ(page->scroll()->objectName(), "bmm-page-scroll");
    window->resize(1280, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->tallLayout());
}

// However the daemon's Watch stream breaks, the head says so at once, in
// words, beside the figures it still shows (which may be old), and keeps
// saying it while the reconnects fail; the first frame of a new stream clears it.
TEST_F(BmmPageTest, ABrokenStreamIsShownInTheHeadUntilFramesComeAgain) {
    const QString watch = QStringLiteral("bmm.v1.BMMService/Watch");
    struct Break {
        const char *how;
        std::function<void(StandinDaemon &)> cut;
        // Lifts what keeps the new streams from delivering.
        std::function<void(StandinDaemon &)> lift;
        qint64 noticeWithinMs;
    };
    const auto failNew = [watch](StandinDaemon &d) {
        d.post("/faults", {{"method", watch.toStdString()},
                           {"error", {{"code", "unavailable"}, {"message", "the bidder is restarting"}}}});
    };
    const auto clearFaults = [](StandinDaemon &d) { d.control("DELETE", "/faults"); };
    const std::vector<Break> breaks = {
        {"ended with an error, new streams refused",
         [&](StandinDaemon &d) {
             failNew(d);
             d.post("/streams/end",
                    {{"method", watch.toStdString()}, {"error", {{"code", "unavailable"}, {"message", "going away"}}}});
         },
         clearFaults, 0},
        {"cut mid-answer",
         [&](StandinDaemon &d) {
             d.post("/faults/cut", {{"method", watch.toStdString()}, {"afterBytes", 3}, {"times", 100}});
             d.post("/streams/end", {{"method", watch.toStdString()}});
         },
         clearFaults, 0},
        {"reset",
         [&](StandinDaemon &d) {
             failNew(d);
             d.post("/streams/reset", {{"method", watch.toStdString()}});
         },
         clearFaults, 0},
        {"gone silent",
         [&](StandinDaemon &d) {
             d.post("/streams/silence", {{"method", watch.toStdString()}, {"on", true}});
         },
         [&](StandinDaemon &d) {
             d.post("/streams/silence", {{"method", watch.toStdString()}, {"on", false}});
         },
         16'000},
    };
    open();
    daemon.post("/state/bmm/other-bid", {{"sats", 700}});
    ASSERT_TRUE(pollUntil([&] { return nextModel(page)->rowCount() == 1; }));
    EXPECT_FALSE(isShown(page->streamNotice()));
    for (const Break &b : breaks) {
        SCOPED_TRACE(b.how);
        b.cut(daemon);
        advance(*clock, b.noticeWithinMs);
        ASSERT_TRUE(pollUntil([&] { return isShown(page->streamNotice()); }));
        EXPECT_EQ(page->streamNotice()->text(), BMMViewModel::kStreamBrokenText);
        EXPECT_EQ(nextModel(page)->rowCount(), 1) << "the last figures stay";
        // The reconnects fail meanwhile; the notice stays.
        advance(*clock, 3000);
        EXPECT_TRUE(isShown(page->streamNotice()));
        b.lift(daemon);
        for (int i = 0; i < 40 && isShown(page->streamNotice()); ++i) advance(*clock, 1000);
        EXPECT_FALSE(isShown(page->streamNotice())) << "a new stream's frames clear it";
        EXPECT_EQ(nextModel(page)->rowCount(), 1);
    }
}

// A refused max bid shows its error under the field and moves no control:
// the wallet, both bids and the buttons keep one bottom line.
TEST_F(BmmPageTest, TheMaxBidErrorHangsBelowItsFieldAndTheControlsStayInLine) {
    open();
    ASSERT_TRUE(pollUntil([&] { return controls()->minBid()->text() == "0.00000282"; }));
    auto bottom = [&](QWidget *w) { return w->mapTo(controls(), QPoint(0, w->height())).y(); };
    auto top = [&](QWidget *w) { return w->mapTo(controls(), QPoint(0, 0)).y(); };
    const int line = bottom(controls()->minBid());
    typeInto(controls()->maxBid(), "0");
    ASSERT_TRUE(isShown(controls()->maxBid()->errorLine()));
    runQueuedEvents(); // the layouts settle
    for (QWidget *w : {static_cast<QWidget *>(controls()->picker()), static_cast<QWidget *>(controls()->minBid()),
                       static_cast<QWidget *>(controls()->maxBid()), static_cast<QWidget *>(controls()->startStop())})
        EXPECT_EQ(bottom(w), line) << w->objectName().toStdString();
    EXPECT_EQ(top(controls()->maxBid()), top(controls()->minBid()));
    VeskTextView *error = controls()->maxBid()->errorLine();
    EXPECT_GE(top(error), line);
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the error line is whole";
}

// At the largest text size in the window's own size, in the widest font, the
// bid fields still show their whole amounts: a field that shows only the end
// of "0.00020000" reads as another number. The wallet picker beside them
// shows its whole wallet name ("wall…" in a picker kept at its 100 % width).
TEST_F(BmmPageTest, AtTheLargestTextSizeTheBidFieldsAndThePickerShowTheirWholeTexts) {
    KitTestLook look(VeskThemeStyle::yssel);
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    open(1200, 600);
    ASSERT_TRUE(pollUntil([&] { return controls()->minBid()->text() == "0.00000282"; }));
    runQueuedEvents();
    for (VeskTextField *field : {controls()->minBid(), controls()->maxBid()}) {
        QLineEdit *line = field->lineEdit();
        line->setCursorPosition(0);
        const QRect room = line->contentsRect().marginsRemoved(line->textMargins());
        EXPECT_GE(room.width(), line->fontMetrics().horizontalAdvance(line->text()))
            << field->objectName().toStdString() << " holds " << line->text().toStdString();
        EXPECT_LE(field->mapTo(page, QPoint(field->width(), 0)).x(), page->width());
    }
    // A name as long as that of a first wallet ("wallet1").
    const QString savings = addWallet("Savings", 5000);
    WalletPicker *picker = controls()->picker();
    page->model().setFundingWallet(savings);
    ASSERT_TRUE(pollUntil([&] {
        for (auto *name : picker->findChildren<VeskTextView *>(QStringLiteral("walletPickerName")))
            if (name->isVisible() && name->text() == QStringLiteral("Savings")) return true;
        return false;
    }));
    runQueuedEvents();
    EXPECT_GE(picker->width(), picker->sizeHint().width()) << "the wallet's name is cut";
    EXPECT_GE(picker->mapTo(page, QPoint(0, 0)).x(), 0);
}

// In the window's own size the head's texts stand left of the controls at
// 100 %; at the largest text size the controls take most of the row, and the
// texts move above them rather than go a word a line beside them.
TEST_F(BmmPageTest, TheHeadsSubtitleKeepsItsLineBesideOrAboveTheControls) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    struct Case {
        VeskThemeStyle style;
        qreal scale;
        bool beside;
    };
    const Case cases[] = {
        {VeskThemeStyle::vesk, 1.0, true},
        {VeskThemeStyle::yssel, 1.0, true},
        {VeskThemeStyle::vesk, 2.0, false},
        {VeskThemeStyle::yssel, 2.0, false},
    };
    for (const Case &c : cases) {
        KitTestLook look(c.style);
        VeskTheme::application().setTextScale(c.scale);
        open(1200, 600);
        runQueuedEvents();
        const std::string where = toName(c.style).toStdString() + " at " + std::to_string(qRound(c.scale * 100)) + " %";
        VeskTextView *subtitle = page->subtitle();
        ASSERT_TRUE(subtitle->text().startsWith("Bid on the parent chain to mine a ")) << where;
        EXPECT_EQ(subtitle->layoutLines(subtitle->width()).size(), 1) << where << ": " << subtitle->width() << " px";
        const QRect texts(subtitle->mapTo(page, QPoint(0, 0)), subtitle->size());
        const QRect bar(controls()->mapTo(page, QPoint(0, 0)), controls()->size());
        EXPECT_EQ(bar.left() > texts.right(), c.beside) << where;
        if (!c.beside) {
            EXPECT_GT(bar.top(), texts.bottom()) << where;
        }
    }
}

// In the window's own size, in every look and at both ends of the text
// sizes, the current slot's title keeps its line beside its pill, and its
// hint is read in lines at least as long as that row: the figures wrap
// first, not the title into "Current" / "slot" or the hint into a narrow
// column beside them.
TEST_F(BmmPageTest, TheCurrentSlotTitleAndHintKeepTheirLinesAtEveryTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    open(1200, 600);
    BmmCurrentSlot *slot = page->currentSlot();
    ASSERT_TRUE(pollUntil([&] { return !slot->hint()->text().isEmpty(); }));
    auto at = [&](QWidget *w) { return w->mapTo(slot, QPoint(0, 0)); };
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const qreal size : {1.0, 2.0}) {
            KitTestLook look(b.style);
            VeskTheme::application().setTextScale(size);
            runQueuedEvents();
            const std::string where = b.id().toStdString() + " at " + std::to_string(qRound(size * 100)) + " %";
            VeskTextView *title = nullptr;
            for (auto *v : slot->findChildren<VeskTextView *>())
                if (v->text() == QStringLiteral("Current slot")) title = v;
            ASSERT_TRUE(title) << where;
            EXPECT_EQ(title->layoutLines(title->width()).size(), 1) << where << ": " << title->width() << " px";
            EXPECT_GE(title->height(), title->heightForWidth(title->width())) << where;
            auto *pill = slot->pill();
            EXPECT_GE(at(pill).x(), at(title).x() + title->width()) << where << ": the pill sits beside the title";
            EXPECT_LT(at(pill).y(), at(title).y() + title->height()) << where;
            VeskTextView *hint = slot->hint();
            EXPECT_GE(hint->width(), at(pill).x() + pill->width() - at(title).x())
                << where << ": " << hint->layoutLines(hint->width()).size() << " lines in " << hint->width() << " px";
            EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << where;
            for (QWidget *w :
                 {static_cast<QWidget *>(title), static_cast<QWidget *>(pill), static_cast<QWidget *>(hint)})
                EXPECT_LE(at(w).x() + w->width(), slot->width()) << where;
            savePageShot(slot, b.id() + QStringLiteral("-") + QString::number(qRound(size * 100)) +
                                   QStringLiteral("-bmm-current-slot"));
        }
    }
}

// The head is chosen against the width the scroll view shows. In a window
// just wide enough for texts and controls side by side, a lower window brings
// the scroll bar, whose width the side-by-side head no longer has: the texts
// go above the controls, where before they held the page as wide as texts and
// row together, and the row's end stood under the bar and past the window.
TEST_F(BmmPageTest, TheScrollBarsWidthMovesTheHeadsTextsAboveTheControls) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    const VeskThemeStyle styles[] = {VeskThemeStyle::dorvaneV2, VeskThemeStyle::vesk, VeskThemeStyle::yssel,
                                     VeskThemeStyle::win95};
    for (const VeskThemeStyle style : styles) {
        KitTestLook look(style);
        VeskTheme::application().setTextScale(1.5);
        open(1400, 1200);
        runQueuedEvents();
        const std::string where = toName(style).toStdString();
        QScrollBar *bar = page->scroll()->verticalScrollBar();
        QWidget *view = page->scroll()->viewport();
        QWidget *head = controls()->parentWidget();
        ASSERT_FALSE(bar->isVisible()) << where << ": the page fits 1200 px without scrolling";
        VeskTextView *subtitle = page->subtitle();
        const int inset = view->width() - head->width();
        const int sideBySide = subtitle->sizeHint().width() + BmmPage::kWideHeadSpacing + controls()->rowWidth();
        ASSERT_GT(sideBySide, BmmPage::kWideHeadWidth) << where;
        const int barWidth = bar->sizeHint().width();
        ASSERT_GT(barWidth, 2) << where;
        const int width = page->width() - view->width() + inset + sideBySide + barWidth / 2;
        const auto beside = [&] {
            return controls()->mapTo(page, QPoint(0, 0)).x() > subtitle->mapTo(page, QPoint(subtitle->width(), 0)).x();
        };
        const auto right = [&](QWidget *w) { return w->mapTo(view, QPoint(w->width(), 0)).x(); };

        window->resize(width, 1200);
        settle(20);
        runQueuedEvents();
        ASSERT_FALSE(bar->isVisible()) << where;
        EXPECT_TRUE(beside()) << where << " in " << width << " px without the scroll bar";

        window->resize(width, 600);
        settle(20);
        runQueuedEvents();
        ASSERT_TRUE(bar->isVisible()) << where;
        EXPECT_FALSE(beside()) << where << " in " << width << " px with the scroll bar";
        EXPECT_LE(right(page->scroll()->widget()), view->width()) << where << ": the page is wider than its view";
        EXPECT_LE(right(controls()->moreActions()), view->width()) << where;
        EXPECT_EQ(subtitle->layoutLines(subtitle->width()).size(), 1) << where;

        window->resize(width, 1200);
        settle(20);
        runQueuedEvents();
        EXPECT_TRUE(beside()) << where << ": the scroll bar went and the texts stand beside the controls again";
    }
}

TEST_F(BmmPageTest, ThePickerShowsBalancesAndTheNextStartUsesThePickedWallet) {
    const QString second = addWallet("Savings", 123456.5);
    open();
    WalletPicker *picker = controls()->picker();
    ASSERT_TRUE(pollUntil([&] { return picker->balances()->satsFor(second).has_value(); }));
    EXPECT_EQ(picker->balances()->satsFor(second), 123457);
    picker->dropdown()->open();
    settle(20);
    bool found = false;
    for (auto *v : window->findChildren<VeskTextView *>("walletPickerBalance"))
        found = found || v->text() == QStringLiteral("0.0012,3457 BTC");
    EXPECT_TRUE(found);
    picker->dropdown()->close();

    picker->dropdown()->setValue(second);
    page->model().setFundingWallet(second);
    clearCalls();
    awaitTask(page->model().startBidding());
    EXPECT_EQ(lastPayload("Start", "walletId"), second.toStdString());

    // A new wallet is read at once, the others every 15 s.
    clearCalls();
    const QString third = addWallet("Third", 5000);
    ASSERT_TRUE(pollUntil([&] { return picker->balances()->satsFor(third).has_value(); }));
    const int after = callCount("GetBalance");
    advance(*clock, WalletPicker::kRefreshMs - 1000, 1000);
    EXPECT_EQ(callCount("GetBalance"), after);
    advance(*clock, 1000);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBalance") >= after + 3; }));
}

TEST_F(BmmPageTest, WithOnlyWatchOnlyWalletsThereIsNoPickerAndStartingSaysWhy) {
    frame.Clear();
    reader->applyWatchFrame(frame);
    addWallet("Watcher", 5000, true);
    open();
    EXPECT_EQ(controls()->picker()->sizeHint(), QSize(0, 0));
    EXPECT_TRUE(isShown(controls()->fundingWarning()));
    clearCalls();
    controls()->startStop()->click();
    // The refusal is decided before anything is sent, and the next stream frame
    // clears the head's error: read the page's redraw before the loop takes a frame.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page->errorLine()->text(), BMMProvider::kNoWalletText);
    EXPECT_EQ(callCount("Start"), 0);
}

} // namespace
