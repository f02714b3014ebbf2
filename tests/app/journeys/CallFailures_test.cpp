// Calls of the started program that the daemon refuses, as a person meets
// them: the refusal shows in words beside the control that was pressed, the
// control is ready again, and pressing it again once the daemon agrees works.
#include "tests/support/Polling.h"
#include "tests/support/program/StartedProgram.h"

#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/DaemonStatusBlock.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

class CallFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.startJourney({.size = StartedProgram::kSmallWindow, .homeOnly = true}));
    }

    // Whether the words show on a widget inside `within`.
    bool showsWithin(const QWidget *within, const QString &words) const {
        for (const auto &shown : StartedProgram::textsIn(program.window()))
            if (shown.text.contains(words) && shown.widget && within->isAncestorOf(shown.widget)) return true;
        return false;
    }
    // One running auction, listed on the auction browser's table.
    void listAnAuction(const char *id) { ASSERT_TRUE(program.listAuction(QString::fromLatin1(id))); }

    StartedProgram program;
};

// Stop on the node's card of the Daemon Status dialog, refused by the daemon:
// the card says why, its button is ready again, and once the daemon agrees
// the next press stops the node and the words go.
TEST_F(CallFailures, ARefusedStopOnADaemonCardShowsWhyOnTheCard) {
    ASSERT_TRUE(program.waitForStack());
    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    DaemonConnectionCard *node = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (node = program.daemonCard(QStringLiteral("Ridovuvi"))) != nullptr; }));
    ASSERT_TRUE(node->startStop());
    VeskButton *button = node->startStop()->button();
    ASSERT_EQ(button->label(), "Stop");
    const QString why = QStringLiteral("the node is writing its wallet");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "StopBinary"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.click(button);
    EXPECT_TRUE(program.waitFor([&] { return node->statusBlock()->text().contains(why); }))
        << "the card reads \"" << node->statusBlock()->text().toStdString() << "\"";
    EXPECT_TRUE(program.waitFor([&] { return !StartedProgram::spokenState(button).busy && button->isEnabled(); }));
    EXPECT_EQ(button->label(), "Stop") << "the node still runs";

    program.click(button);
    EXPECT_TRUE(program.waitFor([&] { return button->label() == "Start"; })) << "the second press stopped nothing";
    EXPECT_FALSE(node->statusBlock()->text().contains(why)) << "the refusal outlived the stop that worked";
}

// Update on the node's card, or in its settings dialog (which closes for it),
// where the daemon stops the node and then refuses the download: the node is
// left stopped, and the card says why instead of a bare "Not connected".
TEST_F(CallFailures, AFailedUpdateOnADaemonCardShowsWhyOnTheCard) {
    ASSERT_TRUE(program.waitForStack());
    // A newer release than the one on disk: the card offers Update.
    program.daemon().post(
        QStringLiteral("/state/binaries/set"),
        Json{{"name", "ridovuvi"}, {"fields", {{"remoteTimestampUnix", QDateTime::currentSecsSinceEpoch() + 3600}}}});
    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    DaemonConnectionCard *node = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        node = program.daemonCard(QStringLiteral("Ridovuvi"));
        return node && node->updateButton()->isVisible();
    })) << "no card offers an update";
    struct Case {
        const char *where;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"on the card", [&] { program.click(node->updateButton()); }},
        {"in the settings dialog",
         [&] {
             program.click(node->settingsButton());
             ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("chainSettingsUpdate")));
         }},
    };
    for (const Case &c : cases) {
        const QString why = QStringLiteral("the release server refused the download, ") + QLatin1String(c.where);
        program.daemon().post(QStringLiteral("/faults"),
                              Json{{"method", "DownloadBinary"},
                                   {"error", {{"code", "unavailable"}, {"message", why.toStdString()}}},
                                   {"times", 1}});
        ASSERT_NO_FATAL_FAILURE(c.press());
        EXPECT_TRUE(program.waitFor([&] { return node->statusBlock()->text().contains(why); }))
            << c.where << ": the card reads \"" << node->statusBlock()->text().toStdString() << "\"";
        EXPECT_TRUE(program.waitFor([&] { return !StartedProgram::spokenState(node->updateButton()).busy; }));
        // The node stopping under it does not take the words away.
        program.waitFor([&] { return node->startStop() && node->startStop()->button()->label() == "Start"; });
        runQueuedEvents();
        EXPECT_TRUE(node->statusBlock()->text().contains(why))
            << c.where << ": the card reads \"" << node->statusBlock()->text().toStdString() << "\"";
    }
}

