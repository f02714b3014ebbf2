// The explorer page driven as a person would against the stand-in: polling
// that follows the home tab, the strip's paging, search and its targets, the
// panels, the layouts, and failures before and after the first overview.
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/pages/chainexplorer/ExplorerPageFixture.h"

#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/ExplorerFormat.h"
#include "ui/pages/chainexplorer/ExplorerRowList.h"
#include "ui/pages/chainexplorer/ExplorerTables.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <map>
#include <vector>

namespace {

using explorer::v1::Activity;

// Types the text into the search field and presses Enter, as a person would.
void searchFor(ChainExplorerTab *tab, const QString &text) {
    typeInto(tab->searchField(), text);
    QTest::keyClick(tab->searchField()->lineEdit(), Qt::Key_Return);
}

// A panel's empty list ("Nothing in this block") gives its words a line as
// tall as their text at every size: at 200 % a fixed line cut the glyphs'
// feet.
TEST(ExplorerRowListTest, TheEmptyTextsLineHoldsItsTextAtEverySize) {
    inEveryLookAtBothSizes([](const std::string &where) {
        SCOPED_TRACE(where);
        ExplorerRowList list({}, {}, QStringLiteral("Nothing in this block"));
        const QFont font = VeskText::style(VeskText::Kind::secondary13)
                               .font(VeskTheme::application().data(), VeskTheme::application().textScale());
        EXPECT_GE(list.sizeHint().height(), QFontMetrics(font).height() + 2);
    });
}

// A panel's list at 200 %: its header and rows as tall as their text, and a
// cell cut where the panel is narrow tips its whole text where the pointer
// rests.
TEST(ExplorerRowListTest, ItsLinesGrowWithTheTextAndACutCellTipsItsWholeText) {
    const QString whole = QStringLiteral("Mainchain transaction 8e0e98c28906");
    inEveryLookAtBothSizes([&](const std::string &where) {
        SCOPED_TRACE(where);
        ExplorerRowSource rows;
        rows.count = 1;
        rows.row = [&](int) { return ExplorerRow{{whole, QStringLiteral("Deposit")}, {}, false, false}; };
        ExplorerRowList list({QStringLiteral("Transaction"), QStringLiteral("Kind")}, rows);
        list.resize(300, list.sizeHint().height());
        list.show();
        QCoreApplication::processEvents();
        const qreal scale = VeskTheme::application().textScale();
        const VeskThemeData &look = VeskTheme::application().data();
        const QFontMetrics header(VeskText::style(VeskText::Kind::secondary12).font(look, scale));
        const QFontMetrics cell(VeskText::style(VeskText::Kind::primary13).font(look, scale));
        EXPECT_GE(list.rowRect(0).top(), header.height()) << "the header is lower than its text";
        EXPECT_GE(list.rowRect(0).height(), cell.height() + 4) << "the row is lower than its text";
        EXPECT_EQ(list.rowAt(list.rowRect(0).bottom()), 0);
        const QPoint at(20, list.rowRect(0).center().y());
        QHelpEvent help(QEvent::ToolTip, at, list.mapToGlobal(at));
        QCoreApplication::sendEvent(&list, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), whole);
        QToolTip::hideText();
    });
}

TEST_F(ExplorerPageTest, PollsWhileTheExplorerTabIsShownAndRedrawsOnlyOnChange) {
    std::vector<RouteEntry> children;
    RouteEntry explorer;
    explorer.name = ExplorerRoute::kName;
    explorer.page = [this](const RouteValue &, RootRouter &) { return page = new ExplorerPage; };
    children.push_back(explorer);
    children.push_back(plainEntry("Other"));
    RootRouter root({});
    window = keyboardWindow(1280, 860);
    auto *tabs = new TabRouter(children, {ExplorerRoute::kName, "Other"}, 0, root);
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(tabs);
    ASSERT_TRUE(pollUntil([&] { return stripShown(); }, 10000));
    EXPECT_EQ(callCount("GetOverview"), 1);
    EXPECT_EQ(lastPayload("GetOverview")["chain"], "ridovuvi");
    EXPECT_TRUE(tab()->tickerMode());
    // The first overview's render is queued: counted from once it ran.
    runQueuedEvents();
    const int renders = tab()->renderCount();

    const auto idle = [&] { return !tab()->model().refreshing(); };
    advancePolls(3000, idle);
    EXPECT_EQ(callCount("GetOverview"), 2);
    advancePolls(54000, idle);
    runQueuedEvents();
    EXPECT_EQ(tab()->renderCount(), renders) << "identical answers within a minute";
    advancePolls(3000, idle);
    ASSERT_TRUE(pollUntil([&] { return tab()->renderCount() == renders + 1; })) << "the age redraw at 60 s";

    mine();
    advancePolls(3000, idle);
    ASSERT_TRUE(pollUntil([&] { return strip()->cardText(1).title == "101"; }));
    // The strip's text is read from the model, which has the block a turn
    // before the queued render has run.
    runQueuedEvents();
    EXPECT_EQ(tab()->renderCount(), renders + 2);

    tabs->setActiveIndex(1);
    EXPECT_FALSE(tab()->tickerMode());
    clearCallsWhenSettled([&] { return !tab()->model().refreshing(); });
    advance(*clock, 30000, 1000);
    EXPECT_EQ(callCount("GetOverview"), 0) << "no call for 30 s on another tab";
    tabs->setActiveIndex(0);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetOverview") == 1; }));
}

