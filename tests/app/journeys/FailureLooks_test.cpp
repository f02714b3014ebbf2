// Pictures of the started program's failure lines, each made to happen in
// every look (light and dark in Vesk and Dorvane v2) at 100 % and 200 % in the
// window's own size, with what the legibility audit finds and where the
// keyboard's focus is. Written for scripts/page-pictures.
#include "tests/support/program/StartedProgram.h"

#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/app/legibility/LegibilityAudit.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/DaemonStatusBlock.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using Json = StandinDaemon::Json;

// One combination of style, brightness and text scale. The tests below repeat their failure once
// for each Look, inside the same running program.
struct Look {
    VeskThemeStyle style;
    bool dark;
    qreal scale;
    // The last part is the scale in percent, rounded to a whole number: a dark look at scale 2.0
    // ends in "-dark-200", a light one at 1.0 in "-light-100". No two looks share a name, so their
    // pictures keep separate names too.
    QString name() const {
        return toName(style) + (dark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) +
               QString::number(qRound(scale * 100));
    }
};

// Two styles, two brightnesses and two scales give eight looks. The scale changes fastest and the
// style slowest, so the first four looks share one style.
std::vector<Look> looks() {
    std::vector<Look> out;
    for (VeskThemeStyle s : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2})
        for (bool dark : {false, true})
            for (qreal scale : {1.0, 2.0}) out.push_back({s, dark, scale});
    return out;
}

// A named widget gives just its object name. An unnamed one gives its class name and then climbs
// through its parents until one has a name or there is no parent left, so an unnamed QLineEdit
// directly inside bidAmountField reads "QLineEdit in bidAmountField".
QString focusPathName(const QWidget *w) {
    if (!w) return QStringLiteral("<none>");
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (w->parentWidget() && w->objectName().isEmpty()) n += QStringLiteral(" in ") + focusPathName(w->parentWidget());
    return n;
}

// GoogleTest builds a new fixture, and with it a new program, for each test, so faults and state
// do not pass from one test to another. They do pass from one look to the next within a test,
// which is why each loop has to end in a state the next pass can start from.
class FailureLooks : public ::testing::Test {
protected:
    void SetUp() override {
        PICTURES_ONLY();
        ASSERT_TRUE(program.startJourney({.size = QSize(1200, 600), .stack = true}));
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active, so the window is activated and waited for before any test sets or prints the
        // focus.
        QApplication::setActiveWindow(program.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.window()));
        VeskFocusRing::markKeyboardUse(program.window());
    }
    // The theme and the text scale belong to the whole application and stay set until the next
    // call. The condition of the wait is never true, so it always runs its full time and gives the
    // window a chance to lay itself out again.
    void use(const Look &l) {
        const QColor primary(0xF7, 0x93, 0x1E);
        VeskTheme::application().setData(l.dark ? VeskThemeData::darkTheme(primary, VeskFontValues::inter, l.style)
                                                : VeskThemeData::lightTheme(primary, VeskFontValues::inter, l.style));
        VeskTheme::application().setTextScale(l.scale);
        program.waitFor([] { return false; }, 150);
    }
    // A route can still be listed after it has closed, for example just after Escape, so closed
    // ones are skipped. Tests call this last in a pass, so that a dialog Escape did not close is
    // not left over the window in the next look.
    void closeDialogs() {
        for (VeskDialogRoute *d : VeskDialogRoute::openIn(program.window()))
            if (!d->isClosed()) d->close();
        program.waitFor([&] { return program.openDialog() == nullptr; }, 3000);
    }
    // Saves the picture and prints the focus and the audit's findings under the same name. The
    // findings are only printed, so they never fail a test. The audit is given the look's scale,
    // which therefore has to be the one last passed to use().
    void shot(const QString &state, const Look &l) {
        program.waitFor([] { return false; }, 250);
        const QString name = state + QStringLiteral("-") + l.name();
        savePageShot(program.window(), name);
        std::cout << "== " << name.toStdString()
                  << " focus: " << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        for (const auto &f : LegibilityAudit(l.scale).check(program.window()))
            std::cout << "   " << f.line().toStdString() << "\n";
    }
    // The focus's path through Tab presses, from the focus now.
    void tabs(int n, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Any modifier at all means backwards here; it selects both the label and the key.
        std::cout << "   tab" << (mods ? "-back" : "") << ":";
        for (int i = 0; i < n; ++i) {
            // Qt delivers Shift+Tab as Key_Backtab rather than as Key_Tab with Shift, so the key
            // changes along with the modifier.
            program.press(mods ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            std::cout << " [" << focusPathName(QApplication::focusWidget()).toStdString() << "]";
        }
        std::cout << "\n";
    }
    // Has to be posted before the action that should fail. The tests then wait for a word out of
    // the message given here, such as "escrow" or "keypool", so a change to the wording has to
    // keep that word.
    void fault(const char *method, const QString &why, const char *code = "failed_precondition", int times = 1) {
        Json f{{"method", method}, {"error", {{"code", code}, {"message", why.toStdString()}}}};
        // With 0 the field is left out. Tests that pass 0 post the fault once ahead of their loop
        // and count on it for every look; those that keep the default of 1 post it again in each
        // pass.
        if (times > 0) f["times"] = times;
        program.daemon().post(QStringLiteral("/faults"), f);
    }

    StartedProgram program;
};

