// The dashboard's sidechain cards driven as a person would against the
// stand-in node, with the fake clock: the balance skeletons, the receive
// address, what a send sends and shows, and the transaction table's sorting.
#include "tests/ui/pages/parentchain/SidechainWalletFixture.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/utils/Async.h"
#include "tests/support/ChainSamples.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/pages/walletparts/BalanceRow.h"
#include "ui/pages/walletparts/SidechainBalanceCard.h"
#include "ui/pages/walletparts/SidechainReceiveCard.h"
#include "ui/pages/walletparts/SidechainSendCard.h"
#include "ui/pages/walletparts/TransactionHistoryBox.h"
#include "ui/pages/walletparts/TransactionTable.h"
#include "ui/pages/walletparts/TransactionTableModel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A node client that does not answer the fee estimate until the test opens
// its gate (or the gate goes), and then fails it. A wait on the test's clock
// instead would outlive that clock and never end.
class FeelessSidechainRPC : public FakeSidechainRPC {
public:
    explicit FeelessSidechainRPC(Completion *gate) : gate_(gate) {}

    QCoro::Task<double> sideEstimateFee() override {
        const QPointer<Completion> gate = gate_;
        if (gate) co_await gate->wait();
        throw std::runtime_error("the node never answered");
    }

private:
    QPointer<Completion> gate_;
};