TEST_F(ExplorerPageTest, TheStripNearItsEndLoadsOlderBlocksOnce) {
    open();
    EXPECT_EQ(strip()->cardCount(), 11);
    EXPECT_EQ(strip()->cardText(0).title, "Next");
    EXPECT_EQ(strip()->cardText(0).count, "No transactions");
    EXPECT_EQ(strip()->cardText(0).trailing, "Waits for a bid");
    EXPECT_EQ(strip()->cardText(1).title, "100");
    ASSERT_GT(strip()->scrollMaximum(), BlockStrip::kLoadWithinPx);
    clearCallsWhenSettled([&] { return !tab()->model().refreshing() && !tab()->model().loadingOlder(); });
    daemon.post("/faults", {{"method", "ListBlocks"}, {"delayMs", 300}, {"times", 1}});
    strip()->scrollTo(strip()->scrollMaximum() - 300);
    strip()->scrollTo(strip()->scrollMaximum() - 200);
    ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() == 31; }));
    ASSERT_EQ(callCount("ListBlocks", [](const Json &p) { return p.value("beforeHeight", -1) == 90; }), 1);
    EXPECT_EQ(lastPayload("ListBlocks")["beforeHeight"], 90);
    EXPECT_EQ(lastPayload("ListBlocks")["limit"], 20);
    EXPECT_EQ(strip()->cardText(30).title, "71");

    // A tap on a card opens its block.
    strip()->setFocus();
    strip()->setCurrentCard(2);
    QTest::keyClick(strip(), Qt::Key_Return);
    ASSERT_TRUE(panelShows("Block 99"));
}

// Older blocks the person scrolled to are dropped by a new block (they no
// longer join the overview): the strip asks for them again at once and goes
// back to them; a new block that keeps them keeps them in view; at the strip's
// end a further turn of the wheel (also the vertical one, which the page under
// the strip never gets) still loads.
TEST_F(ExplorerPageTest, TheStripKeepsTheBlocksInViewAcrossNewBlocksAndLoadsAgainAtItsEnd) {
    open();
    const auto idle = [&] { return !tab()->model().refreshing() && !tab()->model().loadingOlder(); };
    // The page lays new blocks out in a later turn, and a new width may put
    // the view near the strip's end, which loads.
    const auto settled = [&] {
        runQueuedEvents();
        return idle();
    };
    strip()->scrollTo(strip()->scrollMaximum());
    ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() == 31 && idle(); }));
    const int pitch = strip()->cardWidth() + BlockStrip::kGap;
    // Block 75 at the view's left edge.
    strip()->scrollTo(26 * pitch);
    ASSERT_EQ(strip()->cardText(26).title, "75");
    // That is near the strip's end: the next blocks it asks for come in
    // before the new block, not on their way while it drops them.
    ASSERT_TRUE(pollUntil(settled));
    // The blocks it brought may lay the cards out again at another width:
    // block 75 goes back to the left edge of the settled strip.
    strip()->scrollTo(strip()->scrollValue() + strip()->cardRect(26).left());
    ASSERT_TRUE(pollUntil(settled));
    const auto leftTitle = [&] {
        const int left = strip()->cardAt(QPoint(1, 10));
        return left < 0 ? QStringLiteral("the gap between two cards") : strip()->cardText(left).title;
    };
    const auto inView = [&](const QString &title) {
        for (int i = 0; i < strip()->cardCount(); ++i)
            if (strip()->cardText(i).title == title) return strip()->viewport()->rect().contains(strip()->cardRect(i));
        return false;
    };
    ASSERT_EQ(leftTitle(), "75");

    mine();
    advancePolls(3000, idle);
    ASSERT_TRUE(pollUntil([&] { return strip()->cardText(1).title == "101" && idle(); }));
    ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() > 11 && idle(); }))
        << "the dropped blocks are not asked for again: " << strip()->cardCount() << " cards";
    // The model holds them before the page lays them out, in a later turn.
    EXPECT_TRUE(pollUntil([&] { return inView("75"); }, 5000))
        << "the strip jumped away from the blocks in view to " << leftTitle().toStdString();

    // The strip at its end after a load that failed: the wheel still loads,
    // and the page does not scroll.
    // Settled first: on a busy machine the page's turn that lays the blocks
    // brought back out comes after the load above has ended.
    clearCallsWhenSettled(settled);
    daemon.post("/faults",
                {{"method", "ListBlocks"}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}, {"times", 1}});
    // The blocks brought back may already end at the view's right edge: from
    // the start, so that going to the end is a scroll that asks.
    strip()->scrollTo(0);
    strip()->scrollTo(strip()->scrollMaximum());
    ASSERT_TRUE(pollUntil([&] { return callCount("ListBlocks") == 1 && idle(); }));
    const int loaded = strip()->cardCount();
    ASSERT_EQ(strip()->scrollValue(), strip()->scrollMaximum());
    clearCallsWhenSettled(idle);
    QWidget *viewport = strip()->viewport();
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    EXPECT_TRUE(wheel.isAccepted()) << "the vertical wheel over the strip went to the page";
    ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() > loaded && idle(); }))
        << "a turn of the wheel at the end loads nothing (" << loaded << " cards)";
    EXPECT_EQ(callCount("ListBlocks"), 1);
}