TEST_F(FailureLooks, DaemonCard) {
    for (const Look &l : looks()) {
        use(l);
        program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
        // Looked up again in each look, because the dialog holding the card was closed at the end
        // of the pass before.
        DaemonConnectionCard *node = nullptr;
        ASSERT_TRUE(
            program.waitFor([&] { return (node = program.daemonCard(QStringLiteral("Ridovuvi"))) != nullptr; }));
        VeskButton *button = node->startStop()->button();
        // The stop is made to fail, so the button has to come back to "Stop" for the next look.
        // Pressing it earlier would not send the request the fault is meant for.
        ASSERT_TRUE(program.waitFor([&] { return button->label() == "Stop" && button->isEnabled(); }, 15000));
        button->setFocus(Qt::TabFocusReason);
        fault("StopBinary", QStringLiteral("the node is writing its wallet and cannot stop until it has written it"));
        program.press(Qt::Key_Space);
        program.waitFor([&] { return node->statusBlock()->text().contains("wallet"); });
        // The message can arrive while the button is still busy; waiting for both shows the card
        // as it stays after the failure.
        program.waitFor([&] { return !StartedProgram::spokenState(button).busy; });
        shot(QStringLiteral("daemon-card"), l);
        tabs(3);
        tabs(3, Qt::ShiftModifier);
        program.press(Qt::Key_Escape);
        program.waitFor([&] { return program.openDialog() == nullptr; }, 3000);
        std::cout << "   after Escape: dialog " << (program.openDialog() ? "open" : "closed") << ", focus "
                  << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        closeDialogs();
    }
}

TEST_F(FailureLooks, BidDialog) {
    program.daemon().post(QStringLiteral("/state/node/fund"), Json{{"sats", 100000000}});
    ASSERT_TRUE(program.listAuction(QStringLiteral("a1b2c3d4e5f60718")));
    // The row is selected once, ahead of the loop, and each look opens the bid dialog from that
    // same selection.
    program.clickRow(QStringLiteral("auctionTable"), 0);
    for (const Look &l : looks()) {
        use(l);
        // A fatal failure inside a helper only returns from the helper; the macro makes it end the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("auctionPanelBid")));
        auto *field = program.waitForWidget<VeskTextField>(QStringLiteral("bidAmountField"));
        ASSERT_TRUE(field);
        // The focus may be on a widget inside the field rather than on the field itself, so
        // ancestry is checked instead of equality.
        program.waitFor([&] { return field->isAncestorOf(QApplication::focusWidget()); }, 1000);
        std::cout << "   on open: focus " << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        program.type(field, QStringLiteral("25"));
        fault("DutchAuctionBid", QStringLiteral("the auction's escrow is being spent by another bid in the mempool"));
        program.press(Qt::Key_Return);
        program.waitFor([&] { return program.showsText(QStringLiteral("escrow")); });
        program.waitFor([] { return false; }, 500);
        shot(QStringLiteral("bid-dialog"), l);
        // Shows whether the typed amount is still there after the refused bid.
        std::cout << "   field text: " << field->text().toStdString() << "\n";
        tabs(4);
        tabs(4, Qt::ShiftModifier);
        program.press(Qt::Key_Escape);
        program.waitFor([&] { return program.openDialog() == nullptr; }, 3000);
        std::cout << "   after Escape: dialog " << (program.openDialog() ? "open" : "closed") << ", focus "
                  << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        closeDialogs();
    }
}

TEST_F(FailureLooks, ReceiveAddress) {
    fault("ridovuvi.v1.RidovuviService/GetNewAddress",
          QStringLiteral("the node's keypool is empty; unlock the wallet to refill it"), "internal", 0);
    for (const Look &l : looks()) {
        use(l);
        program.clickTab(QStringLiteral("Ridovuvi"));
        // Going to Send first means that Receive is opened anew in each look, even when the last
        // pass ended on it.
        program.clickPageTab(QStringLiteral("Send"));
        program.clickPageTab(QStringLiteral("Receive"));
        program.waitFor([&] { return program.showsText(QStringLiteral("keypool")); });
        program.waitFor([] { return false; }, 500);
        shot(QStringLiteral("receive"), l);
        tabs(6);
    }
}

TEST_F(FailureLooks, AuctionRefresh) {
    program.daemon().post(
        QStringLiteral("/state/auctions/add"),
        Json{{"count", 3}, {"initialPrice", 1000}, {"finalPrice", 10}, {"startBlock", 0}, {"duration", 100000}});
    program.clickTab(QStringLiteral("Auctions"));
    ASSERT_TRUE(program.waitFor([&] { return !program.tableRows(QStringLiteral("auctionTable")).empty(); }));
    // Posted only after the table has rows: the same method failing earlier could keep the list
    // from loading at all.
    fault("DutchAuctions", QStringLiteral("the auction index is being rebuilt after the node's restart; try again"),
          "unavailable", 0);
    for (const Look &l : looks()) {
        use(l);
        QWidget *refresh = program.waitForWidget(QStringLiteral("auctionRefresh"));
        refresh->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Space);
        program.waitFor([&] { return program.showsText(QStringLiteral("rebuilt")); });
        program.waitFor([] { return false; }, 500);
        shot(QStringLiteral("auction-refresh"), l);
        tabs(3);
        tabs(3, Qt::ShiftModifier);
    }
}

