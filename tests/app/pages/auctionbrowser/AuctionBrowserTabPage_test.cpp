// The auction browser driven as a person would, against the stand-in node
// (no automatic blocks) with the fake clock: every auction judged at the
// height the page read, the segments, empty states and menus, the bid and
// price-alert dialogs (what they send, what they store in settings.json and
// what they say), the alert check firing once, and a picture in every look.
#include "app/pages/assetparts/AssetEmptyState.h"
#include "app/pages/assetparts/PanelKeyValue.h"
#include "app/pages/auctionbrowser/AuctionBrowserTabPage.h"
#include "app/pages/auctionbrowser/AuctionBrowserTableModel.h"
#include "app/pages/auctionbrowser/AuctionPanel.h"
#include "app/providers/PriceAlertProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Behind.h"
#include "tests/app/pages/AssetPageTest.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QSemaphore>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <functional>

namespace {

// Every paint of every widget, with the region it paints.
class PaintSpy : public QObject {
public:
    using Seen = std::function<void(QWidget *, const QRegion &)>;
    // The filter sits on the application object, so it sees the events of every widget without
    // being installed on each. The destructor has to take it off again, because the callback
    // refers to locals of the test.
    explicit PaintSpy(Seen seen) : seen_(std::move(seen)) { qApp->installEventFilter(this); }
    ~PaintSpy() override { qApp->removeEventFilter(this); }

protected:
    // The type is checked before the casts, as only a Paint event carries a region. Returning
    // false lets the event go on to its widget, so watching does not alter what is drawn.
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType())
            seen_(static_cast<QWidget *>(o), static_cast<QPaintEvent *>(e)->region());
        return false;
    }

private:
    Seen seen_;
};

class AuctionBrowserTest : public AssetPageTest {
protected:
    AuctionBrowserTabPage *open() {
        page = openPage<AuctionBrowserTabPage>();
        return page;
    }
    // The page shows the height the node has now, and no read of the
    // registry is left running to take an answer a test queues next.
    void atHeight() {
        // The height is read before the waits, so the text is compared with the node's height at
        // the time of the call. A test that mines has to call this again before it judges a status
        // or a price.
        const qint64 h = height();
        registryFetched();
        awaitTask(page->model().refresh());
        ASSERT_TRUE(
            pollUntil([&] { return page->currentBlockText()->text() == "Current Block: " + QString::number(h); }));
    }
    // What the table shows in the row of that auction.
    AuctionBrowserTableModel::Texts row(const QString &id) {
        // A missing row is recorded as a failure, but the test goes on with empty texts, so the
        // comparisons after it may fail as well.
        for (int i = 0; i < page->rows()->rowCount(); ++i)
            if (page->rows()->rowId(i) == id) return page->rows()->textsOf(i);
        ADD_FAILURE() << "no row " << id.toStdString();
        return {};
    }
    // Gives an empty string while the table or anything else is in front. A match on a title thus
    // also proves that the empty state is the widget on show.
    QString emptyTitle() {
        return page->area()->currentWidget() == page->emptyState() ? page->emptyState()->title()->text() : QString();
    }
    QStringList segmentLabels() { return page->segments()->labels(); }
    // A route that has been closed can still be in the window's list, so the last one counts only
    // while it is not closed. Otherwise there is no dialog and the result is null.
    VeskDialogRoute *dialog() {
        const QList<VeskDialogRoute *> open = VeskDialogRoute::openIn(window.get());
        return open.isEmpty() || open.last()->isClosed() ? nullptr : open.last();
    }
    // Looks the dialog up anew at each call, so no pointer to a closed one is kept. Without a name
    // the first child of that type is taken, and without a dialog the result is null.
    template <class T>
    T *inDialog(const char *name = nullptr) {
        return dialog() ? dialog()->findChild<T *>(name ? QString::fromLatin1(name) : QString()) : nullptr;
    }
    // Presses a dialog's button and waits for what it started.
    void press(VeskButton *pressed) {
        ASSERT_TRUE(pressed);
        // A successful press can close the dialog and delete the button with it. The QPointer then
        // turns null, which ends the wait just as the end of loading does.
        const QPointer<VeskButton> button(pressed);
        button->click();
        ASSERT_TRUE(pollUntil([&] { return !button || !button->isLoading(); }, 15000));
        settle(20);
    }
    // Holds the thread that makes new auction lists ready until the gate is
    // opened: what a person does meanwhile meets the list before.
    struct ListingGate {
        // Shared with the waiting work, which may start after the gate is gone.
        std::shared_ptr<QSemaphore> opened = std::make_shared<QSemaphore>();
        ListingGate() {
            // The work holds its own share of the semaphore and blocks in acquire until one
            // release comes. That single release is enough even if it comes before the work has
            // started.
            Behind::pool()->start([opened = opened] { opened->acquire(); });
        }
        ~ListingGate() { open(); }
        // Releases once only, so a test may open the gate itself and the destructor then does
        // nothing more. If a test returns early on a failed ASSERT, the destructor still frees the
        // thread.
        void open() {
            if (!done) opened->release();
            done = true;
        }
        bool done = false;
    };
    // The ids in the order of the table's rows, so comparisons check the sorting too.
    QStringList listed() {
        QStringList ids;
        for (int i = 0; i < page->rows()->rowCount(); ++i) ids << page->rows()->rowId(i);
        return ids;
    }
    // The entry is "Set Price Alert" for an auction without an alert and "Edit Price Alert" for
    // one that has it. Waiting for the target field means the caller can type at once.
    void openAlertDialog(const QString &id, const QString &entry) {
        choose(page->menuItems(id), entry);
        ASSERT_TRUE(pollUntil([&] { return inDialog<VeskTextField>("alertTargetField") != nullptr; }));
    }

