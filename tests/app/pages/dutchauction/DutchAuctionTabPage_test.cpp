// The Dutch Auction tab driven as a person would, against the stand-in node
// (running, funded, GOLD granted) with the fake clock: what creating and
// bidding send (the daemon's call log), what the user is told, and what the
// table and the side panels show of the node's auctions.
#include "app/pages/assetparts/PanelKeyValue.h"
#include "app/pages/dutchauction/CreateAuctionForm.h"
#include "app/pages/dutchauction/DutchAuctionDetailsPanel.h"
#include "app/pages/dutchauction/DutchAuctionTabPage.h"
#include "app/pages/dutchauction/DutchAuctionTableModel.h"
#include "core/models/LookEnums.h"
#include "tests/app/pages/AssetTradePageTest.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <functional>

namespace {

using Json = StandinDaemon::Json;

// A node answer for DutchAuctions: [id, fields] pairs as the node writes them.
Json auctionPair(const std::string &id, const std::string &base, const std::string &status,
                 std::optional<qint64> price) {
    // Only the base asset, the status and the price vary. The amount of 40 and the prices of 100
    // and 10 are fixed, and the tests below look for these same numbers in the table.
    Json fields = {{"base_asset", base}, {"quote_asset", "btc"}, {"base_amount", 40}, {"initial_price", 100},
                   {"final_price", 10},  {"start_block", 5},     {"duration", 20},    {"status", status}};
    // Without a price the key is left out altogether, not written as null or 0. The table then
    // shows "N/A", and the details list has no "Current Price" line.
    if (price) fields["current_price"] = *price;
    return Json::array({id, fields});
}

// Drives the page through typed text, clicks and menus, then reads back the models and the
// daemon's call log. The helpers use ASSERT, which on failure returns from the helper alone, so a
// test runs on after a failed helper and has to check what it needs itself.
class DutchAuctionTabPageTest : public AssetTradePageTest {
protected:
    void open(int width = 1300, int height = 800) {
        window = keyboardWindow(width, height);
        page = new DutchAuctionTabPage;
        (new QVBoxLayout(window.get()))->addWidget(page);
        // The skeleton goes once the first list has come in, so after open() a test can read the
        // rows without a further wait.
        ASSERT_TRUE(pollUntil([&] { return !page->skeleton()->isSkeletonEnabled(); }, kPageWaitMs));
        rendered();
    }
    // Values go in the order base asset, quote asset, base amount, start block, duration, initial
    // price, final price. So {gold, "btc", "10", "0", "5", "100", ""} means an amount of 10 from
    // block 0 for 5 blocks, starting at 100, with the final price left empty.
    void fillForm(const QStringList &values) {
        CreateAuctionForm *f = page->createForm();
        const QList<VeskTextField *> fields = {f->baseAsset(), f->quoteAsset(),   f->baseAmount(), f->startBlock(),
                                               f->duration(),  f->initialPrice(), f->finalPrice()};
        // value(i) gives an empty string past the end of the list, so a short list clears the
        // remaining fields instead of reading out of range.
        for (int i = 0; i < fields.size(); ++i) typeInto(fields[i], values.value(i));
        rendered();
    }
    void pressCreate() {
        VeskButton *button = page->createForm()->createButton();
        button->click();
        // Waits for both the button and the model to be idle. This says nothing about success: a
        // form refused by its own check sends no call and passes here too, so callers look at the
        // error line or the call log afterwards.
        ASSERT_TRUE(pollUntil([&] { return !button->isLoading() && !page->model().isCreating(); }, kPageWaitMs));
        rendered();
    }
    // Routes that are already closed may still be listed for the window, so they are skipped. The
    // result is null when no dialog is open, which is what the polling callers test for.
    VeskDialogRoute *dialog() const {
        for (auto *d : VeskDialogRoute::openIn(window.get()))
            if (!d->isClosed()) return d;
        return nullptr;
    }
    // The index counts within the rows now shown, so it holds only until the search or the
    // auctions change. An id that is not shown gives -1.
    int rowOf(const QString &id) const {
        const auto &rows = page->rows()->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) return int(i);
        return -1;
    }
    // Sends a real mouse press to the viewport at the middle of the row, so the table's own hit
    // testing and selection run. The row has to be laid out already for its rectangle to be right.
    void clickRow(int row) {
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {},
                          page->table()->rowRect(row).center().toPoint());
        rendered();
    }
    // Opens the bid dialog from a row's menu.
    VeskDialogRoute *bidDialogFromMenu(int row) {
        page->table()->openRowMenu(row);
        if (!pollUntil([&] { return menuItem("Place Bid") != nullptr; }, kPageWaitMs)) return nullptr;
        menuItem("Place Bid")->select();
        // The outcome of this wait is not needed: if it times out, dialog() returns null and the
        // caller's assertion reports it.
        pollUntil([&] { return dialog() != nullptr; }, kPageWaitMs);
        return dialog();
    }
    void bid(VeskDialogRoute *d, const QString &text) {
        auto *field = d->findChild<VeskTextField *>("bidSizeField");
        ASSERT_TRUE(field);
        typeInto(field, text);
        // The button is looked up by type without a name, so this relies on the submitting button
        // being the first action button found in the dialog. A refused bid leaves the dialog open
        // and it can be used again; an accepted one closes it.
        d->findChild<VeskDialogActionButton *>()->click();
        rendered();
    }
    // Dereferences the model's chosen auction, so a row must have been chosen first. The labels
    // come from the function that makes the panel's lines, not from the widgets.
    QStringList detailLabels() const {
        QStringList out;
        for (const auto &[label, value] : DutchAuctionDetailsPanel::detailLines(*page->model().detailsAuction()))
            out << label;
        return out;
    }

    // Owned by the window through its layout. Each open() makes a new page and a new window, so
    // pointers into the former page must not be kept across it.
    DutchAuctionTabPage *page = nullptr;
};

