// Broadcasting from the explorer's header menu and the withdrawals segment,
// against the stand-in.
#include "tests/ui/pages/chainexplorer/ExplorerPageFixture.h"

#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/ExplorerTables.h"
#include "ui/pages/chainexplorer/WithdrawalsTab.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/inputs/VeskTextarea.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

// Drives the broadcast dialog and the withdrawals segment through their widgets and checks both
// what is shown and which calls reach the daemon. A broadcast goes from the header menu to the
// dialog, where a paste is either refused on the spot or sent, and ends in a result or an error.
// Withdrawals are fetched when their segment is selected and again as the test clock moves on.
// Answers arrive asynchronously, so the tests poll for a visible state before they check details,
// and they clear the recorded calls before counting.
class ExplorerBroadcastTest : public ExplorerPageTest {
protected:
    // Goes the way a person does, menu first and then its entry, waiting for each to appear. The
    // checks are EXPECTs because gtest's ASSERTs return without a value and so don't compile in a
    // function that returns one.
    ExplorerBroadcastDialog *openDialog() {
        auto *button = static_cast<VeskRowMenuButton *>(tab()->broadcastButton()->menuButton());
        button->open();
        EXPECT_TRUE(pollUntil([&] { return menuItem("Broadcast Transaction") != nullptr; }));
        menuItem("Broadcast Transaction")->select();
        EXPECT_TRUE(pollUntil([&] { return find<ExplorerBroadcastDialog>("explorerBroadcastDialog") != nullptr; }));
        return find<ExplorerBroadcastDialog>("explorerBroadcastDialog");
    }
    // Writes to the inner editor and then lets pending events run, so that the dialog has taken in
    // the text before a caller clicks.
    void paste(ExplorerBroadcastDialog *d, const QString &text) {
        d->textArea()->textEdit()->setPlainText(text);
        QCoreApplication::processEvents();
    }
};

TEST_F(ExplorerBroadcastTest, BadPastesAreRefusedInWordsWithoutACall) {
    open();
    ExplorerBroadcastDialog *d = openDialog();
    ASSERT_TRUE(d);
    const QString invalid = QStringLiteral("The signed transaction contains invalid JSON.");
    const QString notObject = QStringLiteral("The signed transaction must be a JSON object.");
    // The refusals come in stages: blank text, text that doesn't parse, then JSON that parses but
    // is no object. The last case has 100000 balanced brackets; it must end as invalid JSON and
    // not as "no object", so nesting that deep has to be stopped by the parser.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "Paste a signed transaction."},
        {"  \n ", "Paste a signed transaction."},
        {"{", invalid},
        {"[1,2]", notObject},
        {"3", notObject},
        {"\"x\"", notObject},
        {"true", notObject},
        {"null", notObject},
        {QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']')), invalid},
    };
    // Calls made while the page opened would otherwise spoil the count of zero below.
    clearCalls();
    for (const auto &[text, expected] : cases) {
        // The trace is cut to 20 characters because the longest case has 200000.
        SCOPED_TRACE(text.left(20).toStdString());
        paste(d, text);
        d->broadcastButton()->click();
        ASSERT_TRUE(pollUntil([&] { return d->error() == expected; }));
        EXPECT_EQ(d->textArea()->text(), text) << "the paste stays";
    }
    EXPECT_EQ(callCount("BroadcastTransaction"), 0);
}