    AuctionBrowserTabPage *page = nullptr;
};

} // namespace

// The unit is chosen from the whole number before rounding. So 999'999 stays in thousands and
// rounds up to "1000.0k", and 99'999'999 stays in millions as "100.00M", while one more gives
// "1.0000 BTC".
TEST_F(AuctionBrowserTest, AmountTexts) {
    const std::vector<std::pair<qint64, const char *>> cases = {
        {999, "999"},
        {1000, "1.0k"},
        {999'999, "1000.0k"},
        {1'000'000, "1.00M"},
        {99'999'999, "100.00M"},
        {100'000'000, "1.0000 BTC"},
        {-5, "-5"},
        {0, "0"},
        {std::numeric_limits<qint64>::max(), "92233720368.5478 BTC"}};
    for (const auto &[n, text] : cases) EXPECT_EQ(AuctionBrowserViewModel::formatAuctionAmount(n), text) << n;
    // The dots are added even when the text is shorter than the limit and nothing was cut.
    EXPECT_EQ(AuctionBrowserViewModel::cut("abc", 8), "abc...");
    EXPECT_EQ(AuctionBrowserViewModel::cut("0123456789", 8), "01234567...");
}

// Takes one auction through its whole life by mining blocks, with a second that stays upcoming
// throughout. The model, the row, the panel and the segment counts must agree at each height.
TEST_F(AuctionBrowserTest, StatusProgressSegmentsAndEmptyStatesAtTheHeightThePageRead) {
    open();
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No auctions yet"; }));
    EXPECT_EQ(page->emptyState()->line()->text(), "Create a Dutch auction to sell your assets");
    EXPECT_EQ(page->emptyState()->button()->label(), "Create Auction");

    const qint64 h = height();
    // The first auction starts two blocks ahead and runs for four, falling from 1000 to 500. The
    // second starts at h + 50, beyond the six blocks mined below.
    const qint64 s = h + 2;
    addAuction("stepper-auction-000001", s, 4, 1000, 500);
    addAuction("long-upcoming-auction", h + 50, 10, 2000, 1500, 100'000'000);
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 2; }));
    EXPECT_EQ(segmentLabels(), QStringList({"All 2", "Active 0", "Upcoming 2", "Ended 0"}));
    auto r = row("stepper-auction-000001");
    EXPECT_EQ(r.status, "Upcoming");
    // An auction that has not started has no current price, so a dash stands in its place.
    EXPECT_EQ(r.current, "\u2014");
    EXPECT_EQ(r.priceRange, "500 - 1.0k");
    // The first 16 characters of the id, "stepper-auction-", followed by the dots.
    EXPECT_EQ(r.shortId, "stepper-auction-...");
    EXPECT_EQ(r.duration, "4 blocks");
    EXPECT_EQ(r.durationNote, "Not started");
    EXPECT_EQ(row("long-upcoming-auction").amount, "1.0000 BTC");
    // No price alert is offered for an upcoming auction; the entry appears for an active one.
    EXPECT_EQ(labels(page->menuItems("stepper-auction-000001")), QStringList({"Favorite", "Copy auction ID"}));

    page->table()->handleRowSelection("stepper-auction-000001");
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    EXPECT_EQ(page->panel()->objectName(), "auction_panel_stepper-auction-000001");
    EXPECT_TRUE(page->panel()->bidButton()->isDisabled());

    struct Step {
        int mined;
        const char *status;
        double progress;
        const char *current;
    };
    // At s, at s + d - 1 and at s + d.
    for (const Step &step :
         {Step{2, "Active", 0.0, "1.0k"}, Step{3, "Active", 0.75, "625"}, Step{1, "Ended", 0.0, "500"}}) {
        // The blocks add up from step to step: h + 2 is the start, h + 5 is three of four blocks
        // in, and h + 6 is the end. The price goes from 1000 to 1000 - 500 * 3 / 4 = 625 and then
        // to 500.
        mine(step.mined);
        atHeight();
        const std::optional<DutchAuctionEntry> a = page->model().selectedAuction();
        ASSERT_TRUE(a);
        EXPECT_EQ(page->model().getAuctionStatus(*a), step.status);
        // Progress counts only while the auction is active, so it is back at 0 once it has ended,
        // not at 1.
        EXPECT_DOUBLE_EQ(page->model().progressOf(*a), step.progress);
        ASSERT_TRUE(pollUntil([&] { return row(a->id).current == step.current; })) << step.status;
        EXPECT_EQ(page->panel()->current()->value(), step.current);
        EXPECT_EQ(page->panel()->statusText(), step.status);
        // A bid can be placed only while the auction is active, so the button is disabled again
        // after the end.
        EXPECT_EQ(page->panel()->bidButton()->isDisabled(), QString(step.status) != "Active");
    }
    EXPECT_EQ(row("stepper-auction-000001").durationNote, "Ended");
    // The height is now h + 6, so the second auction is still upcoming and the first has moved to
    // the ended ones.
    EXPECT_EQ(segmentLabels(), QStringList({"All 2", "Active 0", "Upcoming 1", "Ended 1"}));

    // Filters, and the lines of an empty result.
    QTest::mouseClick(page->segments()->segments()[1], Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No active auctions"; }));
    // The filter on active auctions is still set, but a typed search decides the wording of the
    // empty state.
    typeInto(page->search(), "nothing-like-it");
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No auctions match your search"; }));
    typeInto(page->search(), "");
    QTest::mouseClick(page->segments()->segments()[3], Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }));
    // Searching a status word finds nothing unless an id or asset holds it.
    QTest::mouseClick(page->segments()->segments()[0], Qt::LeftButton);
    typeInto(page->search(), "ended");
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No auctions match your search"; }));
    typeInto(page->search(), "");

    choose(page->menuItems("stepper-auction-000001"), "Copy auction ID");
    EXPECT_EQ(clipboard.copied, "stepper-auction-000001");
    EXPECT_EQ(notes->lines.last(), "success Copied: Auction ID copied to clipboard");
}

