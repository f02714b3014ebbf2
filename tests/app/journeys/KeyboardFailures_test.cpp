// Refusals of the daemon met by a person who uses only the keyboard, at the
// window's own size: after the refusal the focus and its ring stay on the
// control he pressed, so that Space tries again, and Tab and Shift+Tab go on
// from there.
#include "tests/support/Polling.h"
#include "tests/support/program/StartedProgram.h"

#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/DaemonStatusBlock.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextarea.h"

#include <QAbstractScrollArea>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

std::string placeOf(const QWidget *w) {
    if (!w) return "none";
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(w->width()) + "x" +
           std::to_string(w->height());
}

class KeyboardFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.startJourney({.size = QSize(1200, 600), .stack = true}));
        QApplication::setActiveWindow(program.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.window()));
    }
    // Whether the ring is shown round `w` where it is now (just outside its
    // outline, or just inside where a view's edge leaves no room outside).
    static bool ringRound(QWidget *w) {
        VeskFocusRing *ring = VeskFocusRing::current();
        if (!ring || !ring->isVisible() || ring->target() != w || !ring->parentWidget()) return false;
        const QRectF at(w->mapTo(ring->parentWidget(), QPoint(0, 0)), w->size());
        const QRectF r = ring->ringRect();
        return at.adjusted(-4, -4, 4, 4).contains(r) && r.width() >= at.width() - 8 && r.height() >= at.height() - 8;
    }
    static std::string ringPlace() {
        VeskFocusRing *ring = VeskFocusRing::current();
        if (!ring || !ring->isVisible()) return "no ring";
        const QRectF r = ring->ringRect();
        return "a ring round " + placeOf(ring->target()) + " at " + std::to_string(int(r.y())) + " height " +
               std::to_string(int(r.height()));
    }

    StartedProgram program;
};

// "Create Auction" pressed with Space and refused: the focus and its ring
// stay on the button, now below the error line; Shift+Tab twice goes back
// to the prices (and opens no command palette), and Space tries again.
TEST_F(KeyboardFailures, ARefusedCreationKeepsTheRingOnCreateAuction) {
    program.clickTab(QStringLiteral("Dutch Auction"));
    ASSERT_NO_FATAL_FAILURE(program.fillAuctionCreation());
    auto *create = program.waitForWidget<VeskButton>(QStringLiteral("createAuctionButton"));
    ASSERT_TRUE(create);
    // From the last field, Tab to the button.
    program.press(Qt::Key_Tab);
    ASSERT_TRUE(program.waitFor([&] { return create->hasFocus(); }))
        << "Tab went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    ASSERT_TRUE(program.waitFor([&] { return ringRound(create); })) << ringPlace();
    const QString why = QStringLiteral("the base asset is reserved by an auction that has not ended yet");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "DutchAuctionCreate"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.press(Qt::Key_Space);
    QWidget *error = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        error = program.find(QStringLiteral("createAuctionError"));
        return error && error->isVisible() && !StartedProgram::spokenState(create).busy;
    }));
    runQueuedEvents();
    EXPECT_TRUE(create->hasFocus());
    EXPECT_TRUE(ringRound(create)) << "Create Auction at " << placeOf(create) << ", " << ringPlace();

    // Shift+Tab twice, in quick succession, back to the prices to change them.
    for (const char *name : {"createFinalPrice", "createInitialPrice"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *field = program.find(QString::fromLatin1(name));
        ASSERT_TRUE(field);
        EXPECT_TRUE(field->isAncestorOf(QApplication::focusWidget()))
            << name << ": the focus went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
    program.press(Qt::Key_Tab);
    program.press(Qt::Key_Tab);
    ASSERT_TRUE(create->hasFocus());

    const int calls = int(program.calls(QStringLiteral("DutchAuctionCreate")).size());
    program.press(Qt::Key_Space);
    EXPECT_TRUE(program.waitFor([&] {
        return int(program.calls(QStringLiteral("DutchAuctionCreate")).size()) > calls;
    })) << "Space on the button tried nothing again";
}

// A bid typed into the auction browser's dialog and sent with Enter, which
// the node refuses: the reason shows under the field, the amount and the
// caret stay in the field, "Place Bid" stays in view below the reason (the
// dialog grows for it in a window that has the room), and Escape leaves.
TEST_F(KeyboardFailures, ARefusedBidKeepsTheAmountTheCaretAndPlaceBidInView) {
    program.daemon().post(QStringLiteral("/state/node/fund"), Json{{"sats", 100000000}});
    ASSERT_TRUE(program.listAuction(QStringLiteral("c1b2c3d4e5f60718293a4b5c6d7e8f90")));
    program.clickRow(QStringLiteral("auctionTable"), 0);
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("auctionPanelBid")));
    auto *field = program.waitForWidget<VeskTextField>(QStringLiteral("bidAmountField"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(program.waitFor([&] { return field->isAncestorOf(QApplication::focusWidget()); }))
        << "the dialog opens with the caret elsewhere";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
    const QString why = QStringLiteral("the auction's escrow is being spent by another bid in the mempool");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "DutchAuctionBid"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.press(Qt::Key_Return);
    QWidget *line = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        line = program.find(QStringLiteral("bidError"));
        return line && line->isVisible();
    }));
    auto *place = program.findShowing<VeskButton>(QStringLiteral("Place Bid"));
    ASSERT_TRUE(place);
    ASSERT_TRUE(program.waitFor([&] { return !StartedProgram::spokenState(place).busy; }));
    EXPECT_EQ(field->text(), "25");
    EXPECT_TRUE(field->isAncestorOf(QApplication::focusWidget())) << "the caret left the field";
    EXPECT_TRUE(program.waitFor([&] {
        return StartedProgram::wholeInView(line) && StartedProgram::wholeInView(place);
    })) << "the reason at "
        << placeOf(line) << ", Place Bid at " << placeOf(place);
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(program.window()).isEmpty(); }))
        << "Escape left the dialog open";
}