class SidechainCardsTest : public SidechainWalletTest {
protected:
    void SetUp() override {
        SidechainWalletTest::SetUp();
        locator().registerSingleton<FormatterProvider>(
            std::make_shared<FormatterProvider>(std::make_shared<SettingsProvider>()));
    }
    // Presses "Send" and waits until the send has ended, answering its dialog.
    std::optional<std::pair<QString, QString>> send(SidechainSendCard *card) {
        card->sendButton()->click();
        QCoreApplication::processEvents();
        std::optional<std::pair<QString, QString>> dialog;
        if (pollUntil(
                [&] { return !VeskDialogRoute::openIn(window.get()).isEmpty() || !card->sendButton()->isLoading(); },
                10000) &&
            !VeskDialogRoute::openIn(window.get()).isEmpty())
            dialog = takeDialog();
        EXPECT_TRUE(pollUntil([&] { return !card->sendButton()->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return dialog;
    }
    // The balance and receive cards side by side, as the home page's column shows them.
    std::pair<SidechainBalanceCard *, SidechainReceiveCard *> showBalanceAndReceive() {
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        auto *balanceCard = new SidechainBalanceCard;
        auto *receive = new SidechainReceiveCard;
        l->addWidget(balanceCard, 1, Qt::AlignTop);
        l->addWidget(receive, 1, Qt::AlignTop);
        show(row, 900, 320);
        return {balanceCard, receive};
    }
};

// The form's own error goes once its cause is mended, without another
// press; an edit that leaves the cause keeps it, and the node's words stay
// until the next press.
TEST_F(SidechainCardsTest, TheSendCardsOwnErrorGoesOnceItsCauseIsMended) {
    auto *card = show(new SidechainSendCard, 600, 400);
    loadBalance();
    const struct {
        const char *what;
        QString address, amount, error;
        QString notYetAddress, notYetAmount, mendAddress, mendAmount;
    } cases[] = {
        {"no amount", "addr", "", "Please enter a valid amount", "addr2", "", "addr2", "0.1"},
        {"no address", "   ", "0.1", "Please enter a destination address", "    ", "0.2", "addr", "0.2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        typeInto(card->addressField(), c.address);
        typeInto(card->amountField(), c.amount);
        EXPECT_FALSE(send(card));
        ASSERT_EQ(errorLine(card->card()), c.error);
        typeInto(card->addressField(), c.notYetAddress);
        typeInto(card->amountField(), c.notYetAmount);
        QCoreApplication::processEvents();
        EXPECT_EQ(errorLine(card->card()), c.error) << "its cause is still there";
        typeInto(card->addressField(), c.mendAddress);
        typeInto(card->amountField(), c.mendAmount);
        QCoreApplication::processEvents();
        EXPECT_EQ(errorLine(card->card()), "") << "mended, not yet pressed";
    }
    EXPECT_EQ(callCount("Transfer"), 0);

    daemon.post("/faults", {{"method", "Transfer"},
                            {"error", {{"code", "failed_precondition"}, {"message", "node says no"}}},
                            {"times", 1}});
    EXPECT_FALSE(send(card));
    ASSERT_TRUE(errorLine(card->card()).contains("node says no"));
    typeInto(card->amountField(), "0.3");
    QCoreApplication::processEvents();
    EXPECT_TRUE(errorLine(card->card()).contains("node says no")) << "the node's words stay until the next press";
}

TEST_F(SidechainCardsTest, TheSendCardCapsOnlyOnceTheBalanceLoadedAndSendsTheTrimmedAddress) {
    auto *card = show(new SidechainSendCard, 600, 400);
    EXPECT_EQ(card->addressField()->options().hintText, "Enter a Ridovuvi address");
    // Typed before the balance loaded: kept as typed, and a sum past 64-bit
    // satoshis is the client's range error.
    typeInto(card->addressField(), "addr");
    typeInto(card->amountField(), "999999999999");
    EXPECT_EQ(card->amountField()->text(), "999999999999");
    EXPECT_FALSE(send(card));
    EXPECT_FALSE(errorLine(card->card()).isEmpty());
    EXPECT_EQ(callCount("Transfer"), 0);
    EXPECT_EQ(card->amountField()->text(), "999999999999");

    loadBalance();
    typeInto(card->amountField(), "1");
    EXPECT_EQ(card->amountField()->text(), "0.49999");

    for (const auto &[address, amount, error] : std::vector<std::tuple<QString, QString, QString>>{
             {"addr", "", "Please enter a valid amount"}, {"   ", "0.1", "Please enter a destination address"}}) {
        typeInto(card->addressField(), address);
        typeInto(card->amountField(), amount);
        EXPECT_FALSE(send(card));
        EXPECT_EQ(errorLine(card->card()), error);
    }
    EXPECT_EQ(callCount("Transfer"), 0);

    // A refusal: its text on the card, the form kept.
    const std::string addr = chain_samples::kSidechainAddress;
    const QString typed = QString::fromStdString(" " + addr + " ");
    daemon.post("/faults", {{"method", "Transfer"},
                            {"error", {{"code", "failed_precondition"}, {"message", "node says no"}}},
                            {"times", 1}});
    typeInto(card->addressField(), typed);
    typeInto(card->amountField(), "0.1");
    EXPECT_FALSE(send(card));
    EXPECT_TRUE(errorLine(card->card()).contains("node says no")) << errorLine(card->card()).toStdString();
    EXPECT_EQ(card->addressField()->text(), typed);
    EXPECT_EQ(card->amountField()->text(), "0.1");
    shootEveryLook(QStringLiteral("send-card-error"));

    const auto dialog = send(card);
    const auto calls = daemon.calls("Transfer");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1]["payload"], Json({{"address", addr}, {"amountSats", "10000000"}, {"feeSats", "1000"}}));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, QString::fromStdString("You sent 0.1 BTC to " + addr));
    EXPECT_EQ(dialog->second, QString::fromStdString("TXID: " + calls[1]["response"]["txid"].get<std::string>()));
    EXPECT_EQ(card->addressField()->text(), "");
    EXPECT_EQ(card->amountField()->text(), "");
    EXPECT_EQ(errorLine(card->card()), "");
    EXPECT_TRUE(log.has(Logger::Level::Info, QString::fromStdString("doing sidechain withdrawal: 0.1 BTC to " + addr)));
}

TEST_F(SidechainCardsTest, WithoutAFeeEstimateASendSaysSoAndCallsNothing) {
    Completion unanswered;
    locator().unregister<SidechainRPC>();
    auto feeless = std::make_shared<FeelessSidechainRPC>(&unanswered);
    locator().registerSingleton<SidechainRPC>(feeless);
    auto *card = show(new SidechainSendCard, 600, 400);
    typeInto(card->addressField(), "addr");
    typeInto(card->amountField(), "0.1");
    EXPECT_FALSE(send(card));
    EXPECT_EQ(errorLine(card->card()), "Could not calculate network fee");
    EXPECT_EQ(callCount("Transfer"), 0);

    // A failed estimate is logged, not lost.
    unanswered.complete();
    EXPECT_TRUE(pollUntil([&] {
        return log.has(Logger::Level::Warning, "OverviewTabViewModel.estimateSidechainFee: background task failed");
    }));
}

TEST_F(SidechainCardsTest, BalanceAndReceiveCardsWaitForTheNodeThenShowItsFigures) {
    daemon.post("/faults", {{"method", "GetNewAddress"}, {"delayMs", 1500}, {"times", 1}});
    const auto [balanceCard, receive] = showBalanceAndReceive();
    EXPECT_TRUE(balanceCard->totalSkeleton()->isSkeletonEnabled());
    EXPECT_EQ(balanceCard->totalSkeleton()->description(), "Waiting for velmoras to boot...");
    EXPECT_TRUE(balanceCard->available()->skeleton()->isSkeletonEnabled());
    EXPECT_TRUE(balanceCard->pending()->skeleton()->isSkeletonEnabled());
    ASSERT_TRUE(receive->address()->field()->options().loading);
    EXPECT_TRUE(receive->address()->field()->options().loading->enabled);
    EXPECT_EQ(receive->address()->field()->options().loading->description, "Waiting for velmoras to boot...");
    EXPECT_EQ(receive->card()->height(), SidechainReceiveCard::kHeight);

    loadBalance();
    ASSERT_TRUE(pollUntil([&] { return addresses->sidechainAddress().has_value(); }, 10000));
    redraw();
    EXPECT_FALSE(balanceCard->totalSkeleton()->isSkeletonEnabled());
    EXPECT_EQ(balanceCard->total()->text(), locator().get<FormatterProvider>()->formatBTC(0.5));
    EXPECT_EQ(balanceCard->available()->amountText(), formatBitcoin(0.5));
    EXPECT_EQ(balanceCard->pending()->amountText(), formatBitcoin(0.0));
    EXPECT_FALSE(balanceCard->available()->skeleton()->isSkeletonEnabled());
    ASSERT_TRUE(addresses->sidechainAddress());
    EXPECT_EQ(receive->address()->field()->text(), *addresses->sidechainAddress());
    EXPECT_EQ(receive->address()->copyButton()->copyText(), *addresses->sidechainAddress());
    EXPECT_FALSE(receive->address()->field()->options().loading->enabled);
    shootEveryLook(QStringLiteral("balance-receive-cards"));
}

// A figure reaches the cards in the turns after it arrives: the fake clock
// stands still, so a card that waited on a timer would never show it.
TEST_F(SidechainCardsTest, TheBalanceAndTheAddressShowAsTheyArriveWithoutWaitingOnATimer) {
    const auto [balanceCard, receive] = showBalanceAndReceive();
    ASSERT_TRUE(pollUntil([&] { return addresses && addresses->sidechainAddress().has_value(); }, 10000));
    awaitTask(balance->fetch());
    ASSERT_TRUE(balance->initialized());
    const qint64 before = clock->elapsedMs();
    settle(20);

    EXPECT_EQ(clock->elapsedMs(), before);
    EXPECT_FALSE(balanceCard->totalSkeleton()->isSkeletonEnabled());
    EXPECT_EQ(balanceCard->total()->text(), locator().get<FormatterProvider>()->formatBTC(0.5));
    EXPECT_EQ(balanceCard->available()->amountText(), formatBitcoin(0.5));
    EXPECT_EQ(receive->address()->field()->text(), *addresses->sidechainAddress());
    EXPECT_FALSE(receive->address()->field()->options().loading->enabled);
}

// In the home page's 400-wide column at the largest text size the balance
// keeps one line and shows whole, its figure a step smaller; it is read in its
// tooltip and by a screen reader too.
TEST_F(SidechainCardsTest, AtTheLargestTextSizeTheBalanceKeepsOneLine) {
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    auto *balanceCard = new SidechainBalanceCard;
    show(balanceCard, 400, 320);
    loadBalance();
    redraw();
    ASSERT_FALSE(balanceCard->totalSkeleton()->isSkeletonEnabled());
    VeskTextView *total = balanceCard->total();
    const QString whole = locator().get<FormatterProvider>()->formatBTC(0.5);
    EXPECT_EQ(total->layoutLines(total->width()).size(), 1);
    EXPECT_FALSE(total->isCut()) << "the whole amount and its unit show: " << qPrintable(whole);
    EXPECT_LE(total->height(), total->currentFont().pixelSize() * 2);
    EXPECT_EQ(total->toolTip(), whole);
    EXPECT_EQ(total->accessibleText(), whole);
    // The Available and Pending amounts keep their unit on their line in
    // every look, Yssel's wide monospaced figures included.
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        redraw();
        for (BalanceRow *row : {balanceCard->available(), balanceCard->pending()}) {
            SCOPED_TRACE(toName(style).toStdString() + " " + row->amountText().toStdString());
            VeskTextView *amount = nullptr;
            for (VeskTextView *t : row->findChildren<VeskTextView *>())
                if (t->text() == row->amountText()) amount = t;
            ASSERT_TRUE(amount);
            EXPECT_EQ(amount->layoutLines(amount->width()).size(), 1);
            EXPECT_FALSE(amount->isCut());
        }
    }
}