TEST_F(ExplorerBroadcastTest, ABroadcastSendsThePasteAsIsShowsTheResultAndOpensTheTransaction) {
    open();
    auto *button = tab()->broadcastButton();
    // Neither call is awaited, so the second comes while the first is still opening its dialog.
    // The queued events run before the count, to give a second dialog the chance to show up.
    detach(button->openDialog(), QStringLiteral("first"));
    detach(button->openDialog(), QStringLiteral("second"));
    ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
    runQueuedEvents();
    EXPECT_EQ(dialogs(), 1) << "two quick choices, one dialog";
    auto *d = find<ExplorerBroadcastDialog>("explorerBroadcastDialog");
    // The blanks and line breaks around the JSON are there on purpose: the payload must equal the
    // paste character by character, so trimming or reformatting before sending fails the test.
    const QString pasted =
        QStringLiteral("  \n{\"outputs\":[{\"address\":\"abcdefabcdefabcdefabcdefabcdef\",\"value\":5}]}\n ");
    paste(d, pasted);
    d->broadcastButton()->click();
    ASSERT_TRUE(pollUntil([&] { return d->result().has_value(); }));
    EXPECT_EQ(lastPayload("BroadcastTransaction")["chain"], "ridovuvi");
    EXPECT_EQ(QString::fromStdString(lastPayload("BroadcastTransaction")["signedTransaction"].get<std::string>()),
              pasted);
    // The txid is taken from the daemon's answer, then looked for in the dialog and in the
    // explorer's open target, which ties all three to the same transaction.
    const QString txid = QString::fromStdString(d->result()->txid());
    const QList<VeskTextView *> texts = d->findChildren<VeskTextView *>();
    QStringList shown;
    for (auto *t : texts) shown << t->text();
    EXPECT_TRUE(shown.contains("The node accepted the transaction."));
    EXPECT_TRUE(shown.contains("The node will relay the transaction to peers."));
    EXPECT_TRUE(shown.contains("The transaction remains pending until a block includes it."));
    EXPECT_TRUE(shown.contains(txid));
    d->openButton()->click();
    ASSERT_TRUE(panelShows("Transaction"));
    EXPECT_EQ(tab()->openTarget()->id, txid);
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(button->dialogOpen());
}

TEST_F(ExplorerBroadcastTest, ABroadcastPastItsTimeLimitShowsTheErrorAndTheDialogClosesAgain) {
    open();
    ExplorerBroadcastDialog *d = openDialog();
    // The daemon holds back one answer for 120 s, far longer than the 30 s limit, so it is the
    // limit that ends the call.
    daemon.post("/faults", {{"method", "BroadcastTransaction"}, {"delayMs", 120000}, {"times", 1}});
    paste(d, "{}");
    d->broadcastButton()->click();
    ASSERT_TRUE(pollUntil([&] { return d->busy(); }));
    // A close asked for during the broadcast must be ignored, not postponed: the dialog is still
    // there after the queued events have run, and it takes a second request at the end to close
    // it.
    d->requestClose();
    runQueuedEvents();
    EXPECT_TRUE(dialog()) << "not while busy";
    // Goes 500 ms past the limit on the test clock, so the test needn't wait out the 30 s.
    advance(*clock, ExplorerModel::kBroadcastLimitMs + 500, 500);
    ASSERT_TRUE(pollUntil([&] { return !d->busy(); }));
    ASSERT_TRUE(d->error());
    EXPECT_TRUE(d->error()->contains("no answer within 30 s")) << d->error()->toStdString();
    EXPECT_EQ(d->textArea()->text(), "{}");
    d->requestClose();
    ASSERT_TRUE(pollUntil([&] { return dialog() == nullptr; }));
}