// Builds the page by hand instead of through open(), because open() waits until the skeleton is
// gone and the skeleton is part of what is checked here.
TEST_F(DutchAuctionTabPageTest, ShowsTheNodesAuctionsAsReportedSearchesThemAndOpensTheirDetails) {
    const std::string longAsset(64, 'e');
    const Json list = Json::array({auctionPair("abc", "gold", "Active", std::nullopt),
                                   auctionPair(std::string(64, 'a'), longAsset, "Ended", 10),
                                   auctionPair(std::string(64, 'b'), "silver", "Pending", 100)});
    // Both the delay and the prepared answer are used up by one call, and both must be in place
    // before the page is made, since the page asks for the list by itself. The 300 ms leave time
    // to see the skeleton.
    daemon.post("/faults", {{"method", "DutchAuctions"}, {"delayMs", 300}, {"times", 1}});
    daemon.post("/answers", {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", list.dump()}}}, {"times", 1}});
    window = keyboardWindow(1300, 800);
    page = new DutchAuctionTabPage;
    (new QVBoxLayout(window.get()))->addWidget(page);
    rendered();
    // On a slow machine the answer may have come in already, and then the skeleton may rightly be
    // gone, so it is checked only while the call is unanswered.
    if (!daemon.answered("DutchAuctions")) {
        EXPECT_TRUE(page->skeleton()->isSkeletonEnabled());
    }
    EXPECT_TRUE(page->createPanel()->isVisibleTo(page)) << "the create panel is open at first";
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 3; }, kPageWaitMs));
    rendered();
    EXPECT_FALSE(page->skeleton()->isSkeletonEnabled());

    const auto cells = [&](int row) {
        QStringList out;
        for (const VeskTableCell &c : page->rows()->cells(row, false)) out << c.value;
        return out;
    };
    // The id column keeps at most ten characters and adds two dots even to a short id, so "abc"
    // becomes "abc..". A 64-character asset is cut to 34 characters and three dots, while "gold"
    // stays whole. Copying a cell still gives the full value.
    EXPECT_EQ(cells(0), QStringList({"abc..", "gold", "btc", "40", "N/A", "\u2003 Active"}));
    EXPECT_EQ(cells(1), QStringList({"aaaaaaaaaa..", QString(34, 'e') + "...", "btc", "40", "10", "\u2003 Ended"}));
    EXPECT_EQ(page->rows()->cells(1, false)[1].copyValue, QString::fromStdString(longAsset));
    EXPECT_EQ(page->rows()->cells(1, false)[0].copyValue, QString(64, 'a'));

    // Searching "act" finds by status; the case of the text does not matter.
    typeInto(page->search(), "ACT");
    rendered();
    ASSERT_EQ(page->rows()->rowCount(), 1);
    EXPECT_EQ(page->rows()->rows()[0].id, "abc");
    // This run of letters occurs only in the second auction's 64-character base asset, so the
    // search is shown to cover the asset as well as the status.
    typeInto(page->search(), "eeee");
    rendered();
    ASSERT_EQ(page->rows()->rowCount(), 1);
    EXPECT_EQ(page->rows()->rows()[0].id, QString(64, 'a'));
    typeInto(page->search(), "");
    rendered();
    ASSERT_EQ(page->rows()->rowCount(), 3);

    // Choosing a row shows its details in place of the create panel.
    clickRow(rowOf("abc"));
    ASSERT_TRUE(page->detailsPanel());
    EXPECT_FALSE(page->createPanel()->isVisibleTo(page));
    EXPECT_EQ(page->detailsPanel()->objectName(), "dutch_auction_abc");
    EXPECT_EQ(page->detailsPanel()->price()->value(), "N/A");
    EXPECT_EQ(page->table()->selectedRowId(), "abc");
    // Nine labels, ending at "Status", because this auction has no price. The next one chosen has
    // a price of 10 and gains "Current Price" as its last line.
    EXPECT_EQ(detailLabels(), QStringList({"ID", "Base Asset", "Quote Asset", "Base Amount", "Initial Price",
                                           "Final Price", "Start Block", "Duration", "Status"}));
    clickRow(rowOf(QString(64, 'a')));
    ASSERT_TRUE(page->detailsPanel());
    EXPECT_EQ(page->detailsPanel()->price()->value(), "10");
    EXPECT_EQ(detailLabels().last(), "Current Price");
    QStringList values;
    for (auto *line : page->detailsPanel()->findChildren<VeskTextView *>()) values << line->text();
    EXPECT_TRUE(values.contains(QString::fromStdString(longAsset))) << "whole in the panel";

    // "Create New Auction" brings the form back; the close button closes every panel.
    page->createNewButton()->click();
    rendered();
    EXPECT_TRUE(page->createPanel()->isVisibleTo(page));
    EXPECT_FALSE(page->detailsPanel());
    EXPECT_EQ(page->table()->selectedRowId(), std::nullopt);
    page->model().closePanel();
    rendered();
    EXPECT_FALSE(page->createPanel()->isVisibleTo(page));
    EXPECT_FALSE(page->detailsPanel());
}

