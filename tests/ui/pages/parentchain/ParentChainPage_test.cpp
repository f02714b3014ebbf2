// The parent-chain tab driven as a person would against the stand-in node,
// with the fake clock: what "MAX" writes, what a peg-out sends, what each
// refusal shows, and the deposit card while the node is away.
#include "tests/ui/pages/parentchain/SidechainWalletFixture.h"

#include "core/formats/BitcoinFormatting.h"
#include "tests/support/ChainSamples.h"
#include "ui/pages/parentchain/DepositTab.h"
#include "ui/pages/parentchain/FeeRow.h"
#include "ui/pages/parentchain/ParentChainPage.h"
#include "ui/pages/parentchain/TransferTab.h"
#include "ui/pages/parentchain/WithdrawTab.h"
#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

struct ParentChainClipboard : VeskClipboard {
    std::optional<QString> copied;
    void setText(const QString &text) override { copied = text; }
};

class ParentChainPageTest : public SidechainWalletTest {
protected:
    WithdrawTab *open() {
        page = show(new ParentChainPage);
        return page->transfer()->withdraw();
    }
    // Presses "Send" and waits until the peg-out has ended, answering its dialog.
    std::optional<std::pair<QString, QString>> send(WithdrawTab *w) {
        w->sendButton()->click();
        QCoreApplication::processEvents();
        std::optional<std::pair<QString, QString>> dialog;
        if (pollUntil([&] { return !VeskDialogRoute::openIn(window.get()).isEmpty() || !w->sendButton()->isLoading(); },
                      10000) &&
            !VeskDialogRoute::openIn(window.get()).isEmpty())
            dialog = takeDialog();
        EXPECT_TRUE(pollUntil([&] { return !w->sendButton()->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return dialog;
    }

    ParentChainPage *page = nullptr;
};

TEST_F(ParentChainPageTest, MaxFillsWhatTheBalanceAllowsAndAPegOutSendsItsFeesAndKeepsTheForm) {
    WithdrawTab *w = open();
    // Before the balance has loaded, a typed amount is no more than text.
    typeInto(w->amountField(), "1,5");
    EXPECT_EQ(w->amountField()->text(), "1.5");
    loadBalance();
    EXPECT_EQ(w->amountField()->text(), "1.5") << "nothing typed since";
    typeInto(w->amountField(), "");
    EXPECT_EQ(w->totalRow()->amountText(), formatBitcoin(0.00011));

    w->maxButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->amountField()->text(), "0.49989");
    EXPECT_EQ(w->amountRow()->amountText(), formatBitcoin(0.49989));
    EXPECT_EQ(w->sidechainFeeRow()->amountText(), formatBitcoin(0.00001));
    EXPECT_EQ(w->mainchainFeeRow()->amountText(), formatBitcoin(0.0001));
    EXPECT_EQ(w->totalRow()->amountText(), formatBitcoin(0.5));
    // More than that is cut back to it, the caret at its end.
    typeInto(w->amountField(), "2");
    EXPECT_EQ(w->amountField()->text(), "0.49989");
    EXPECT_EQ(w->amountField()->lineEdit()->cursorPosition(), 7);

    typeInto(w->addressField(), chain_samples::kSignetAddress);
    typeInto(w->labelField(), "rent");
    typeInto(w->amountField(), "0.25");
    const auto dialog = send(w);
    const auto calls = daemon.calls("Withdraw");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["payload"], Json({{"address", chain_samples::kSignetAddress},
                                         {"amountSats", "25000000"},
                                         {"sideFeeSats", "1000"},
                                         {"mainFeeSats", "10000"}}));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "Submitted withdraw successfully");
    EXPECT_EQ(dialog->second, QString::fromStdString("TXID: " + calls[0]["response"]["txid"].get<std::string>()));
    EXPECT_EQ(w->addressField()->text(), chain_samples::kSignetAddress);
    EXPECT_EQ(w->amountField()->text(), "0.25");
    EXPECT_EQ(w->labelField()->text(), "rent");
    EXPECT_EQ(errorLine(w->card()), "");
    shootEveryLook(QStringLiteral("parent-chain"));

    // "Clear All" empties the three fields.
    w->menuButton()->open();
    auto *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    auto items = layer->menu()->findChildren<VeskMenuItem *>();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->accessibleText(), "Clear All");
    items[0]->select();
    settle(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->addressField()->text(), "");
    EXPECT_EQ(w->amountField()->text(), "");
    EXPECT_EQ(w->labelField()->text(), "");
}