TEST_F(ExplorerBroadcastTest, WithdrawalsPollWhileTheirSegmentIsShownWhicheverTabIsActive) {
    open();
    clearCalls();
    tab()->selectSegment(1);
    WithdrawalsTab *w = tab()->withdrawalsTab();
    ASSERT_TRUE(w);
    ASSERT_TRUE(pollUntil([&] { return w->summaryLine()->isVisible(); }));
    // Selecting the segment fetches at once, without the clock moving.
    EXPECT_EQ(callCount("GetWithdrawals"), 1);
    EXPECT_EQ(w->summaryLine()->text(), "The chain proposes none");
    auto *failed = w->stats()->findChild<VeskStat *>("stat:Last failed bundle");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->valueView()->text(), "—");
    // With no bundle proposed this figure is left out altogether, while the last failed bundle
    // stays as a dash.
    EXPECT_FALSE(w->stats()->findChild<VeskStat *>("stat:Total amount"));
    // A poll writes the figures it keeps in place.
    const QPointer<VeskStat> firstFailed(failed);
    EXPECT_EQ(w->table()->model()->rowCount(), 0);

    daemon.post("/state/node/fund", {{"sats", 1'000'000}});
    withdraw(chain_samples::kSignetAddress, 5000, 700);
    withdraw(chain_samples::kSignetAddress, 3000, 700);
    tab()->setTickerMode(false); // another home tab: the withdrawals still poll
    // One poll interval: the fetch on selection and this one make the two calls counted below.
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return w->table()->model()->rowCount() == 2; }));
    EXPECT_EQ(callCount("GetWithdrawals"), 2);
    EXPECT_TRUE(w->summaryLine()->text().startsWith("2 withdrawals")) << w->summaryLine()->text().toStdString();
    runQueuedEvents();
    // A QPointer turns null when its object is deleted, so it tells a figure updated in place from
    // one built anew. The queued events run first so that a pending deletion would have taken
    // effect.
    EXPECT_TRUE(firstFailed) << "the figure was drawn anew";
    EXPECT_TRUE(w->stats()->findChild<VeskStat *>("stat:Total amount"));
    auto *model = w->table()->model();
    // Both withdrawals go to the same address, so the row ids can't rest on the address alone.
    EXPECT_NE(model->rowId(0), model->rowId(1));
    auto items = model->contextMenuItems(model->rowId(1));
    ASSERT_EQ(items.size(), 1);
    static_cast<VeskMenuItem *>(items[0])->select();
    EXPECT_EQ(clipboard.held, chain_samples::kSignetAddress);
    // The menu items belong to the caller here and have to be deleted, after the last use of them.
    qDeleteAll(items);

    // Failing the bundle moves it from the proposed withdrawals to the last failed figure, which
    // must change from a dash to a height in the same widget.
    daemon.post("/state/explorer/bundle", {{"fail", true}});
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return w->summaryLine()->text() == "The chain proposes none"; }));
    failed = w->stats()->findChild<VeskStat *>("stat:Last failed bundle");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->valueView()->text().startsWith("Height ")) << failed->valueView()->text().toStdString();
    EXPECT_EQ(failed, firstFailed.data()) << "the figure was drawn anew";
    // A widget waiting for its deletion is still found by findChild, so the queue has to run
    // before the figure can count as gone.
    runQueuedEvents();
    EXPECT_FALSE(w->stats()->findChild<VeskStat *>("stat:Total amount")) << "a figure that went stayed";

    tab()->selectSegment(0);
    // A call sent before the switch may reach the stand-in after it.
    clearCallsWhenSettled();
    // Three poll intervals pass without a call, which shows that leaving the segment stops the
    // polling.
    advance(*clock, 9000);
    EXPECT_EQ(callCount("GetWithdrawals"), 0);
}

TEST_F(ExplorerBroadcastTest, WithdrawalsShowAFailureOnlyUntilTheFirstAnswer) {
    open();
    // These bytes don't parse as a protobuf message, so the very first fetch fails with nothing
    // older to show. They are set before the segment is selected, since that already fetches.
    answerBytes("GetWithdrawals", QByteArray("\xff\xff\xff", 3));
    tab()->selectSegment(1);
    WithdrawalsTab *w = tab()->withdrawalsTab();
    ASSERT_TRUE(pollUntil([&] { return w->model().error().has_value(); }));
    ASSERT_TRUE(pollUntil([&] { return w->placeholder()->isVisible(); }));
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return w->summaryLine()->isVisible(); }));
    // Now the failure comes after a good answer: the model does report the error, but the summary
    // stays in place of the placeholder.
    daemon.post("/faults", {{"method", "GetWithdrawals"}, {"error", {{"code", "unavailable"}, {"message", "down"}}}});
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return w->model().error().has_value(); }));
    runQueuedEvents();
    EXPECT_TRUE(w->summaryLine()->isVisible()) << "the last answer stays";
    EXPECT_EQ(w->summaryLine()->text(), "The chain proposes none");
}

} // namespace