// Thousands of auctions are polled every few seconds and the page redraws for
// every panel it opens: the table is handed the list it already shows (the
// provider's own without a search, the search's kept one with it) and is
// told of nothing, until the auctions or the search change.
// What the page says stays true: an open details panel follows its row as
// the node's price and amount move, and the form's error goes once every
// field is mended, without another press.
TEST_F(DutchAuctionTabPageTest, TheDetailsPanelFollowsItsRowAndTheFormsErrorGoesOnceItsCauseIsMended) {
    // Prepares one answer with the same id but another amount and price, so the page sees the same
    // auction move, not a new one. It serves a single call, so each fetch under test needs its
    // own.
    const auto answer = [&](qint64 amount, qint64 price) {
        Json pair = auctionPair("abc", "gold", "Active", price);
        pair[1]["base_amount"] = amount;
        daemon.post(
            "/answers",
            {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", Json::array({pair}).dump()}}}, {"times", 1}});
    };
    answer(120, 1920);
    open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }, kPageWaitMs));
    clickRow(0);
    ASSERT_TRUE(page->detailsPanel());
    EXPECT_EQ(page->detailsPanel()->price()->value(), "1920");
    answer(99, 1800);
    // Fetches through the provider directly, so the test need not wait for the page's next poll.
    awaitTask(locator().get<RidovuviProvider>()->fetch());
    rendered();
    // Cell 4 is the current price, after the id, the two assets and the amount.
    ASSERT_TRUE(pollUntil([&] { return page->rows()->cells(0, false)[4].value == "1800"; }, kPageWaitMs));
    ASSERT_TRUE(page->detailsPanel());
    EXPECT_EQ(page->detailsPanel()->price()->value(), "1800");
    QStringList shown;
    for (auto *line : page->detailsPanel()->findChildren<VeskTextView *>()) shown << line->text();
    // The list is searched for whole texts, so the old price "1920" would not count as the old
    // amount "120".
    EXPECT_TRUE(shown.contains("99")) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.contains("120")) << shown.join('|').toStdString();

    page->createNewButton()->click();
    rendered();
    fillForm({gold, "btc", "10", "0", "5", "100", ""});
    pressCreate();
    ASSERT_TRUE(page->createForm()->errorLine()->isVisibleTo(page));
    // The final price is still empty and the amount is now a fraction, so two fields are wrong.
    // The error may go only after both are put right, with 15 and 10.
    typeInto(page->createForm()->baseAmount(), "1.5");
    rendered();
    EXPECT_TRUE(page->createForm()->errorLine()->isVisibleTo(page)) << "still not mended";
    typeInto(page->createForm()->baseAmount(), "15");
    typeInto(page->createForm()->finalPrice(), "10");
    rendered();
    EXPECT_FALSE(page->createForm()->errorLine()->isVisibleTo(page)) << "mended, not yet pressed";
    EXPECT_EQ(calls("DutchAuctionCreate"), 0);
}