// The Broadcast dialog's button pressed with Space and refused by the node:
// the reason shows in the dialog, the focus stays on "Broadcast" (Space
// there tries again rather than typing into the transaction), the text is
// as pasted, and Escape leaves.
TEST_F(KeyboardFailures, ARefusedBroadcastKeepsTheFocusOnBroadcast) {
    program.clickTab(QStringLiteral("Explorer"));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastMenu")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastItem")));
    auto *text = program.waitForWidget<VeskTextarea>(QStringLiteral("explorerBroadcastText"));
    ASSERT_TRUE(text);
    ASSERT_TRUE(program.waitFor([&] { return text->isAncestorOf(QApplication::focusWidget()); }));
    const QString pasted = QStringLiteral("{\"hex\": \"0200000001abcdef\"}");
    QTest::keyClicks(QApplication::focusWidget(), pasted);
    auto *send = program.waitForWidget<VeskButton>(QStringLiteral("explorerBroadcastSend"));
    ASSERT_TRUE(send);
    program.press(Qt::Key_Tab);
    ASSERT_TRUE(send->hasFocus());
    const QString why = QStringLiteral("the transaction's fee is too low to replace the one in the mempool");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "BroadcastTransaction"},
                               {"error", {{"code", "invalid_argument"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.press(Qt::Key_Space);
    const auto saysWhy = [&] {
        for (const QString &shown : program.shownTexts())
            if (shown.contains(why)) return true;
        return false;
    };
    ASSERT_TRUE(program.waitFor([&] { return saysWhy() && !StartedProgram::spokenState(send).busy; }));
    runQueuedEvents();
    EXPECT_TRUE(send->hasFocus()) << "the focus went to "
                                  << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->metaObject()->className()
                                          : "nothing");
    EXPECT_TRUE(ringRound(send)) << ringPlace();
    const int calls = int(program.calls(QStringLiteral("BroadcastTransaction")).size());
    program.press(Qt::Key_Space);
    EXPECT_TRUE(program.waitFor([&] {
        return int(program.calls(QStringLiteral("BroadcastTransaction")).size()) > calls;
    })) << "Space tried nothing again";
    EXPECT_EQ(text->text(), pasted);
    program.waitFor([&] { return !StartedProgram::spokenState(send).busy; });
    if (!VeskDialogRoute::openIn(program.window()).isEmpty()) {
        program.press(Qt::Key_Escape);
        EXPECT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(program.window()).isEmpty(); }))
            << "Escape left the dialog open";
    }
}