// The selection is kept as an id, apart from the list. The panel needs the auction itself, so it
// goes when the list lacks it and comes back when a later list has it again.
TEST_F(AuctionBrowserTest, ThePanelClosesWhileItsAuctionIsGoneAndReopensWhenItReturns) {
    const qint64 h = height();
    const QString id = addAuction("coming-and-going", h, 10, 100, 50);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }));
    page->table()->handleRowSelection(id);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    // One auction list from the node without it.
    daemon.post("/answers", {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", ""}}}, {"times", 1}});
    // This fetch uses up the one prepared answer, whose empty text is read as no auctions. The
    // next fetch gets the node's real list.
    awaitTask(registry().fetch());
    ASSERT_TRUE(pollUntil([&] { return page->panel() == nullptr && emptyTitle() == "No auctions yet"; }));
    // The id outlives the missing auction, and this is what lets the panel reopen without another
    // click.
    EXPECT_EQ(page->model().selectedAuctionId(), id);
    awaitTask(registry().fetch());
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr && page->panel()->auctionId() == id; }));
    EXPECT_EQ(page->table()->selectedRowId(), id);
}

// Two refreshes overlap and the first is answered last, with the lower height. The page must keep
// the higher one.
TEST_F(AuctionBrowserTest, AnOlderBlockCountArrivingLateNeverMovesTheHeightBack) {
    open();
    const qint64 h = height();
    atHeight();
    daemon.post("/faults", {{"method", "GetBlockCount"}, {"delayMs", 1500}, {"times", 1}});
    const int before = callCount("GetBlockCount");
    // Started without waiting, since the answer is held back for 1500 ms and the second refresh
    // has to overtake it.
    detach(page->model().refresh());
    // The delay applies to one call only. Waiting until the node has received the slow request
    // makes sure that it took the delay, and not the refresh below.
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBlockCount") == before + 1; }));
    mine(3);
    detach(page->model().refresh());
    ASSERT_TRUE(pollUntil([&] { return page->model().currentBlock() == h + 3; }));
    // The slow request, still waiting, takes this older answer.
    daemon.post("/answers", {{"method", "GetBlockCount"}, {"message", {{"count", std::to_string(h)}}}, {"times", 1}});
    // Longer than the delay of 1500 ms, so the late answer has arrived before the height is
    // checked.
    settle(2000);
    const auto calls = daemon.calls("GetBlockCount");
    ASSERT_GE(calls.size(), size_t(before + 2));
    // The calls made before the slow request fill the places up to before - 1, so the slow one is
    // at index before. Without this check the test would also pass if the older answer had gone to
    // another request.
    EXPECT_EQ(calls[size_t(before)].value("response", Json()), Json({{"count", std::to_string(h)}}))
        << "the slow request got the older answer";
    EXPECT_EQ(page->model().currentBlock(), h + 3);
}