TEST_F(DutchAuctionTabPageTest, TheTableIsGivenANewListOnlyWhenTheAuctionsOrTheSearchChanged) {
    const auto add = [&](const char *id) {
        daemon.post("/state/auctions/add",
                    {{"id", id}, {"initialPrice", 100}, {"finalPrice", 10}, {"startBlock", 0}, {"duration", 1000}});
    };
    for (const char *id : {"abc", "abd", "xyz"}) add(id);
    open();
    ASSERT_EQ(page->rows()->rowCount(), 3);
    // The spies are made after the page has loaded, so they count only what the steps below cause.
    QSignalSpy resets(page->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(page->rows(), &QAbstractItemModel::dataChanged);
    // Held here, so that no later list can take the address of one gone.
    DutchAuctionList shown = page->model().filteredAuctions();
    // Lists are compared by address, not by content. Without a search the model hands out the
    // provider's own list, and the table must refer to that same object, not to a copy.
    EXPECT_EQ(shown, provider().sharedAuctions());
    EXPECT_EQ(&page->rows()->rows(), shown.get());

    struct Step {
        const char *what;
        std::function<void()> act;
        int rows;
        bool sameList;
    };
    // Each step builds on the one before. From abc, abd and xyz, the search "ab" leaves 2; adding
    // abe makes 3 under the same search; clearing it shows all 4. Where sameList is true, the list
    // must keep its address and the table must send no signal.
    const std::vector<Step> steps = {
        {"a panel closed", [&] { page->model().closePanel(); }, 3, true},
        {"an unchanged poll", [&] { awaitTask(provider().fetch()); }, 3, true},
        {"a search", [&] { typeInto(page->search(), "ab"); }, 2, false},
        {"a panel opened over the search", [&] { page->model().openCreate(); }, 2, true},
        {"an auction more",
         [&] {
             add("abe");
             awaitTask(provider().fetch());
         },
         3, false},
        {"the search cleared", [&] { typeInto(page->search(), ""); }, 4, false},
    };
    for (const Step &step : steps) {
        // Counted anew before each step, so a signal from an earlier step is not held against this
        // one.
        const int told = int(resets.size() + changes.size());
        step.act();
        rendered();
        EXPECT_EQ(page->rows()->rowCount(), step.rows) << step.what;
        const DutchAuctionList now = page->model().filteredAuctions();
        EXPECT_EQ(&page->rows()->rows(), now.get()) << step.what;
        EXPECT_EQ(now == shown, step.sameList) << step.what;
        EXPECT_EQ(int(resets.size() + changes.size()) == told, step.sameList) << step.what;
        shown = now;
    }
}

TEST_F(DutchAuctionTabPageTest, CreatingChecksTheFormSendsItTrimmedAndRefreshesTheList) {
    open();
    EXPECT_EQ(page->rows()->rowCount(), 0);
    const QString v = gold;
    // Each set spoils one field of an otherwise valid form: an empty final price, a quote asset of
    // blanks only, a fraction, a duration one above the largest signed 64-bit number
    // (9223372036854775807), and letters for the start block.
    const std::vector<QStringList> invalid = {
        {v, "btc", "10", "0", "5", "100", ""},     {v, "  ", "10", "0", "5", "100", "10"},
        {v, "btc", "1.5", "0", "5", "100", "10"},  {v, "btc", "10", "0", "9223372036854775808", "100", "10"},
        {v, "btc", "10", "abc", "5", "100", "10"},
    };
    for (const QStringList &values : invalid) {
        fillForm(values);
        pressCreate();
        EXPECT_EQ(page->createForm()->errorLine()->text(), "All fields are required and must be valid numbers")
            << values.join('|').toStdString();
        EXPECT_TRUE(page->createForm()->errorLine()->isVisibleTo(page));
    }
    EXPECT_EQ(calls("DutchAuctionCreate"), 0);

    // Numbers with blanks around them are fine; so are the asset ids.
    fillForm({" " + v + " ", " btc", " 12 ", " 3 ", " 30 ", " 100 ", " 12 "});
    pressCreate();
    ASSERT_EQ(calls("DutchAuctionCreate"), 1);
    const Json sent = daemon.calls("DutchAuctionCreate").back();
    EXPECT_EQ(sent["payload"],
              Json::parse(R"({"startBlock":"3","duration":"30","baseAsset":")" + v.toStdString() +
                          R"(","baseAmount":"12","quoteAsset":"btc","initialPrice":"100","finalPrice":"12"})"));
    // The id is read from the daemon's logged response, so the message is checked against the very
    // transaction the node reported.
    const std::string txid = sent["response"]["txid"];
    ASSERT_EQ(notes->notes.size(), 1);
    EXPECT_EQ(notes->notes[0].message, QString::fromStdString("Dutch auction created successfully: " + txid));
    EXPECT_EQ(notes->notes[0].title, "Success");
    EXPECT_EQ(notes->notes[0].type, DialogType::success);
    EXPECT_EQ(page->createForm()->baseAsset()->text(), "");
    EXPECT_EQ(page->createForm()->finalPrice()->text(), "");
    EXPECT_FALSE(page->createForm()->errorLine()->isVisibleTo(page));
    // One call comes from opening the page and at least one more from the refresh after creating.
    // Polling may add others, so the count is only a lower bound.
    EXPECT_GE(calls("DutchAuctions"), 2);
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }, kPageWaitMs));
    EXPECT_TRUE(page->createPanel()->isVisibleTo(page)) << "the create panel stays open";

    // The node's refusal: its words under the form, the form kept.
    fillForm({v, "btc", "10", "0", "5", "1", "100"});
    pressCreate();
    EXPECT_TRUE(page->createForm()->errorLine()->text().contains("the price must not rise"))
        << page->createForm()->errorLine()->text().toStdString();
    EXPECT_EQ(page->createForm()->initialPrice()->text(), "1");
    EXPECT_EQ(notes->notes.size(), 1);
}