TEST_F(ExplorerPageTest, SearchOpensBlocksByHeightAndSearchesEverythingElseInOrder) {
    mine(20);
    open();
    clearCalls();
    searchFor(tab(), "   ");
    runQueuedEvents();
    EXPECT_FALSE(tab()->openTarget());

    searchFor(tab(), "120");
    ASSERT_TRUE(panelShows("Block 120"));
    EXPECT_EQ(lastPayload("GetBlock")["height"], 120);
    EXPECT_EQ(tab()->searchField()->text(), "120") << "the field keeps its text";

    for (const QString &out : {QStringLiteral("-5"), QStringLiteral("4294967296")}) {
        clearCalls();
        searchFor(tab(), out);
        ASSERT_TRUE(panelShows("Not found")) << out.toStdString();
        EXPECT_TRUE(tab()->detail()->error()->contains("out of range")) << tab()->detail()->error()->toStdString();
        EXPECT_EQ(callCount("GetBlock"), 0);
    }

    clearCalls();
    searchFor(tab(), "no such thing");
    ASSERT_TRUE(panelShows("Not found"));
    std::vector<std::string> order;
    for (const auto &c : daemon.calls()) {
        const std::string m = c["method"].get<std::string>();
        if (m.find("Get") != std::string::npos && m.find("GetOverview") == std::string::npos) order.push_back(m);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_NE(order[0].find("GetTransaction"), std::string::npos);
    EXPECT_NE(order[1].find("GetBlock"), std::string::npos);
    EXPECT_NE(order[2].find("GetAddress"), std::string::npos);
    EXPECT_EQ(lastPayload("GetBlock")["hash"], "no such thing");
    EXPECT_TRUE(tab()->detail()->error()->contains("is not an address")) << tab()->detail()->error()->toStdString();

    // Two targets quickly: only the second shows, whatever order the answers come in.
    daemon.post("/faults", {{"method", "GetBlock"}, {"delayMs", 400}, {"times", 1}});
    searchFor(tab(), "110");
    searchFor(tab(), "111");
    ASSERT_TRUE(panelShows("Block 111"));
    // The first, slower answer is in and taken before the panel is looked at again.
    const auto first = [](const Json &p) { return p.value("height", 0) == 110; };
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBlock", first) == 1 && unansweredCalls() == 0; }));
    runQueuedEvents();
    EXPECT_EQ(panelTitle(), "Block 111");
}

TEST_F(ExplorerPageTest, ASixtyFourCharacterHexTextIsAHashAndANumberNeverWraps) {
    mine(2);
    open();
    // Digits only, yet a hash: searched, never read as a height.
    for (const QString &hash : {QString(64, QLatin1Char('0')), QString(64, QLatin1Char('1'))}) {
        clearCalls();
        searchFor(tab(), hash);
        // No transaction or block has it; the stand-in takes it for an address.
        ASSERT_TRUE(pollUntil([&] { return callCount("GetAddress") == 1 && panelTitle() != "Reading"; }, 10000))
            << hash.toStdString() << " shows " << panelTitle().toStdString();
        EXPECT_FALSE(panelTitle().startsWith("Block")) << panelTitle().toStdString();
        EXPECT_EQ(lastPayload("GetTransaction")["txid"], hash.toStdString());
        EXPECT_EQ(lastPayload("GetBlock")["hash"], hash.toStdString());
        EXPECT_FALSE(lastPayload("GetBlock").contains("height"));
    }
    // A height past every 64-bit number is refused as typed.
    for (const QString &number : {QStringLiteral("99999999999999999999"), QString(63, QLatin1Char('1')),
                                  QStringLiteral("-99999999999999999999")}) {
        clearCalls();
        searchFor(tab(), number);
        ASSERT_TRUE(panelShows("Not found")) << number.toStdString();
        EXPECT_EQ(*tab()->detail()->error(), "Block height " + number + " is out of range (0 to 4294967295)");
        EXPECT_EQ(callCount("GetBlock"), 0);
    }
}

TEST_F(ExplorerPageTest, BlockPanelsShowWhatTheBlockHas) {
    daemon.post(
        "/state/explorer/block",
        {{"height", 99},
         {"fields", {{"mainchainHash", ""}, {"mainchainHeight", 0}, {"sizeBytes", "0"}, {"feesKnown", false}}}});
    daemon.post("/state/explorer/block", {{"height", 98},
                                          {"fields",
                                           {{"bid",
                                             {{"txid", std::string(64, 'b')},
                                              {"vout", 2},
                                              {"sats", "1500"},
                                              {"blockHash", std::string(64, 'c')},
                                              {"blockHeight", 1099}}}}}});
    open();
    strip()->setCurrentCard(2);
    EXPECT_EQ(strip()->cardText(2).parentLabel, "");
    EXPECT_FALSE(strip()->cardText(2).parentTappable);
    tab()->open(ExplorerTarget::block(QString(), 99));
    ASSERT_TRUE(panelShows("Block 99"));
    EXPECT_TRUE(panelHasText("This install reads no bid for the block"));
    EXPECT_EQ(detailValue("Parent block"), "Unknown");
    EXPECT_EQ(detailValue("Transaction bytes"), "—");
    EXPECT_FALSE(detailValue("Fees"));
    EXPECT_FALSE(detailValue("Winning bid"));

    tab()->open(ExplorerTarget::block(QString(), 98));
    ASSERT_TRUE(panelShows("Block 98"));
    EXPECT_FALSE(panelHasText("This install reads no bid for the block"));
    EXPECT_EQ(detailValue("Winning bid"), ExplorerFormat::amount(1500));
    EXPECT_EQ(detailValue("Bid outpoint"), "bbbbbbbb…bbbbbbbb : 2");
    EXPECT_TRUE(detailValue("Fees"));
    EXPECT_TRUE(detailValue("Parent block"));

    // Tapping "Previous block" opens block 97 in the explorer.
    auto *prev = panel()->findChild<VeskDetailLine *>("detail:Previous block");
    ASSERT_TRUE(prev);
    auto *tappable = prev->findChild<VeskTappable *>();
    ASSERT_TRUE(tappable);
    tappable->setFocus();
    QTest::keyClick(tappable, Qt::Key_Return);
    ASSERT_TRUE(panelShows("Block 97"));
    EXPECT_EQ(lastPayload("GetBlock")["hash"].get<std::string>().size(), 64u);
    tab()->closeDetail();
    EXPECT_TRUE(pollUntil([&] { return window->findChild<QWidget *>("explorerEscrow") != nullptr; }));
}

TEST_F(ExplorerPageTest, TransactionTotalsAndActionsOnlyForUnconfirmedTransfers) {
    open();
    daemon.post("/answers", {{"method", "GetTransaction"},
                             {"message",
                              {{"transaction",
                                {{"txid", std::string(64, 'a')},
                                 {"kind", "KIND_TRANSFER"},
                                 {"confirmed", true},
                                 {"blockHeight", 90},
                                 {"outputs",
                                  {{{"address", "sideaddr1"}, {"valueSats", "5000"}},
                                   {{"valueSats", "3000"},
                                    {"contentType", "withdrawal"},
                                    {"mainAddress", "tb1qmain"},
                                    {"mainFeeSats", "700"}}}}}}}}});
    tab()->open(ExplorerTarget::transaction(QString(64, 'a')));
    ASSERT_TRUE(panelShows("Transaction"));
    EXPECT_EQ(detailValue("Total value"), ExplorerFormat::amount(8700));
    EXPECT_FALSE(panel()->findChild<QWidget *>("explorerRebroadcast")) << "confirmed: no actions";

    // An unconfirmed transfer: rebroadcast and copy its signed form.
    daemon.post("/state/node/fund", {{"sats", 100000}});
    ExplorerModel &model = tab()->model();
    const auto sent = awaitTask(
        model.broadcastTransaction(R"({"outputs":[{"address":"abcdefabcdefabcdefabcdefabcdef","value":1234}]})"));
    const QString txid = QString::fromStdString(sent.txid());
    tab()->open(ExplorerTarget::transaction(txid));
    ASSERT_TRUE(panelShows("Transaction"));
    auto *actions = panel()->findChild<ExplorerTransactionActions *>();
    ASSERT_TRUE(actions && actions->rebroadcastButton());
    clearCalls();
    actions->rebroadcastButton()->click();
    ASSERT_TRUE(pollUntil([&] { return panel()->findChild<QWidget *>("explorerBroadcastResult") != nullptr; }));
    EXPECT_EQ(lastPayload("RebroadcastTransaction")["txid"], txid.toStdString());
    detach(actions->copy(), QStringLiteral("copy"));
    ASSERT_TRUE(pollUntil([&] { return actions->messageLine()->isVisible(); }));
    EXPECT_EQ(actions->messageLine()->text(), "The signed transaction is on the clipboard.");
    EXPECT_EQ(callCount("GetSignedTransaction"), 1);
    ASSERT_TRUE(clipboard.held);
    EXPECT_TRUE(clipboard.held->contains(txid));
    EXPECT_TRUE(panel()->findChild<QWidget *>("explorerBroadcastResult")) << "the rebroadcast result stays";
}

TEST_F(ExplorerPageTest, ADepositOpensFromTheTableWithoutACallAndLinksToTheParentChain) {
    daemon.post(
        "/state/node/deposit",
        {{"sats", 25000}, {"outpoint", std::string(64, 'd') + ":0"}, {"address", "abcdefabcdefabcdefabcdefabcdef"}});
    mine();
    open();
    auto *rows = tab()->chainBody()->recentRows();
    ASSERT_TRUE(pollUntil([&] { return rows->find(QString(64, 'd')) != nullptr; }));
    clearCalls();
    tab()->chainBody()->recent()->handleRowSelection(QString(64, 'd'));
    ASSERT_TRUE(panelShows("Deposit"));
    EXPECT_EQ(callCount("GetTransaction"), 0);
    EXPECT_EQ(detailValue("Sidechain address"), "abcdefab…efabcdef");
    auto *view = panel()->findChild<VeskButton *>("explorerViewOnParent");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->label(), "View on mempool.space");
    view->click();
    ASSERT_TRUE(pollUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.last().endsWith("/tx/" + QString(64, 'd'))) << opened.last().toStdString();
    // The table's menu offers the same link for a deposit, and only details for others.
    const auto items = rows->contextMenuItems(QString(64, 'd'));
    ASSERT_EQ(items.size(), 2);
    qDeleteAll(items);
}