TEST_F(SidechainCardsTest, TheTableSortsByTheChosenColumnAndSaysWhenItIsEmpty) {
    auto *box = show(new TransactionHistoryBox, 900, 460);
    EXPECT_EQ(box->height(), TransactionHistoryBox::kHeight);
    TransactionTable *t = box->table();
    EXPECT_EQ(t->sortColumn(), "date");
    EXPECT_FALSE(t->sortAscending());
    EXPECT_EQ(t->table()->sortColumn(), 1);
    t->table()->handleSort(1);
    EXPECT_EQ(t->sortColumn(), "date");
    EXPECT_TRUE(t->sortAscending());
    t->table()->handleSort(3);
    EXPECT_EQ(t->sortColumn(), "amount");
    EXPECT_TRUE(t->sortAscending());
    t->chooseColumn(3);
    EXPECT_FALSE(t->sortAscending());
    EXPECT_FALSE(t->table()->sortAscending());

    // The node lists no wallet transactions: with or without a search the table is empty.
    EXPECT_EQ(t->rows()->rowCount(), 0);
    typeInto(box->searchField(), "abc");
    EXPECT_EQ(box->model().searchText(), "abc");
    EXPECT_EQ(t->rows()->rowCount(), 0);
    QStringList headers;
    for (const auto &h : t->rows()->headers()) headers << h.name;
    EXPECT_EQ(headers, QStringList({"TxID", "Date", "Confirmations", "Amount"}));
    shootEveryLook(QStringLiteral("transaction-table"));

    // The sort keys, on rows the node would list.
    const auto tx = [](const char *txid, double amount, qint64 confirmations, qint64 time) {
        CoreTransaction t;
        t.txid = QString::fromLatin1(txid);
        t.amount = amount;
        t.confirmations = confirmations;
        t.time = time;
        return t;
    };
    const std::vector<CoreTransaction> rows{tx("b", 2, 1, 30), tx("a", 3, 5, 10), tx("c", 1, 3, 20)};
    const auto ids = [](const std::vector<CoreTransaction> &list) {
        QString out;
        for (const auto &r : list) out += r.txid;
        return out;
    };
    EXPECT_EQ(ids(TransactionTableModel::sorted(rows, "date", false)), "bca");
    EXPECT_EQ(ids(TransactionTableModel::sorted(rows, "date", true)), "acb");
    EXPECT_EQ(ids(TransactionTableModel::sorted(rows, "amount", true)), "cba");
    EXPECT_EQ(ids(TransactionTableModel::sorted(rows, "confirmations", false)), "acb");
    EXPECT_EQ(ids(TransactionTableModel::sorted(rows, "txid", true)), "abc");
}

} // namespace