// The create panel is 380 px wide in every text size, so a label may wrap
// where its neighbour's does not ("Duration (blocks)" beside "Start Block"):
// the two fields of a row still share one line of boxes, each label whole
// above its own box. In the window's own size, in every look and both fonts.
TEST_F(DutchAuctionTabPageTest, TheCreateFormsPairedFieldsShareOneLineAtEveryTextSize) {
    // The theme is shared by the whole application, so it is put back in a destructor, which also
    // runs when an ASSERT leaves the test early.
    struct Restore {
        VeskThemeData look = VeskTheme::application().data();
        ~Restore() {
            VeskTheme::application().setData(look);
            VeskTheme::application().setTextScale(1.0);
        }
    } restore;
    // Measured in the page's coordinates, since the widgets compared have different parents.
    const auto top = [&](QWidget *w) { return w->mapTo(page, QPoint(0, 0)).y(); };
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono})
            for (const qreal scale : {1.0, 2.0}) {
                // Look and scale are set before the page is made, so each combination gets a
                // freshly built form.
                VeskTheme::application().setData(VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), font, b.style));
                VeskTheme::application().setTextScale(scale);
                open(1200, 600);
                runQueuedEvents();
                const std::string where =
                    b.id().toStdString() + " " + toName(font).toStdString() + " " + std::to_string(qRound(scale * 100));
                CreateAuctionForm *f = page->createForm();
                savePageShot(f, QStringLiteral("dutch-create-form-") + QString::fromStdString(where).replace(' ', '-'));
                const std::pair<VeskTextField *, VeskTextField *> rows[] = {{f->baseAsset(), f->quoteAsset()},
                                                                            {f->startBlock(), f->duration()},
                                                                            {f->initialPrice(), f->finalPrice()}};
                for (const auto &[left, right] : rows) {
                    EXPECT_EQ(top(left->box()), top(right->box()))
                        << where << ": " << left->options().label.toStdString() << " / "
                        << right->options().label.toStdString();
                    for (VeskTextField *field : {left, right}) {
                        auto *label = field->findChild<VeskTextView *>(QStringLiteral("fieldLabel"));
                        ASSERT_TRUE(label);
                        // heightForWidth gives the height the wrapped text needs at the label's
                        // present width; a lower label would cut off its last line.
                        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                            << where << ": " << label->text().toStdString() << " is cut";
                        EXPECT_LE(top(label) + label->height(), top(field->box()))
                            << where << ": " << label->text().toStdString() << " runs into its box";
                    }
                }
            }
}