// The panel keeps the activity it was opened with, but its age counts on
// from the block's time while the panel stays open, as the table's row does.
TEST_F(ExplorerPageTest, AnOpenDepositPanelsAgeMovesOnWithTheClock) {
    daemon.post("/state/node/deposit", {{"sats", 25000}, {"outpoint", std::string(64, 'e') + ":0"}});
    mine();
    open();
    auto *rows = tab()->chainBody()->recentRows();
    ASSERT_TRUE(pollUntil([&] { return rows->find(QString(64, 'e')) != nullptr; }));
    tab()->chainBody()->recent()->handleRowSelection(QString(64, 'e'));
    ASSERT_TRUE(panelShows("Deposit"));
    const std::optional<QString> before = detailValue("Age");
    ASSERT_TRUE(before);
    // In one-second steps: the age is redrawn every 30 s.
    for (int i = 0; i < 5; ++i) advance(*clock, 5 * 60 * 1000, 1000);
    EXPECT_TRUE(pollUntil([&] { return detailValue("Age") && *detailValue("Age") != *before; }))
        << "still " << before->toStdString() << " after 25 minutes";
    const std::optional<QString> after = detailValue("Age");
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->contains(QStringLiteral("minutes"))) << after->toStdString();
}

// The table's ages count on with the clock, with no new activity: the table
// is told of each row whose status text moved, so that it is drawn again.
TEST_F(ExplorerPageTest, TheRecentTransactionsAgesMoveOnWithTheClock) {
    daemon.post("/state/node/deposit", {{"sats", 25000}, {"outpoint", std::string(64, 'f') + ":0"}});
    mine();
    open();
    auto *rows = tab()->chainBody()->recentRows();
    ASSERT_TRUE(pollUntil([&] { return rows->find(QString(64, 'f')) != nullptr; }));
    const auto status = [&] { return rows->cells(0, false).last().value; };
    const QString before = status();
    QSignalSpy told(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    for (int i = 0; i < 5; ++i) advance(*clock, 60 * 1000, 1000);
    ASSERT_TRUE(pollUntil([&] { return status() != before; })) << before.toStdString();
    EXPECT_TRUE(pollUntil([&] { return !told.isEmpty() || !reset.isEmpty(); }))
        << "the table is not told: it keeps drawing " << before.toStdString();
    if (!told.isEmpty()) {
        EXPECT_EQ(told.last().at(1).value<QModelIndex>().column(), rows->headers().size() - 1);
    }
}

// At the largest text size in the window's own 1,200 x 600, in every look,
// the recent transactions' kinds, amounts and status with its age show whole
// and in view, with no scrolling sideways: the id gives its width first (cut
// once, in the middle, its whole id in its tooltip), and a status that still
// has no room on one line goes on to a second.
TEST_F(ExplorerPageTest, TheRecentTransactionsStatusAndAmountsShowWholeInViewAtTheLargestTextSize) {
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    const QString txid(64, 'e');
    daemon.post("/state/node/deposit", {{"sats", 250000}, {"outpoint", txid.toStdString() + ":0"}});
    mine();
    for (int i = 0; i < 14; ++i) advance(*clock, 60 * 1000, 1000);
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        SCOPED_TRACE(toName(style).toStdString());
        KitTestLook look(style);
        open(1200, 600);
        RecentActivityTableModel *rows = tab()->chainBody()->recentRows();
        ASSERT_TRUE(pollUntil([&] { return rows->find(txid) != nullptr; }));
        ASSERT_TRUE(pollUntil([&] { return rows->cells(0, false).last().value.contains(QStringLiteral("minutes")); }));
        runQueuedEvents();
        VeskTable *table = tab()->chainBody()->recent();
        const int shows = table->viewport()->width();
        for (int column = 1; column < int(rows->headers().size()); ++column) {
            const QString value = rows->cells(0, false)[column].value.trimmed();
            EXPECT_FALSE(table->cellToolTip(0, column).has_value())
                << value.toStdString() << " cut in a column " << table->columnWidths()[column];
            EXPECT_LE(table->cellRect(0, column).right(), shows + 0.5)
                << value.toStdString() << " ends at " << table->cellRect(0, column).right() << " in a view " << shows
                << " wide";
        }
        EXPECT_EQ(table->cellToolTip(0, 0), txid);
        window.reset();
    }
}