TEST_F(FailureLooks, CreateAuction) {
    program.clickTab(QStringLiteral("Dutch Auction"));
    for (const Look &l : looks()) {
        use(l);
        program.fillAuctionCreation();
        auto *create = program.waitForWidget<VeskButton>(QStringLiteral("createAuctionButton"));
        create->setFocus(Qt::TabFocusReason);
        fault("DutchAuctionCreate", QStringLiteral("the base asset is reserved by an auction that has not ended yet, "
                                                   "so the node cannot lock it for another one"));
        program.press(Qt::Key_Space);
        // The error widget may not exist before the first failure, so it is looked up on every
        // poll and checked for null.
        program.waitFor([&] {
            QWidget *e = program.find(QStringLiteral("createAuctionError"));
            return e && e->isVisible() && !StartedProgram::spokenState(create).busy;
        });
        program.waitFor([] { return false; }, 600);
        shot(QStringLiteral("create-auction"), l);
        tabs(2);
        tabs(2, Qt::ShiftModifier);
    }
}

TEST_F(FailureLooks, Broadcast) {
    program.clickTab(QStringLiteral("Explorer"));
    for (const Look &l : looks()) {
        use(l);
        ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastMenu")));
        ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastItem")));
        QWidget *text = program.waitForWidget(QStringLiteral("explorerBroadcastText"));
        program.waitFor([&] { return text->isAncestorOf(QApplication::focusWidget()); }, 2000);
        program.type(text, QStringLiteral("{\"hex\": \"0200000001abcdef\"}"));
        fault("BroadcastTransaction",
              QStringLiteral("the transaction spends an output that another transaction in the mempool already "
                             "spends, and its fee is too low to replace it"),
              "invalid_argument");
        // A single Tab has to lead from the text to the button that sends it, since Space goes to
        // whatever has the focus. A change in the tab order breaks this step.
        tabs(1);
        program.press(Qt::Key_Space);
        program.waitFor([&] { return program.showsText(QStringLiteral("mempool")); });
        program.waitFor([] { return false; }, 500);
        shot(QStringLiteral("broadcast"), l);
        tabs(3);
        tabs(3, Qt::ShiftModifier);
        program.press(Qt::Key_Escape);
        program.waitFor([&] { return program.openDialog() == nullptr; }, 3000);
        std::cout << "   after Escape: dialog " << (program.openDialog() ? "open" : "closed") << "\n";
        closeDialogs();
    }
}

TEST_F(FailureLooks, Notifications) {
    auto notifications = locator().get<NotificationProvider>();
    for (const Look &l : looks()) {
        use(l);
        // Waits for the old rows to go, so each look starts from the same four errors, numbered 0
        // to 3. Their toasts are then closed one at a time until none is left.
        awaitTask(notifications->clearAll());
        for (int i = 0; i < 4; ++i)
            notifications->add(QStringLiteral("Bid Failed: the auction's escrow is being spent %1").arg(i),
                               DialogType::error, QStringLiteral("Bid Failed %1").arg(i));
        while (!notifications->toasts().isEmpty()) notifications->closeToast(notifications->toasts().first().key);
        QWidget *bell = program.waitForWidget(QStringLiteral("notificationBellButton"));
        bell->setFocus(Qt::TabFocusReason);
        program.press(Qt::Key_Space);
        program.waitFor([&] { return program.find(QStringLiteral("notificationsClearAll")) != nullptr; });
        program.waitFor([] { return false; }, 300);
        shot(QStringLiteral("notifications-open"), l);
        tabs(3);
        // Added while the focus is three Tabs into the open panel, so the focus printed afterwards
        // shows whether a new row moves it.
        notifications->add(QStringLiteral("A new row while the panel is open"), DialogType::success,
                           QStringLiteral("Arrived"));
        program.waitFor([] { return false; }, 400);
        shot(QStringLiteral("notifications-arrived"), l);
        std::cout << "   focus after arrival: " << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        // Space acts on whichever widget has the focus after the arrival, so what is dismissed
        // depends on the three Tabs above.
        program.press(Qt::Key_Space);
        program.waitFor([] { return false; }, 400);
        shot(QStringLiteral("notifications-dismissed"), l);
        tabs(2);
        program.press(Qt::Key_Escape);
        program.waitFor([] { return false; }, 300);
        std::cout << "   after Escape focus: " << focusPathName(QApplication::focusWidget()).toStdString() << "\n";
        while (!notifications->toasts().isEmpty()) notifications->closeToast(notifications->toasts().first().key);
    }
}

} // namespace