TEST_F(DutchAuctionTabPageTest, BidsMustBeWholeAndAboveZeroAndReportWhatTheNodeSays) {
    open();
    fillForm({gold, "btc", "100", "0", "1000000", "10", "1"});
    pressCreate();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }, kPageWaitMs));
    const QString id = page->rows()->rows()[0].id;
    // Drops the note about the auction just created, so the counts below start from zero.
    notes->notes.clear();

    VeskDialogRoute *d = bidDialogFromMenu(0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title(), "Place Bid");
    // Unlike the create form, the bid field does not accept blanks around the number: " 5" is
    // refused. The dialog stays open after each refusal, so the same one serves the whole loop.
    for (const char *bad : {"0", "-1", "abc", "1.5", " 5", ""}) {
        bid(d, QString::fromLatin1(bad));
        EXPECT_FALSE(d->isClosed()) << bad;
        auto *error = d->findChild<VeskTextView *>("bidSizeError");
        ASSERT_TRUE(error && error->isVisibleTo(d)) << bad;
        EXPECT_EQ(error->text(), "Please enter a valid bid amount") << bad;
    }
    EXPECT_EQ(calls("DutchAuctionBid"), 0);
    // The error goes once its cause is mended, not before, without another press.
    auto *error = d->findChild<VeskTextView *>("bidSizeError");
    typeInto(d->findChild<VeskTextField *>("bidSizeField"), "-5");
    EXPECT_EQ(error->text(), "Please enter a valid bid amount") << "still not mended";
    typeInto(d->findChild<VeskTextField *>("bidSizeField"), "5");
    EXPECT_EQ(error->text().trimmed(), "") << "mended, not yet pressed";
    // Counted before the bid, so that a higher number afterwards shows the list was fetched again.
    const int fetches = calls("DutchAuctions");
    bid(d, "50");
    EXPECT_TRUE(d->isClosed());
    ASSERT_TRUE(pollUntil([&] { return notes->notes.size() == 1 && calls("DutchAuctions") > fetches; }, kPageWaitMs));
    const Json sent = daemon.calls("DutchAuctionBid").back();
    EXPECT_EQ(sent["payload"], Json::parse(R"({"dutchAuctionId":")" + id.toStdString() + R"(","bidSize":"50"})"));
    const std::string received = sent["response"]["baseAmount"];
    EXPECT_EQ(notes->notes[0].message,
              QString::fromStdString("Bid placed successfully. You will receive " + received + " base asset"));
    EXPECT_EQ(notes->notes[0].title, "Success");

    // On an auction the node has closed: its text in an error notification.
    daemon.post("/faults", {{"method", "DutchAuctionBid"},
                            {"error", {{"code", "failed_precondition"}, {"message", "auction is not active"}}},
                            {"times", 1}});
    clickRow(0);
    ASSERT_TRUE(page->detailsPanel());
    page->detailsPanel()->bidButton()->click();
    ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }, kPageWaitMs));
    // The amount passes the dialog's own check, so the call is sent and meets the prepared error.
    bid(dialog(), "7");
    ASSERT_TRUE(pollUntil([&] { return notes->notes.size() == 2; }, kPageWaitMs));
    EXPECT_EQ(notes->notes[1].type, DialogType::error);
    EXPECT_EQ(notes->notes[1].title, "Error");
    EXPECT_TRUE(notes->notes[1].message.startsWith("Failed to place bid: ")) << notes->notes[1].message.toStdString();
    EXPECT_TRUE(notes->notes[1].message.contains("auction is not active"));
}