// Follows one alert from refused input through saving, firing and clearing, then a second through
// editing and removal. The fake clock drives the checks, so the test decides when one is due.
TEST_F(AuctionBrowserTest, SettingATriggeredAndRemovedPriceAlert) {
    const qint64 h = height();
    // The price falls from 2000 to 0 over ten blocks, 200 a block, so five mined blocks bring it
    // to exactly 1000.
    const QString id = addAuction("a1b2c3d4e5f6a7b8c9d0-falling", h, 10, 2000, 0);
    addAuction("upcoming-one", h + 100, 10, 2000, 0);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 2; }));
    EXPECT_EQ(labels(page->menuItems(id)), QStringList({"Set Price Alert", "Favorite", "Copy auction ID"}));
    EXPECT_EQ(labels(page->menuItems("upcoming-one")), QStringList({"Favorite", "Copy auction ID"}));

    openAlertDialog(id, "Set Price Alert");
    EXPECT_EQ(dialog()->title(), "Set Price Alert");
    // The target must be a whole number above zero. A leading space and a decimal point are
    // refused, and so is the last value, one more than a qint64 can hold.
    for (const char *bad : {"0", "abc", "", "-5", " 5", "1.5", "9223372036854775808"}) {
        // Cleared for each input, so the comparison below shows that this press gave exactly one
        // message.
        notes->lines.clear();
        typeInto(inDialog<VeskTextField>("alertTargetField"), bad);
        press(inDialog<VeskButton>("alertSaveButton"));
        EXPECT_EQ(notes->lines, QStringList({"error Invalid Price: Please enter a valid target price"})) << bad;
        ASSERT_TRUE(dialog()) << bad;
    }
    // Nothing has been written yet, so the key is absent and reads as null. After an alert has
    // been saved and removed it holds an empty array instead.
    EXPECT_TRUE(stored("price_alerts").is_null());
    typeInto(inDialog<VeskTextField>("alertTargetField"), "1000");
    press(inDialog<VeskButton>("alertSaveButton"));
    EXPECT_EQ(notes->lines.last(), "success Alert Set: You will be notified when price drops below 1000 sats");
    EXPECT_FALSE(dialog());
    const Json alerts = stored("price_alerts");
    ASSERT_EQ(alerts.size(), 1u);
    std::vector<std::string> keys;
    // Gathers the names in their stored order, so the comparison fixes the order of the fields as
    // well as which ones there are.
    for (const auto &[k, v] : alerts[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"auctionId", "assetId", "targetPrice", "alertWhenBelow", "enabled",
                                              "createdAt"}));
    EXPECT_EQ(alerts[0]["targetPrice"], 1000);
    EXPECT_EQ(alerts[0]["alertWhenBelow"], true);
    ASSERT_TRUE(pollUntil([&] { return labels(page->menuItems(id)).first() == "Edit Price Alert"; }));

    // The price reaches 1000; the next check fires once, and never again.
    mine(5);
    atHeight();
    settle(100);
    // Messages and calls from the setup are dropped here, so the counts below belong to the alert
    // check alone.
    notes->lines.clear();
    clearCalls();
    // Moves the fake clock by one full interval, which makes a check due without real waiting.
    clock.advance(PriceAlertProvider::kCheckIntervalMs);
    ASSERT_TRUE(pollUntil([&] { return notes->lines.size() == 1; }));
    EXPECT_EQ(callCount("GetBlockCount"), 1);
    // The price equals the target here, so an alert for "below 1000" fires at 1000 itself and not
    // only under it.
    EXPECT_EQ(notes->lines.first(),
              "info Price Alert Triggered: Auction a1b2c3d4e5f6... price is now 1000 sats (target: below 1000)");
    // The check ends when its write has landed, a turn after the file shows it.
    ASSERT_TRUE(pollUntil(
        [&] { return stored("price_alerts") == Json::array() && !locator().get<PriceAlertProvider>()->isChecking(); }));
    // The fired alert has been taken out of the settings, so a second check finds nothing to
    // report. Its call and its end are awaited before the messages are counted, or the count would
    // prove nothing.
    clock.advance(PriceAlertProvider::kCheckIntervalMs);
    ASSERT_TRUE(pollUntil(
        [&] { return callCount("GetBlockCount") >= 2 && !locator().get<PriceAlertProvider>()->isChecking(); }));
    settle(50);
    EXPECT_EQ(notes->lines.size(), 1);

    // A new alert, edited as "Rises above", then removed.
    atHeight();
    openAlertDialog(id, "Set Price Alert");
    // The auction only falls from 2000, so an alert for a rise above 5000 cannot be met and stays
    // in place to be edited.
    typeInto(inDialog<VeskTextField>("alertTargetField"), "5000");
    QTest::mouseClick(inDialog<VeskSegments>("alertDirection")->segments()[1], Qt::LeftButton);
    press(inDialog<VeskButton>("alertSaveButton"));
    EXPECT_EQ(notes->lines.last(), "success Alert Set: You will be notified when price rises above 5000 sats");
    openAlertDialog(id, "Edit Price Alert");
    EXPECT_EQ(dialog()->title(), "Edit Price Alert");
    // The dialog for editing opens with the saved target and direction, and its button speaks of
    // an update.
    EXPECT_EQ(inDialog<VeskTextField>("alertTargetField")->text(), "5000");
    EXPECT_EQ(inDialog<VeskSegments>("alertDirection")->selectedIndex(), 1);
    EXPECT_EQ(inDialog<VeskButton>("alertSaveButton")->label(), "Update Alert");
    press(inDialog<VeskButton>("alertRemoveButton"));
    EXPECT_EQ(notes->lines.last(), "success Alert Removed: Price alert has been removed");
    EXPECT_FALSE(dialog());
    EXPECT_EQ(stored("price_alerts"), Json::array());
}