// In the home page's 400-wide column the receive card stays 150 px high; at
// the largest text size, in every look, its title keeps one line (Yssel's
// wide face cut it in two) and its field shows the address's start and its
// end (where it does not fit, a cut in the middle), the whole address in the
// tooltip and to a screen reader, and both the copy button and a selection
// copy the whole address.
TEST_F(SidechainCardsTest, TheReceiveCardShowsTheAddresssStartAndEndAtEveryTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    auto *receive = new SidechainReceiveCard;
    show(receive, 400, 320);
    loadBalance();
    ASSERT_TRUE(pollUntil([&] { return addresses->sidechainAddress().has_value(); }, 10000));
    redraw();
    const QString whole = *addresses->sidechainAddress();
    ASSERT_GE(whole.size(), 20);
    QLineEdit *line = receive->address()->field()->lineEdit();
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const qreal size : {1.0, 2.0}) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
            VeskTheme::application().setTextScale(size);
            settle(20);
            // Then every layout the new size asks for, however slowly the turns ran.
            runQueuedEvents();
            const std::string where = b.id().toStdString() + " at " + std::to_string(qRound(size * 100)) + " %";
            EXPECT_EQ(receive->card()->height(), SidechainReceiveCard::kHeight) << where;
            const QString shown = receive->address()->shownText();
            const QRect room = line->contentsRect().marginsRemoved(line->textMargins());
            EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), room.width())
                << where << ": \"" << shown.toStdString() << "\" fits the field";
            EXPECT_TRUE(shown.startsWith(whole.left(6))) << where << ": " << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(whole.right(6))) << where << ": " << shown.toStdString();
            if (shown != whole) {
                EXPECT_EQ(line->toolTip(), whole) << where;
                EXPECT_EQ(line->accessibleDescription(), whole) << where;
            }
            EXPECT_EQ(line->text(), whole) << where;
            // The title above it keeps one line in the card's height.
            auto *title = receive->card()->findChild<VeskTextView *>(QStringLiteral("cardTitle"));
            ASSERT_TRUE(title) << where;
            EXPECT_EQ(title->layoutLines(title->width()).size(), 1) << where;
            EXPECT_GE(title->height(), title->heightForWidth(title->width())) << where;
            if (title->isCut()) {
                EXPECT_EQ(title->toolTip(), "Receive on Sidechain") << where;
            }
            EXPECT_EQ(receive->address()->copyButton()->copyText(), whole) << where;
            savePageShot(window.get(), b.id() + QStringLiteral("-") + QString::number(qRound(size * 100)) +
                                           QStringLiteral("-receive-card"));
        }
    }
    VeskTheme::application().setData(previousLook);
    // At the largest size the address is cut; a person who selects it in
    // the field copies all of it.
    VeskTheme::application().setTextScale(2.0);
    settle(20);
    ASSERT_NE(receive->address()->shownText(), whole);
    line->setFocus();
    settle(20);
    line->selectAll();
    line->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
}