// The Receive tab's address, refused by the node: the card says why, and
// once the node agrees, Left and Right on the tab strip (to Send and back)
// ask again, so a person on the keyboard gets the address without a pointer.
TEST_F(KeyboardFailures, ARefusedAddressIsAskedForAgainFromTheTabStrip) {
    const QString why = QStringLiteral("the node's keypool is empty");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "ridovuvi.v1.RidovuviService/GetNewAddress"},
                               {"error", {{"code", "internal"}, {"message", why.toStdString()}}}});
    program.clickTab(QStringLiteral("Ridovuvi"));
    program.clickPageTab(QStringLiteral("Receive"));
    ASSERT_TRUE(program.waitFor([&] {
        for (const QString &shown : program.shownTexts())
            if (shown.contains(why)) return true;
        return false;
    })) << "the card does not say why";
    QWidget *strip = program.find(QStringLiteral("tabStrip"));
    ASSERT_TRUE(strip);
    strip->setFocus(Qt::TabFocusReason);
    program.daemon().control("DELETE", QStringLiteral("/faults"));
    program.press(Qt::Key_Left);
    program.press(Qt::Key_Right);
    auto *address = program.waitForWidget<VeskTextField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(address);
    EXPECT_TRUE(program.waitFor([&] { return !address->text().isEmpty(); })) << "no address after the node agreed";
}

// Stop on the node's card of the Daemon Status dialog, pressed with Space
// and refused: the card says why, the focus and its ring stay on Stop, and
// Shift+Tab twice in quick succession walks back through the dialog's
// buttons (no command palette opens over it); Escape then leaves the dialog.
TEST_F(KeyboardFailures, ARefusedStopKeepsTheFocusInTheDaemonStatusDialog) {
    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    VeskDialogRoute *dialog = nullptr;
    DaemonConnectionCard *node = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        const auto open = VeskDialogRoute::openIn(program.window());
        dialog = open.isEmpty() ? nullptr : open.first();
        if (!dialog) return false;
        for (auto *c : dialog->findChildren<DaemonConnectionCard *>())
            if (c->isVisible() && c->title()->text().startsWith(QStringLiteral("Ridovuvi"))) node = c;
        return node != nullptr;
    }));
    VeskButton *stop = node->startStop()->button();
    ASSERT_TRUE(program.waitFor([&] { return stop->label() == "Stop" && stop->isEnabled(); }));
    // Tab from the dialog's first control to Stop.
    for (int i = 0; i < 8 && !stop->hasFocus(); ++i) program.press(Qt::Key_Tab);
    ASSERT_TRUE(stop->hasFocus()) << "Tab does not reach Stop";
    const QString why = QStringLiteral("the node is writing its wallet");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "StopBinary"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.press(Qt::Key_Space);
    ASSERT_TRUE(program.waitFor(
        [&] { return node->statusBlock()->text().contains(why) && !StartedProgram::spokenState(stop).busy; }));
    EXPECT_TRUE(stop->hasFocus());
    EXPECT_TRUE(program.waitFor([&] { return ringRound(stop); })) << ringPlace();

    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && dialog->isAncestorOf(focus))
            << "Shift+Tab " << i + 1 << " took the focus to "
            << (focus ? focus->objectName().toStdString() : std::string("nothing"));
    }
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return VeskDialogRoute::openIn(program.window()).isEmpty(); }))
        << "Escape left the dialog open";
}

} // namespace