// Walks a bid through refused input, a failure at the node and a success. The dialog stays open
// after the first two and closes only after the last.
TEST_F(AuctionBrowserTest, BiddingFromThePanel) {
    const QString gold = grant("Gold", 0);
    const qint64 h = height();
    // Start and end price are both 100, so the price does not depend on the height. A bid of 500
    // therefore buys 500 / 100 = 5 of the 50 on offer.
    const QString id = addAuction("bid-me-auction-0001", h, 10, 100, 100, 50, gold);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }));
    EXPECT_EQ(row(id).baseName, "Gold");
    EXPECT_EQ(row(id).quoteName, "BTC");
    page->table()->handleRowSelection(id);
    ASSERT_TRUE(pollUntil([&] { return page->panel() && !page->panel()->bidButton()->isDisabled(); }));
    page->panel()->bidButton()->click();
    ASSERT_TRUE(pollUntil([&] { return inDialog<VeskTextField>("bidAmountField") != nullptr; }));
    EXPECT_EQ(dialog()->title(), "Bid on Auction");
    EXPECT_EQ(inDialog<VeskTextField>("bidAmountField")->options().label, "Bid amount in BTC");

    // Starts the count afresh, so the zero below shows that none of the refused amounts reached
    // the node.
    clearCalls();
    for (const char *bad : {"abc", "", "0", "-5", " 5", "1.5", "9223372036854775808"}) {
        notes->lines.clear();
        typeInto(inDialog<VeskTextField>("bidAmountField"), bad);
        press(inDialog<VeskDialogActionButton>());
        EXPECT_EQ(notes->lines, QStringList({"error Invalid Bid: Please enter a valid bid amount"})) << bad;
        ASSERT_TRUE(dialog()) << bad;
    }
    EXPECT_EQ(callCount("DutchAuctionBid"), 0);
    // The refusal under the field goes once its cause is mended, not before, without another press.
    auto *line = inDialog<VeskTextView>("bidError");
    ASSERT_TRUE(line && line->isVisibleTo(dialog()));
    EXPECT_EQ(line->text(), "Please enter a valid bid amount");
    typeInto(inDialog<VeskTextField>("bidAmountField"), "-5");
    EXPECT_TRUE(line->isVisibleTo(dialog())) << "still not mended";
    typeInto(inDialog<VeskTextField>("bidAmountField"), "5");
    EXPECT_FALSE(line->isVisibleTo(dialog())) << "mended, not yet pressed";

    // The fault applies to one bid only, so the second press with the same amount goes through.
    daemon.post(
        "/faults",
        {{"method", "DutchAuctionBid"}, {"error", {{"code", "internal"}, {"message", "mempool full"}}}, {"times", 1}});
    typeInto(inDialog<VeskTextField>("bidAmountField"), "500");
    press(inDialog<VeskDialogActionButton>());
    ASSERT_TRUE(notes->lines.last().startsWith("error Bid Failed: ")) << notes->lines.last().toStdString();
    EXPECT_TRUE(notes->lines.last().contains("mempool full"));
    ASSERT_TRUE(dialog());
    // The amount survives the failure, and the press below sends it again without retyping.
    EXPECT_EQ(inDialog<VeskTextField>("bidAmountField")->text(), "500");

    // Drops the failed bid from the record, so that exactly one call is expected afterwards.
    clearCalls();
    press(inDialog<VeskDialogActionButton>());
    EXPECT_EQ(notes->lines.last(), "success Bid Successful: Received 5 Gold");
    EXPECT_FALSE(dialog());
    const auto bids = daemon.calls("DutchAuctionBid");
    ASSERT_EQ(bids.size(), 1u);
    // The amount is sent as text, not as a JSON number.
    EXPECT_EQ(bids[0]["payload"], Json({{"dutchAuctionId", id.toStdString()}, {"bidSize", "500"}}));
    // A successful bid makes the page read both the auctions and the height again.
    ASSERT_TRUE(pollUntil([&] { return callCount("DutchAuctions") >= 1 && callCount("GetBlockCount") >= 1; }));
}