// The form's own error goes once its cause is mended, without another
// press; an edit that leaves the cause keeps it, and the node's words stay
// until the next press.
TEST_F(ParentChainPageTest, TheFormsOwnErrorGoesOnceItsCauseIsMended) {
    WithdrawTab *w = open();
    const QString address = QString::fromLatin1(chain_samples::kSignetAddress);
    const struct {
        const char *what;
        QString address, amount, error;
        std::function<void()> notYet, mend;
    } cases[] = {
        {"no amount", address, "", "Invalid amount or fees not calculated", [&] { typeInto(w->labelField(), "rent"); },
         [&] { typeInto(w->amountField(), "0.1"); }},
        {"no address", "", "0.1", "Bitcoin address is required", [&] { typeInto(w->amountField(), "0.2"); },
         [&] { typeInto(w->addressField(), address); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        typeInto(w->addressField(), c.address);
        typeInto(w->amountField(), c.amount);
        EXPECT_FALSE(send(w));
        ASSERT_EQ(errorLine(w->card()), c.error);
        c.notYet();
        QCoreApplication::processEvents();
        EXPECT_EQ(errorLine(w->card()), c.error) << "its cause is still there";
        c.mend();
        QCoreApplication::processEvents();
        EXPECT_EQ(errorLine(w->card()), "") << "mended, not yet pressed";
    }
    EXPECT_EQ(callCount("Withdraw"), 0);

    typeInto(w->amountField(), "0");
    ASSERT_TRUE(send(w));
    const QString refused = errorLine(w->card());
    ASSERT_FALSE(refused.isEmpty());
    typeInto(w->amountField(), "0.1");
    QCoreApplication::processEvents();
    EXPECT_EQ(errorLine(w->card()), refused) << "the node's words stay until the next press";
}

TEST_F(ParentChainPageTest, RefusedPegOutsShowTheirTextOnTheCardAndInTheDialogWithTheFormKept) {
    WithdrawTab *w = open();
    // Nothing reaches the node without an amount or an address.
    typeInto(w->addressField(), chain_samples::kSignetAddress);
    EXPECT_FALSE(send(w));
    EXPECT_EQ(errorLine(w->card()), "Invalid amount or fees not calculated");
    typeInto(w->addressField(), "");
    typeInto(w->amountField(), "0.1");
    EXPECT_FALSE(send(w));
    EXPECT_EQ(errorLine(w->card()), "Bitcoin address is required");
    EXPECT_EQ(callCount("Withdraw"), 0);

    // An amount past 64-bit satoshis (typed before the balance loaded, so not
    // capped) fails in the client; zero goes to the node, which refuses it.
    typeInto(w->addressField(), chain_samples::kSignetAddress);
    for (const char *amount : {"999999999999", "0"}) {
        typeInto(w->amountField(), amount);
        const auto dialog = send(w);
        ASSERT_TRUE(dialog) << amount;
        EXPECT_EQ(dialog->first, "Could not execute withdrawal");
        EXPECT_FALSE(dialog->second.isEmpty());
        EXPECT_EQ(errorLine(w->card()), dialog->second);
        EXPECT_EQ(w->amountField()->text(), amount);
    }
    EXPECT_EQ(callCount("Withdraw"), 1);
    EXPECT_TRUE(errorLine(w->card()).contains("amount must be above 0")) << errorLine(w->card()).toStdString();

    loadBalance();
    daemon.post("/faults", {{"method", "Withdraw"},
                            {"error", {{"code", "failed_precondition"}, {"message", "no peg-outs today"}}},
                            {"times", 1}});
    typeInto(w->amountField(), "0.2");
    const auto dialog = send(w);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->first, "Could not execute withdrawal");
    EXPECT_TRUE(dialog->second.contains("no peg-outs today"));
    EXPECT_EQ(errorLine(w->card()), dialog->second);
    EXPECT_EQ(w->addressField()->text(), chain_samples::kSignetAddress);
    EXPECT_EQ(w->amountField()->text(), "0.2");
    EXPECT_TRUE(log.has(Logger::Level::Error, "Could not execute withdrawal"));
    shootEveryLook(QStringLiteral("parent-chain-error"));

    // The next attempt clears the line before it asks.
    daemon.post("/faults", {{"method", "Withdraw"}, {"delayMs", 600}, {"times", 1}});
    w->sendButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(errorLine(w->card()), "");
    EXPECT_TRUE(takeDialog());
}

TEST_F(ParentChainPageTest, ARefusalScrollsItsErrorIntoViewOfAWindowTooShortForTheWholeCard) {
    page = show(new ParentChainPage, 1200, 140);
    WithdrawTab *w = page->transfer()->withdraw();
    QScrollArea *scroll = page->transfer();
    QCoreApplication::processEvents();
    const auto inView = [&](QWidget *widget) {
        const QRect r(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        return scroll->viewport()->rect().contains(r);
    };
    // The person has scrolled down to Send; the card's top is out of view.
    scroll->ensureWidgetVisible(w->sendButton());
    QCoreApplication::processEvents();
    ASSERT_TRUE(inView(w->sendButton()));
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0) << "the window is short enough to scroll";
    typeInto(w->addressField(), "tb1qparentaddress");
    for (const char *amount : {"", "0"}) {
        SCOPED_TRACE(amount);
        typeInto(w->amountField(), amount);
        scroll->ensureWidgetVisible(w->sendButton());
        QCoreApplication::processEvents();
        send(w);
        QWidget *line = w->card()->findChild<QWidget *>(QStringLiteral("cardError"));
        ASSERT_TRUE(line);
        EXPECT_FALSE(errorLine(w->card()).isEmpty());
        EXPECT_TRUE(inView(line)) << "the error is where the person is looking";
    }
}

TEST_F(ParentChainPageTest, TheDepositCardWaitsForTheNodeWithoutAnErrorThenOffersTheAddress) {
    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    setConnected(false);
    open();
    ASSERT_TRUE(addresses);
    ASSERT_TRUE(pollUntil([&] { return !addresses->fetching() && addresses->depositAddressError(); }));
    redraw();
    DepositTab *d = page->transfer()->deposit();
    EXPECT_EQ(errorLine(d->card()), "");
    ASSERT_TRUE(d->address()->field()->options().loading);
    EXPECT_TRUE(d->address()->field()->options().loading->enabled);
    EXPECT_EQ(d->address()->field()->options().loading->description, "Waiting for Ridovuvi to boot...");
    ParentChainClipboard clipboard;
    VeskClipboard::install(&clipboard);
    d->address()->copyButton()->click();
    EXPECT_EQ(clipboard.copied, "");

    // Connected, its error shows; once the node answers, the address.
    setConnected(true);
    ASSERT_TRUE(pollUntil([&] { return !addresses->fetching() && addresses->depositAddressError(); }));
    redraw();
    EXPECT_FALSE(errorLine(d->card()).isEmpty());
    ASSERT_TRUE(pollUntil([&] { return !daemon.get("/state")["binaries"]["ridovuvi"]["running"].get<bool>(); }));
    startBinary("ridovuvi");
    awaitTask(addresses->fetch());
    redraw();
    ASSERT_TRUE(addresses->depositAddress());
    EXPECT_EQ(d->address()->field()->text(), *addresses->depositAddress());
    EXPECT_FALSE(d->address()->field()->options().loading->enabled);
    d->address()->copyButton()->click();
    EXPECT_EQ(clipboard.copied, *addresses->depositAddress());
    VeskClipboard::install(nullptr);
}

// Whether a field shows the whole of its text: on its one line, or over
// lines that all lie in its view.
bool showsWhole(VeskTextField *field) {
    if (QLineEdit *line = field->lineEdit()) {
        // QLineEdit's own inner margin of 2 at each side.
        const int room = line->contentsRect().marginsRemoved(line->textMargins()).width() - 4;
        return line->fontMetrics().horizontalAdvance(line->text()) <= room;
    }
    QPlainTextEdit *plain = field->textEdit();
    const QTextLayout *layout = plain->document()->firstBlock().layout();
    const QRect view = plain->viewport()->rect();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.naturalTextWidth() > view.width() || line.y() + line.height() > view.height() + 1) return false;
    }
    return plain->verticalScrollBar()->value() == 0;
}