// Escape closes the panel that Enter opened from the search field, a block
// card or a row of the table: the focus stays on that control and the field
// keeps its text. An Escape with no panel open is left to the window.
TEST_F(ExplorerPageTest, EscapeClosesThePanelOpenedByEnterAndTheFocusStaysWhereItWas) {
    daemon.post("/state/node/deposit", {{"sats", 25000}, {"outpoint", std::string(64, 'd') + ":0"}});
    mine(3);
    open();
    ASSERT_TRUE(pollUntil([&] { return tab()->chainBody()->recentRows()->find(QString(64, 'd')) != nullptr; }));
    ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() > 1; }));
    QLineEdit *field = tab()->searchField()->lineEdit();
    struct Case {
        const char *opener;
        QWidget *focus;
        std::vector<Qt::Key> keys;
        QString title;
    };
    const Case cases[] = {
        {"search field", field, {}, QStringLiteral("Block 2")},
        {"block card", strip(), {Qt::Key_Home, Qt::Key_Right}, "Block " + strip()->cardText(1).title},
        {"table row", tab()->chainBody()->recent(), {Qt::Key_Down}, QStringLiteral("Deposit")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opener);
        if (c.focus == field) typeInto(tab()->searchField(), QStringLiteral("2"));
        focusOn(c.focus);
        for (Qt::Key key : c.keys) pressKey(key);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(panelShows(c.title)) << panelTitle().toStdString();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        pressKey(Qt::Key_Escape);
        EXPECT_FALSE(tab()->openTarget()) << "Escape leaves " << panelTitle().toStdString() << " open";
        runQueuedEvents();
        EXPECT_FALSE(tab()->detail()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    EXPECT_EQ(field->text(), "2") << "the field keeps its text";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    EXPECT_FALSE(escape.isAccepted()) << "an Escape with no panel open is taken";
}

// At the largest text size the page scrolls; a panel opened while it is
// scrolled down shows from its title, beside the body and above it.
TEST_F(ExplorerPageTest, APanelOpensFromItsTitleOnAScrolledPage) {
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    mine(3);
    for (const QSize size : {QSize(1200, 600), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        open(size.width(), size.height());
        ASSERT_TRUE(pollUntil([&] { return strip()->cardCount() > 1; }));
        runQueuedEvents();
        // The view that scrolls the side column, whichever layout holds it.
        QScrollArea *scroll = nullptr;
        for (QWidget *w = tab()->sideColumn(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        ASSERT_TRUE(scroll);
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page fits the window";
        focusOn(strip());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        pressKey(Qt::Key_Home);
        pressKey(Qt::Key_Right);
        pressKey(Qt::Key_Return);
        ASSERT_TRUE(panelShows("Block " + strip()->cardText(1).title)) << panelTitle().toStdString();
        runQueuedEvents();
        auto *shown = panel()->findChild<QWidget *>(QStringLiteral("sidePanelTitle"));
        ASSERT_TRUE(shown);
        const QRect at(shown->mapTo(scroll->viewport(), QPoint()), shown->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(at))
            << "the title is at " << at.y() << " in a view " << scroll->viewport()->height() << " high";
        window.reset();
    }
}

TEST_F(ExplorerPageTest, TheSideColumnStandsBesideTheBodyFrom860Px) {
    open(859, 800);
    EXPECT_FALSE(tab()->wideLayout());
    EXPECT_LT(tab()->sideColumn()->mapTo(window.get(), QPoint()).y(),
              tab()->chainBody()->mapTo(window.get(), QPoint()).y());
    window->resize(860 + 24, 800); // the page frame keeps 12 px each side
    ASSERT_TRUE(pollUntil([&] { return tab()->wideLayout(); }));
    // Laid out in the passes that follow.
    EXPECT_TRUE(pollUntil([&] {
        return tab()->sideColumn()->mapTo(window.get(), QPoint()).x() >
               tab()->chainBody()->mapTo(window.get(), QPoint()).x();
    })) << "the side column is not beside the body";
}

// The first overview's blocks and recent transactions are laid out once, at
// the width they keep (beside the side column from 860 px, under it below),
// not across the whole row first and again once the side column stands.
TEST_F(ExplorerPageTest, TheFirstOverviewIsLaidOutOnceAtTheWidthItKeeps) {
    class Resizes : public QObject {
    public:
        std::map<QString, std::vector<int>> widths;

    protected:
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::Resize &&
                (o->objectName() == "explorerStrip" || o->objectName() == "explorerRecentCard"))
                widths[o->objectName()].push_back(static_cast<QResizeEvent *>(e)->size().width());
            return false;
        }
    };
    for (int width : {1280, 800}) {
        SCOPED_TRACE(width);
        Resizes resizes;
        qApp->installEventFilter(&resizes);
        open(width, 860);
        qApp->removeEventFilter(&resizes);
        for (const char *name : {"explorerStrip", "explorerRecentCard"}) {
            auto *w = find<QWidget>(name);
            ASSERT_TRUE(w) << name;
            EXPECT_EQ(resizes.widths[name], std::vector<int>{w->width()}) << name;
        }
        window.reset();
    }
}

// A wide window's explorer is built in the wide layout from the start: its
// header is placed once, and the narrow layout's scrolling column is made
// only for a window that needs it.
TEST_F(ExplorerPageTest, OnlyTheLayoutTheWindowNeedsIsBuilt) {
    class Moves : public QObject {
    public:
        int headerMoves = 0;

    protected:
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() == QEvent::ParentChange && o->objectName() == "explorerHeader") ++headerMoves;
            return false;
        }
    };
    const struct {
        int width;
        bool narrow;
    } cases[] = {{1280, false}, {859 + 24, true}, {800, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        Moves moves;
        qApp->installEventFilter(&moves);
        open(c.width, 860);
        qApp->removeEventFilter(&moves);
        auto *narrow = find<QScrollArea>("explorerNarrowScroll");
        EXPECT_EQ(tab()->wideLayout(), !c.narrow);
        EXPECT_EQ(narrow != nullptr, c.narrow);
        if (c.narrow) EXPECT_TRUE(narrow->isVisible() && narrow->isAncestorOf(tab()->chainBody()));
        else EXPECT_EQ(moves.headerMoves, 1) << "laid out narrow first";
        window.reset();
    }
}

// In a window too low for the chain view the wide layout scrolls; the side
// column stays where it is when the shorter withdrawals view needs no scroll.
TEST_F(ExplorerPageTest, TheSideColumnKeepsItsPlaceAcrossTheSegments) {
    open(1200, 500);
    ASSERT_TRUE(tab()->wideLayout());
    ASSERT_TRUE(pollUntil([&] { return tab()->sideColumn()->isVisible(); }, 10000));
    runQueuedEvents();
    auto *scroll = tab()->findChild<QScrollArea *>(QStringLiteral("explorerWideScroll"));
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the chain view fits the window";
    const int onChain = tab()->sideColumn()->mapTo(window.get(), QPoint()).x();

    tab()->selectSegment(1);
    ASSERT_TRUE(pollUntil([&] { return tab()->withdrawalsTab() && tab()->withdrawalsTab()->isVisible(); }, 10000));
    // The withdrawals view's first answer and its layout come in later turns.
    EXPECT_TRUE(pollUntil([&] { return scroll->verticalScrollBar()->maximum() == 0; }))
        << "the withdrawals view needs no scroll here";
    runQueuedEvents();
    EXPECT_EQ(tab()->sideColumn()->mapTo(window.get(), QPoint()).x(), onChain);

    tab()->selectSegment(0);
    runQueuedEvents();
    EXPECT_EQ(tab()->sideColumn()->mapTo(window.get(), QPoint()).x(), onChain);
}

TEST_F(ExplorerPageTest, OpeningShowsTheHeaderAndTheExplorerCardBeforeTheBlocksArrive) {
    daemon.post("/faults", {{"method", "GetOverview"}, {"delayMs", 300}, {"times", 1}});
    window = keyboardWindow(1280, 860);
    page = new ExplorerPage;
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(page);
    window->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    if (!tab()->model().overview()) {
        EXPECT_TRUE(tab()->searchField()->isVisible());
        EXPECT_TRUE(tab()->chainBody()->placeholder()->isVisible());
        EXPECT_EQ(strip(), nullptr) << "the blocks are made when they arrive";
    }
    ASSERT_TRUE(pollUntil([&] { return stripShown() && strip()->cardCount() > 1; }, 10000));
    EXPECT_FALSE(tab()->chainBody()->placeholder()->isVisible());
    EXPECT_EQ(strip()->cardText(1).title, "100");
}

TEST_F(ExplorerPageTest, AFailureBeforeTheFirstOverviewShowsInTheExplorerCardAndLaterOnesKeepTheChain) {
    answerBytes("GetOverview", QByteArray("\xff\xff\xff", 3));
    window = keyboardWindow(1280, 860);
    page = new ExplorerPage;
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(page);
    ASSERT_TRUE(pollUntil([&] { return tab()->model().error().has_value(); }));
    ASSERT_TRUE(pollUntil([&] { return tab()->chainBody()->placeholder()->isVisible(); }));
    EXPECT_EQ(strip(), nullptr);
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return stripShown(); }));
    daemon.post("/faults", {{"method", "GetOverview"}, {"error", {{"code", "unavailable"}, {"message", "down"}}}});
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return tab()->model().error().has_value(); }));
    runQueuedEvents();
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(strip()->cardText(1).title, "100");
}

TEST_F(ExplorerPageTest, ADetailAnswerThatDoesNotDecodeShowsNotFound) {
    open();
    answerBytes("GetTransaction", QByteArray("\x0a\x02\xff\xfe", 4)); // a txid that is no UTF-8
    tab()->open(ExplorerTarget::transaction(QString(64, 'a')));
    ASSERT_TRUE(panelShows("Not found"));
    ASSERT_TRUE(tab()->detail()->error());
    EXPECT_FALSE(tab()->detail()->error()->isEmpty());
    EXPECT_TRUE(strip()->isVisible());
}

} // namespace