// The Receive tab asks the node for an address, which it refuses: the card
// says why instead of an empty field that reads "Generating deposit
// address..." for ever, and choosing the tab again once the node agrees
// shows an address and no error.
TEST_F(CallFailures, ARefusedReceiveAddressSaysWhyOnTheCard) {
    ASSERT_TRUE(program.waitForStack());
    const QString why = QStringLiteral("the node's keypool is empty");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "ridovuvi.v1.RidovuviService/GetNewAddress"},
                               {"error", {{"code", "internal"}, {"message", why.toStdString()}}}});
    program.clickTab(QStringLiteral("Ridovuvi"));
    program.clickPageTab(QStringLiteral("Receive"));
    QWidget *card = program.waitForWidget(QStringLiteral("receiveCard"));
    ASSERT_TRUE(card);
    const auto saysWhy = [&] { return showsWithin(card, why); };
    EXPECT_TRUE(program.waitFor(saysWhy)) << "the card does not say why";

    program.daemon().control("DELETE", QStringLiteral("/faults"));
    program.clickPageTab(QStringLiteral("Send"));
    program.clickPageTab(QStringLiteral("Receive"));
    auto *address = program.waitForWidget<VeskTextField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(address);
    EXPECT_TRUE(program.waitFor([&] { return !address->text().isEmpty(); })) << "no address after the node agreed";
    card = program.find(QStringLiteral("receiveCard"));
    ASSERT_TRUE(card);
    EXPECT_FALSE(saysWhy()) << "the refusal outlived the address";
}

// A bid on the auction browser's dialog that the node refuses: the dialog
// stays open with the amount as typed and says why inside itself, where the
// person looks (the notification in the corner says it too), and a second
// press once the node agrees places the bid and closes it.
TEST_F(CallFailures, ARefusedBidSaysWhyInsideTheBidDialog) {
    ASSERT_TRUE(program.waitForStack());
    program.daemon().post(QStringLiteral("/state/node/fund"), Json{{"sats", 100000000}});
    ASSERT_NO_FATAL_FAILURE(listAnAuction("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90"));
    program.clickRow(QStringLiteral("auctionTable"), 0);
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("auctionPanelBid")));
    auto *field = program.waitForWidget<VeskTextField>(QStringLiteral("bidAmountField"));
    ASSERT_TRUE(field);
    program.type(field, QStringLiteral("25"));
    auto *place = program.findShowing<VeskButton>(QStringLiteral("Place Bid"));
    ASSERT_TRUE(place);
    const QString why = QStringLiteral("the auction's escrow is being spent");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "DutchAuctionBid"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.click(place);
    VeskDialogRoute *dialog = program.openDialog();
    ASSERT_TRUE(dialog);
    // Said inside the dialog, beside the field, not only in the corner.
    const auto saysWhy = [&] { return showsWithin(dialog, why); };
    EXPECT_TRUE(program.waitFor(saysWhy)) << "the dialog does not say why";
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(field->text(), "25");
    EXPECT_TRUE(program.waitFor([&] { return !StartedProgram::spokenState(place).busy; }));

    program.click(place);
    EXPECT_TRUE(program.waitFor([&] { return program.openDialog() == nullptr; }))
        << "the second bid did not go through";
}

// Refresh on the auction browser while the node cannot list its auctions:
// the card says why above the list, which stays as last read, and the words
// go with the next refresh that reads the list.
TEST_F(CallFailures, ARefreshThatCannotReadTheAuctionsSaysWhyAndKeepsTheList) {
    ASSERT_TRUE(program.waitForStack());
    ASSERT_NO_FATAL_FAILURE(listAnAuction("b1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90"));
    const QString why = QStringLiteral("the auction index is being rebuilt");
    program.daemon().post(
        QStringLiteral("/faults"),
        Json{{"method", "DutchAuctions"}, {"error", {{"code", "unavailable"}, {"message", why.toStdString()}}}});
    QWidget *refresh = program.waitForWidget(QStringLiteral("auctionRefresh"));
    ASSERT_TRUE(refresh);
    program.click(refresh);
    QWidget *card = program.waitForWidget(QStringLiteral("auctionTable"));
    while (card && !qobject_cast<VeskCard *>(card)) card = card->parentWidget();
    ASSERT_TRUE(card);
    const auto saysWhy = [&] { return showsWithin(card, why); };
    EXPECT_TRUE(program.waitFor(saysWhy)) << "the card does not say why";
    EXPECT_EQ(program.tableRows(QStringLiteral("auctionTable")).size(), 1u) << "the list held went";

    program.daemon().control("DELETE", QStringLiteral("/faults"));
    program.click(refresh);
    EXPECT_TRUE(program.waitFor([&] { return !saysWhy(); })) << "the failure outlived the list read again";
    EXPECT_EQ(program.tableRows(QStringLiteral("auctionTable")).size(), 1u);
}

// A daemon that takes connections and never answers them (hung, or its
// machine swapping): the bottom bar says so in words instead of "All
// binaries connected" over a block count that no longer moves, and comes
// back by itself once the daemon answers again.
TEST_F(CallFailures, ADaemonThatStopsAnsweringIsNamedOnTheBottomBar) {
    ASSERT_TRUE(program.waitForStack());
    const QString silent = QStringLiteral("The orchestrator does not answer");
    program.daemon().post(QStringLiteral("/connections/stall"), Json{{"on", true}});
    const bool named = program.clock().skipUntil([&] { return program.bottomBarLine() == silent; }, 120000, 500);
    program.daemon().post(QStringLiteral("/connections/stall"), Json{{"on", false}});
    ASSERT_TRUE(named) << "the bar reads \"" << program.bottomBarLine().toStdString() << "\"\n"
                       << program.logTail().toStdString();
    EXPECT_TRUE(program.clock().skipUntil([&] { return program.bottomBarLine() != silent; }, 60000, 500))
        << "the bar still reads \"" << program.bottomBarLine().toStdString() << "\"";
    EXPECT_TRUE(program.waitForStack());
}

} // namespace