class DutchAuctionTabPageShots : public DutchAuctionTabPageTest {
protected:
    void TearDown() override {
        VeskTheme::application().setData(previousLook);
        DutchAuctionTabPageTest::TearDown();
    }
    void shoot(const QString &name) {
        // Lets the layout and any opening animation settle before the picture.
        runQueuedEvents();
        rendered();
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        savePageShot(window.get(), name);
    }
    // Read while the fixture is being constructed, before the test body changes the look, and put
    // back in TearDown.
    VeskThemeData previousLook = VeskTheme::application().data();
};

TEST_F(DutchAuctionTabPageShots, EachPanelAndTheBidDialogInEveryLook) {
    PICTURES_ONLY();
    open();
    fillForm({gold, "btc", "100", "0", "1000000", "10", "1"});
    pressCreate();
    fillForm({gold, "btc", "5", "900000", "100", "500", "400"});
    pressCreate();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 2; }, kPageWaitMs));
    // Refused by the form for its fraction and empty fields, so the list stays at two auctions.
    fillForm({gold, "btc", "1.5", "", "", "", ""});
    pressCreate();
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        page->createNewButton()->click();
        shoot(b.id() + QStringLiteral("-dutch-create"));
        clickRow(0);
        ASSERT_TRUE(page->detailsPanel());
        shoot(b.id() + QStringLiteral("-dutch-details"));
        page->detailsPanel()->bidButton()->click();
        ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }, kPageWaitMs));
        // A bid of 0 is refused, which keeps the dialog open with its error showing for the
        // picture. It is then closed by hand, so that the next look starts without an open dialog.
        bid(dialog(), "0");
        shoot(b.id() + QStringLiteral("-dutch-bid"));
        dialog()->close();
        rendered();
        page->model().closePanel();
        shoot(b.id() + QStringLiteral("-dutch-closed"));
    }
}

} // namespace