TEST_F(AuctionBrowserTest, ThePageItsPanelAndDialogsInEveryLook) {
    const QString gold = grant("Gold", 0);
    const qint64 h = height();
    // The three auctions give one of each status: this one is active from h, the next starts at h
    // + 30, and the last ended 35 blocks ago.
    const QString id = addAuction("4f1c2a9be07d3c55aa10", h, 10, 150'000, 90'000, 2'500, gold);
    addAuction("9e8d7c6b5a4f3e2d1c0b", h + 30, 20, 2'000'000, 1'000'000, 150'000'000);
    addAuction("0a1b2c3d4e5f60718293", h - 40, 5, 5'000, 1'000, 800);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 3; }));
    // The favourite is stored by the asset's hash, not by the auction's id.
    awaitTask(page->model().toggleFavorite(gold));
    page->table()->handleRowSelection(id);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    inEveryLook([&](const QString &look) {
        shot(look + QStringLiteral("-auction-browser"));
        page->panel()->bidButton()->click();
        ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
        shot(look + QStringLiteral("-auction-bid"));
        // Each dialog is closed before the next picture, since the next look begins with the page
        // alone and dialog() gives the topmost open one.
        dialog()->close();
        settle(20);
        openAlertDialog(id, "Set Price Alert");
        shot(look + QStringLiteral("-auction-alert"));
        dialog()->close();
        settle(20);
    });
}

// In the room the page has in the 1200 x 600 window at 200 % (under the menu
// bar and the top bar's two runs of entries, above the bottom bar), and at
// 100 %: every column's cells lie whole in the table's view, the prices among
// them, with nothing to scroll sideways; with an auction's panel open too.
// In every look and both fonts.
TEST_F(AuctionBrowserTest, EveryColumnIsWholeInViewAtEveryTextSize) {
    // The text scale belongs to the whole application. Resetting it in a destructor also covers an
    // early return from a failed ASSERT, so later tests start at 100 %.
    struct Restore {
        ~Restore() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    const QString gold = grant("Gold", 0);
    const qint64 h = height();
    // Long durations and large amounts make the texts wide, which is what puts the columns under
    // strain.
    const QString id = addAuction("4f1c2a9be07d3c55aa10", h, 5000, 150'000, 90'000, 2'500, gold);
    addAuction("9e8d7c6b5a4f3e2d1c0b", h + 30, 300, 2'000'000, 1'000'000, 150'000'000);
    addAuction("0a1b2c3d4e5f60718293", h - 40, 5, 50'000, 1'000, 1'400);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 3; }));
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono})
            for (const qreal scale : {1.0, 2.0})
                for (const bool panel : {false, true}) {
                    VeskTheme::application().setData(
                        VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), font, b.style));
                    VeskTheme::application().setTextScale(scale);
                    window->resize(1200, 417);
                    // Selecting nothing closes the panel left open by the round before, so both
                    // widths are measured for each look, font and scale.
                    page->model().select(panel ? std::optional<QString>(id) : std::nullopt);
                    settle(40);
                    const std::string where = b.id().toStdString() + " " + toName(font).toStdString() + " " +
                                              std::to_string(qRound(scale * 100)) + (panel ? " with its panel" : "");
                    shot(QStringLiteral("auction-browser-") + QString::fromStdString(where).replace(' ', '-'));
                    VeskTable *table = page->table();
                    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << where << ": the table scrolls sideways";
                    const QList<VeskTableHeaderCell> headers = page->rows()->headers();
                    for (int column = 0; column < headers.size(); ++column) {
                        // Columns marked cutFirst may be shortened. In the others a tooltip would
                        // mean that the cell's text did not fit, so there must be none in any row.
                        if (!headers[column].cutFirst)
                            for (int row = 0; row < page->rows()->rowCount(); ++row)
                                EXPECT_FALSE(table->cellToolTip(row, column))
                                    << where << ": " << headers[column].name.toStdString() << " cut in row " << row;
                        const QRectF cell = table->cellRect(0, column);
                        // Column widths are fractional, so half a pixel past the edge is let
                        // through.
                        EXPECT_LE(cell.right(), table->viewport()->width() + 0.5)
                            << where << ": " << headers[column].name.toStdString() << " past the view's edge";
                    }
                }
}