// The deposit column is half the window: at the largest text size the
// address is wider than it and breaks over lines rather than lose its end.
TEST_F(ParentChainPageTest, TheDepositAddressReadsWholeInEveryLookAndTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const qreal scale : {1.0, 2.0}) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
            VeskTheme::application().setTextScale(scale);
            page = show(new ParentChainPage, 1200, 600);
            ASSERT_TRUE(pollUntil([&] { return addresses && addresses->depositAddress(); }));
            redraw();
            settle(20);
            const std::string where = b.id().toStdString() + " at " + std::to_string(qRound(scale * 100)) + " %";
            VeskTextField *field = page->transfer()->deposit()->address()->field();
            ASSERT_EQ(field->text(), *addresses->depositAddress()) << where << ": the address copies whole";
            EXPECT_TRUE(showsWhole(field))
                << where << ": " << field->text().toStdString() << " in " << field->width() << " px";
            savePageShot(window.get(), QStringLiteral("parent-chain-deposit-") + b.id() +
                                           QStringLiteral("-%1").arg(qRound(scale * 100)));
        }
}

// The deposit address reaches the card in the turns after it arrives: the
// program's timers run on the fake clock, which only moves in advance(), and
// no time passes here, so a card that waited on a timer (the view model's
// coalescing of a burst) would still show it loading.
TEST_F(ParentChainPageTest, TheDepositAddressShowsAsItArrivesWithoutWaitingOnATimer) {
    open();
    ASSERT_TRUE(addresses);
    ASSERT_TRUE(pollUntil([&] { return !addresses->fetching() && addresses->depositAddress(); }, 10000));
    runQueuedEvents();

    DepositTab *d = page->transfer()->deposit();
    EXPECT_EQ(d->address()->field()->text(), *addresses->depositAddress()) << "the card waits on a timer";
    EXPECT_FALSE(d->address()->field()->options().loading->enabled);
}

} // namespace

// The paste and "MAX" buttons sit in the fields' padding: the form's fields
// are as high as their text needs, the amount's smaller text a little lower.
TEST_F(ParentChainPageTest, TheWithdrawFieldsKeepOneHeightWhateverTheirButtons) {
    WithdrawTab *w = open();
    QCoreApplication::processEvents();
    auto height = [](QWidget *field) { return field->findChild<VeskTextFieldBox *>()->height(); };
    const int address = height(w->addressField()), amount = height(w->amountField()), label = height(w->labelField());
    EXPECT_EQ(address, label);
    EXPECT_LE(amount, label);
    EXPECT_GE(amount, label - 4);
}