// Keys typed into the search, one at a time as a person types: after each the
// table lists what the search finds (the newest first), the selected auction
// stays selected, and its panel open, also while the search hides its row.
// A key repaints the table and nothing under it: no paint of the card or of
// anything behind the table reaches the table's area.
TEST_F(AuctionBrowserTest, KeysTypedListWhatTheyFindKeepTheSelectionAndRepaintTheRowsAlone) {
    const qint64 h = height();
    addAuction("aa11-first", h - 5, 100, 1000, 500);
    addAuction("AB22-second", h - 4, 100, 1000, 500);
    // The later an auction starts, the higher it is listed, so the four come out in the reverse of
    // the order they are added in. "AB22-second" is in capitals to show that the search ignores
    // case.
    const QString selected = addAuction("ab33-third", h - 3, 100, 1000, 500);
    addAuction("cd44-fourth", h - 2, 100, 1000, 500);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 4; }));
    page->table()->handleRowSelection(selected);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    QLineEdit *line = page->search()->lineEdit();
    line->setFocus(Qt::MouseFocusReason);
    // Lets the paints from the selection and the focus finish before the spy is set up, so they
    // are not taken for the work of a key.
    settle(50);

    QWidget *viewport = page->table()->viewport();
    // Each widget reports its paint in its own coordinates. Moving the regions into those of the
    // window allows the paint of one widget to be compared with the place of another.
    const auto inWindow = [&](QWidget *w, const QRegion &r) { return r.translated(w->mapTo(window.get(), QPoint())); };
    QRegion underTheRows;
    int rowPaints = 0;
    PaintSpy spy([&](QWidget *w, const QRegion &region) {
        // Paints in other windows cannot lie under the rows, and mapTo needs a widget that is
        // inside the test's window.
        if (w->window() != window.get()) return;
        if (w == viewport || page->table()->isAncestorOf(w)) {
            // Only the viewport's own paints are counted as row paints; those of the table's other
            // children are let pass. What remains is kept only where it overlaps the viewport.
            rowPaints += w == viewport;
            return;
        }
        underTheRows += inWindow(w, region) & inWindow(viewport, viewport->rect());
    });

    const QStringList all = {"cd44-fourth", "ab33-third", "AB22-second", "aa11-first"};
    // The text and the rows expected after the key has been pressed, each step building on the one
    // before.
    struct Key {
        Qt::Key key;
        const char *text;
        QStringList listed;
    };
    const std::vector<Key> keys = {
        {Qt::Key_A, "a", {"ab33-third", "AB22-second", "aa11-first"}},
        {Qt::Key_B, "ab", {"ab33-third", "AB22-second"}},
        {Qt::Key_3, "ab3", {"ab33-third"}},
        {Qt::Key_Backspace, "ab", {"ab33-third", "AB22-second"}},
        {Qt::Key_Backspace, "a", {"ab33-third", "AB22-second", "aa11-first"}},
        {Qt::Key_1, "a1", {"aa11-first"}},
        {Qt::Key_Backspace, "a", {"ab33-third", "AB22-second", "aa11-first"}},
        {Qt::Key_Backspace, "", all},
    };
    for (const Key &k : keys) {
        // Taken before the key, so the wait below asks for a new render and at least one paint of
        // the rows, not for ones already done.
        const int renders = page->renderCount();
        underTheRows = QRegion();
        rowPaints = 0;
        QTest::keyClick(line, k.key);
        ASSERT_TRUE(pollUntil([&] { return page->renderCount() > renders && rowPaints > 0; })) << k.text;
        // Gives late paints time to arrive, as one under the rows might come after the rows' own.
        settle(30);
        QStringList listed;
        for (int i = 0; i < page->rows()->rowCount(); ++i) listed << page->rows()->rowId(i);
        EXPECT_EQ(line->text(), k.text);
        EXPECT_EQ(listed, k.listed) << k.text;
        // Holds for "a1" too, where only "aa11-first" is listed and the selected row is hidden.
        EXPECT_EQ(page->table()->selectedRowId(), selected) << k.text;
        EXPECT_TRUE(page->panel() && page->panel()->auctionId() == selected) << k.text;
        EXPECT_TRUE(underTheRows.isEmpty())
            << k.text << ": painted under the rows at " << underTheRows.boundingRect().x() << ","
            << underTheRows.boundingRect().y() << " size " << underTheRows.boundingRect().width() << "x"
            << underTheRows.boundingRect().height();
    }
}

// A changed auction list is made ready to list off the event loop: until it
// is, the page goes on listing the list before (rows and counts alike), and
// then shows the new one in place: the selected auction, its panel, the
// scroll position, the focus and the typed search all stay.
TEST_F(AuctionBrowserTest, AChangedListIsShownWhenReadyInPlaceKeepingSelectionScrollFocusAndSearch) {
    const qint64 h = height();
    // The ids run from auction-000 to auction-059 with rising start heights. All of them contain
    // an "a", so the letter typed below leaves all 60 listed.
    for (int i = 0; i < 60; ++i)
        addAuction(QStringLiteral("auction-%1").arg(i, 3, 10, QLatin1Char('0')), h - 100 + i, 1000, 1000, 500);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 60; }));
    const QString selected = QStringLiteral("auction-020");
    page->table()->handleRowSelection(selected);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    QLineEdit *line = page->search()->lineEdit();
    line->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(line, Qt::Key_A);
    ASSERT_TRUE(pollUntil([&] { return page->model().searchText() == "a"; }));
    QScrollBar *scroll = page->table()->verticalScrollBar();
    // The position set next must be within the range, or the scroll bar would clamp it and the
    // later comparison with 200 would fail.
    ASSERT_GT(scroll->maximum(), 200) << "60 rows scroll";
    scroll->setValue(200);
    settle(30);

    // The gate must be closed before the new auction is fetched, or the list could be ready before
    // it is checked that the old one stays.
    auto gate = std::make_unique<ListingGate>();
    addAuction("auction-new", h, 1000, 1000, 500);
    registryFetched();
    // The registry already has the new list while the page still shows 60 rows, which proves that
    // the wait is the page's and not the fetch's.
    ASSERT_EQ(registry().auctions().size(), 61u);
    settle(100);
    EXPECT_EQ(page->rows()->rowCount(), 60) << "the list before stays until the new one is ready";
    EXPECT_EQ(segmentLabels().value(0), "All 60");

    gate->open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 61; }));
    settle(30);
    // The new auction starts last and so goes on top. The scroll value stays at 200 even though a
    // row has been added above.
    EXPECT_EQ(listed().value(0), "auction-new");
    EXPECT_EQ(segmentLabels().value(0), "All 61");
    EXPECT_EQ(page->table()->selectedRowId(), selected);
    ASSERT_TRUE(page->panel());
    EXPECT_EQ(page->panel()->auctionId(), selected);
    EXPECT_EQ(scroll->value(), 200);
    // Asks the window and not the application, so the answer does not depend on the window being
    // the active one.
    EXPECT_EQ(window->focusWidget(), line);
    EXPECT_EQ(line->text(), "a");
}

// What a new list is made ready for can be old by the time it is: a search
// typed meanwhile is what the rows then show, never the rows of the search
// before; and a list the node replaced meanwhile is never shown at all.
TEST_F(AuctionBrowserTest, AListMadeReadyForAnOlderSearchOrAnOlderAnswerNeverReplacesTheNewer) {
    const qint64 h = height();
    addAuction("aa11-first", h - 3, 100, 1000, 500);
    addAuction("ab22-second", h - 2, 100, 1000, 500);
    addAuction("cd33-third", h - 1, 100, 1000, 500);
    open();
    atHeight();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 3; }));
    QLineEdit *line = page->search()->lineEdit();
    line->setFocus(Qt::MouseFocusReason);
    QList<int> shownCounts;
    // Notes the row count at each reset, so a list shown for just a moment leaves its count behind
    // even if a poll misses it.
    QObject::connect(page->rows(), &QAbstractItemModel::modelReset, page,
                     [&] { shownCounts << page->rows()->rowCount(); });

    // Made ready for no search; "ab" is typed before it is.
    auto gate = std::make_unique<ListingGate>();
    addAuction("ab44-fourth", h, 100, 1000, 500);
    registryFetched();
    QTest::keyClick(line, Qt::Key_A);
    QTest::keyClick(line, Qt::Key_B);
    // The gate is still closed, so the search runs over the three auctions of the old list and
    // finds one.
    ASSERT_TRUE(pollUntil([&] { return listed() == QStringList({"ab22-second"}); }));
    gate->open();
    ASSERT_TRUE(pollUntil([&] { return listed().size() == 2; }));
    settle(50);
    EXPECT_EQ(listed(), QStringList({"ab44-fourth", "ab22-second"}));
    EXPECT_EQ(line->text(), "ab");
    // All four auctions would be listed for the empty search, so a 4 here would mean that rows
    // made ready before the typing got through.
    EXPECT_FALSE(shownCounts.contains(4)) << "the rows of the empty search were shown";

    // Two answers while the first is being made ready: only the second shows.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Backspace);
    // With the search empty again all four auctions are listed, which is the starting point for
    // the second race.
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 4; }));
    // The 4 just shown was rightly shown, so the record starts anew and only the lists that follow
    // are judged.
    shownCounts.clear();
    // The former gate is already open, so destroying it here releases nothing more.
    gate = std::make_unique<ListingGate>();
    addAuction("ef55-fifth", h + 1, 100, 1000, 500);
    // Fetched separately, so the registry gives out a list of five and then one of six while the
    // gate is closed.
    registryFetched();
    addAuction("ef66-sixth", h + 2, 100, 1000, 500);
    registryFetched();
    ASSERT_EQ(registry().auctions().size(), 6u);
    gate->open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 6; }));
    settle(50);
    EXPECT_EQ(listed().value(0), "ef66-sixth");
    // A 5 would come only from the list in between, which was already replaced when the gate
    // opened.
    EXPECT_FALSE(shownCounts.contains(5)) << "the answer before the newest was shown";
}
