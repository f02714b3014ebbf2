// Faults a person met on the pages of the started program at the window's own
// size (1200 x 600), each driven as he drove it: an error line that lands out
// of view, buttons pushed past the window's edge, a palette whose field moves
// under the caret, a log page opened under a dialog, and the menus of the bar
// and the app bar's back arrow under the pointer.
#include "tests/support/program/StartedProgram.h"

#include "core/interfaces/RidovuviRPC.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StoredSettings.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

std::string placeOf(QWidget *w) {
    if (!w) return "none";
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(w->width()) + "x" +
           std::to_string(w->height());
}

// Scrolls the scroll view around the widget to its end, as a person scrolls
// down to a button.
void scrollToEnd(QWidget *w) {
    for (QWidget *a = w->parentWidget(); a; a = a->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(a)) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            return;
        }
}

// Scrolls the scroll view around w until w's foot is at the view's foot (or
// the view's end), as a person scrolls down to a table's last rows: on a
// page whose panel stands below the table, the page's end is the panel's.
void scrollToFootOf(QWidget *w) {
    for (QWidget *a = w->parentWidget(); a; a = a->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(a)) {
            if (!area->widget()) return;
            const int foot = w->mapTo(area->widget(), QPoint(0, w->height())).y();
            QScrollBar *bar = area->verticalScrollBar();
            bar->setValue(qBound(bar->minimum(), foot - area->viewport()->height() + 12, bar->maximum()));
            return;
        }
}

// Where typed text starts in a multi-line field, against its box: the first
// line's top below the box's top, and the room the box has beyond its lines.
struct FirstLine {
    int fromTop = -1;
    int spare = -1;
};
FirstLine firstLineOf(QWidget *field) {
    auto *edit = field ? field->findChild<QPlainTextEdit *>() : nullptr;
    auto *box = field ? field->findChild<QWidget *>(QStringLiteral("veskTextFieldBox")) : nullptr;
    if (!edit || !box) return {};
    const QRect caret = edit->cursorRect();
    const int top = edit->viewport()->mapTo(box, caret.topLeft()).y();
    const int lines = int(edit->document()->documentLayout()->documentSize().height());
    return {top, box->height() - lines * caret.height() - top};
}

class PageFaults : public ::testing::Test {
protected:
    void SetUp() override {
        home = program.startJourney({.size = StartedProgram::kSmallWindow, .homeOnly = true});
        ASSERT_TRUE(home);
    }
    // Runs a command of the palette by its words: Ctrl+K, the words typed,
    // Down to its row and Enter.
    void runCommand(const QString &label) {
        QWidget *field = program.openPalette();
        ASSERT_TRUE(field);
        program.type(field, label);
        const int at = int(program.paletteResults().indexOf(label));
        ASSERT_GE(at, 0) << "the palette offers no " << label.toStdString();
        for (int i = 0; i < at; ++i) program.press(Qt::Key_Down);
        program.press(Qt::Key_Return);
    }
    bool isOpen(QWidget *menuTitle) const { return StartedProgram::spokenState(menuTitle).expanded; }
    // The menu of the bar with that title.
    QWidget *barMenu(const QString &title) const { return program.findNamed<MenuButton>(title); }

    StartedProgram program;
    SidechainHomePage *home = nullptr;
};

// The node refuses the key: its error shows in view, where the person looks,
// not at the card's top scrolled away above the button he pressed (at the
// largest text size the card is taller than the window).
TEST_F(PageFaults, AMessagingErrorShowsInViewAfterThePageWasScrolledToTheButton) {
    ASSERT_TRUE(program.waitForStack());
    VeskTheme::application().setTextScale(1.5);
    program.clickTab(QStringLiteral("Messaging"));
    // The Encrypt card: the receiver's key, the message and its button.
    QWidget *card = program.waitForWidget(QStringLiteral("encryptCard"));
    ASSERT_TRUE(card);
    QWidget *keyField = program.findNamed(QStringLiteral("Receiver's Velmora or Encryption Pubkey (Bech32m), Encrypt"));
    QWidget *message = program.findNamed<QPlainTextEdit>(QStringLiteral("Plaintext message:"));
    auto *button = program.findShowing<VeskButton>(QStringLiteral("Encrypt"));
    ASSERT_TRUE(keyField && message && button);
    ASSERT_TRUE(card->isAncestorOf(message) && card->isAncestorOf(button));
    const auto busy = [&] { return StartedProgram::spokenState(button).busy; };
    // A first message encrypted: its ciphertext makes the card taller.
    const QString key = awaitTask(locator().get<RidovuviRPC>()->getNewEncryptionKey());
    program.type(keyField, key);
    // A message of six lines: the card is taller than the window.
    program.type(message, QStringLiteral("one"));
    for (const char *line : {"two", "three", "four", "five", "six"}) {
        program.press(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(line));
    }
    scrollToEnd(button);
    program.click(button);
    ASSERT_TRUE(program.waitFor([&] { return program.findNamed(QStringLiteral("Result")) && !busy(); }));
    // The person scrolls down to the result and the button, then tries another key.
    program.type(keyField, QStringLiteral("not-a-key"));
    scrollToEnd(button);
    ASSERT_TRUE(program.waitFor([&] { return StartedProgram::wholeInView(button); })) << placeOf(button);
    ASSERT_FALSE(StartedProgram::wholeInView(keyField)) << "the page is not scrolled: " << placeOf(keyField);
    program.click(button);
    QWidget *line = nullptr;
    // This card's own error, whatever another card shows meanwhile.
    ASSERT_TRUE(program.waitFor([&] {
        line = card->findChild<QWidget *>(QStringLiteral("cardError"));
        return line && line->isVisible() && !busy();
    }));
    EXPECT_TRUE(program.waitFor([&] { return StartedProgram::wholeInView(line); }, 3000))
        << "the error line lies out of view at " << placeOf(line);
}

// "Invalid mnemonic format" appears above the buttons: they stay in view.
TEST_F(PageFaults, ARestoreErrorLeavesBackAndRestoreInView) {
    ASSERT_NO_FATAL_FAILURE(runCommand(QStringLiteral("Restore Wallet")));
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("VeskCreateWalletRoute")}));
    auto *seed = program.waitForWidget<VeskTextField>(QStringLiteral("seedPhrase"));
    auto *restore = program.waitForWidget<VeskButton>(QStringLiteral("restoreButton"));
    auto *back = program.waitForWidget<VeskButton>(QStringLiteral("restoreBack"));
    ASSERT_TRUE(seed && restore && back);
    program.type(seed, QStringLiteral("three words only"));
    scrollToEnd(restore);
    ASSERT_TRUE(program.waitFor([&] { return StartedProgram::wholeInView(restore); })) << placeOf(restore);
    program.click(restore);
    QWidget *error = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (error = program.find(QStringLiteral("restoreError"))) != nullptr; }));
    EXPECT_TRUE(program.waitFor(
        [&] {
            return StartedProgram::wholeInView(restore) && StartedProgram::wholeInView(back) &&
                   StartedProgram::wholeInView(error);
        },
        3000))
        << "Restore at " << placeOf(restore) << ", Back at " << placeOf(back) << ", the error at " << placeOf(error);
}

// Text typed into a multi-line field starts on its first line at the top of
// the box, which is as tall as its lines ask: the restore screen's seed
// phrase (three lines) and the Broadcast dialog's transaction (five to eight).
TEST_F(PageFaults, MultiLineFieldsStartTheirTextAtTheTop) {
    const auto check = [&](QWidget *field, const char *name) {
        ASSERT_TRUE(field) << name;
        program.type(field, QStringLiteral("abandon ability able"));
        QCoreApplication::processEvents();
        const FirstLine first = firstLineOf(field);
        EXPECT_GE(first.fromTop, 0) << name;
        EXPECT_LE(first.fromTop, 16) << name << ": the first line starts " << first.fromTop
                                     << " px below the box's top";
        // Room below the first line for the shown lines and the padding, no more.
        const int lineHeight = field->findChild<QPlainTextEdit *>()->cursorRect().height();
        const int lines = QLatin1String(name) == QLatin1String("seed phrase") ? 3 : 8;
        EXPECT_LE(first.spare, lines * lineHeight + 24) << name << ": the box is " << placeOf(field);
    };
    ASSERT_NO_FATAL_FAILURE(runCommand(QStringLiteral("Restore Wallet")));
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("VeskCreateWalletRoute")}));
    check(program.waitForWidget(QStringLiteral("seedPhrase")), "seed phrase");
    program.router()->pop();
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));

    ASSERT_TRUE(program.waitForStack());
    program.clickTab(QStringLiteral("Explorer"));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastMenu")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastItem")));
    check(program.waitForWidget(QStringLiteral("explorerBroadcastText")), "transaction");
}

// The notification panel: each row's dismiss button stays clear of the
// list's scroll bar, a dismissed row takes its height with it (the header
// keeps its own), and Done on the homepage shows the page from its top.
TEST_F(PageFaults, TheNotificationPanelKeepsItsButtonsClearAndShrinksOnDismiss) {
    ASSERT_TRUE(program.waitForStack());
    auto notifications = locator().get<NotificationProvider>();
    for (int i = 0; i < 2; ++i)
        notifications->add(QStringLiteral("Message %1").arg(i), DialogType::info, QStringLiteral("Title %1").arg(i));
    // The toasts they raised would cover the bell.
    while (!notifications->toasts().isEmpty()) notifications->closeToast(notifications->toasts().first().key);
    program.click(program.waitForWidget(QStringLiteral("notificationBellButton")));
    VeskButton *clear = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        clear = program.find<VeskButton>(QStringLiteral("notificationsClearAll"));
        return clear && clear->isVisible();
    }));
    auto *menu = qobject_cast<QWidget *>(clear->parentWidget());
    while (menu && !menu->inherits("VeskMenu")) menu = menu->parentWidget();
    ASSERT_TRUE(menu);
    const int headerHeight = clear->parentWidget()->height();
    const int menuHeight = menu->height();
    const auto rows = [&] {
        QList<QWidget *> out;
        for (QWidget *r : menu->findChildren<QWidget *>(QStringLiteral("notificationRow")))
            if (r->isVisible()) out << r;
        return out;
    };
    ASSERT_EQ(rows().size(), 2);
    const int rowHeight = rows().first()->height();
    program.click(rows().first()->findChild<QWidget *>(QStringLiteral("notificationDismiss")));
    ASSERT_TRUE(program.waitFor([&] { return rows().size() == 1; }));
    // Until the panel has given up the dismissed row's height.
    program.waitFor([&] {
        clear = program.find<VeskButton>(QStringLiteral("notificationsClearAll"));
        return clear && clear->parentWidget()->height() == headerHeight && menu->height() <= menuHeight - rowHeight + 2;
    });
    clear = program.find<VeskButton>(QStringLiteral("notificationsClearAll"));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->parentWidget()->height(), headerHeight) << "the header grew into the freed row";
    EXPECT_LE(menu->height(), menuHeight - rowHeight + 2) << "the panel kept the dismissed row's height";

    // Enough rows for the list to scroll: no dismiss button under its bar.
    for (int i = 0; i < 8; ++i)
        notifications->add(QStringLiteral("Another message %1").arg(i), DialogType::success,
                           QStringLiteral("Another %1").arg(i));
    ASSERT_TRUE(program.waitFor([&] { return rows().size() == 9; }));
    runQueuedEvents();
    // The list is asked for anew at each look: the panel may replace it as
    // its rows come.
    QScrollBar *bar = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        auto *list = menu->findChild<QAbstractScrollArea *>(QStringLiteral("notificationsList"));
        bar = list ? list->verticalScrollBar() : nullptr;
        return bar && bar->isVisible() && bar->maximum() > 0;
    }));
    QWidget *win = program.window();
    const QRect barRect(bar->mapTo(win, QPoint(0, 0)), bar->size());
    for (QWidget *x : menu->findChildren<QWidget *>(QStringLiteral("notificationDismiss"))) {
        if (!x->isVisible()) continue;
        const QRect r(x->mapTo(win, QPoint(0, 0)), x->size());
        EXPECT_LT(r.right(), barRect.left()) << "a dismiss button at " << placeOf(x) << " lies under the scroll bar";
    }
    program.press(Qt::Key_Escape);
}

TEST_F(PageFaults, DoneOnTheHomepageShowsItFromItsTop) {
    ASSERT_TRUE(program.waitForStack());
    program.clickTab(QStringLiteral("Home"));
    auto *edit = program.waitForWidget<VeskButton>(QStringLiteral("HomepageEdit"));
    ASSERT_TRUE(edit);
    ASSERT_TRUE(program.waitFor([&] { return edit->isVisible() && !edit->isDisabled(); }));
    scrollToEnd(edit);
    program.click(edit);
    auto *done = program.waitForWidget<VeskButton>(QStringLiteral("HomepageDone"));
    ASSERT_TRUE(done);
    ASSERT_TRUE(program.waitFor([&] { return done->isVisible(); }));
    auto *scroll = program.waitForWidget<QAbstractScrollArea>(QStringLiteral("HomepageScroll"));
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(program.waitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    program.click(done);
    ASSERT_TRUE(program.waitFor([&] { return !done->isVisible(); }));
    program.waitFor([&] {
        QWidget *bar = program.find(QStringLiteral("QuoteBar"));
        return bar && StartedProgram::wholeInView(bar);
    });
    QWidget *quotes = program.find(QStringLiteral("QuoteBar"));
    ASSERT_TRUE(quotes);
    EXPECT_TRUE(StartedProgram::wholeInView(quotes)) << "the quote bar lies at " << placeOf(quotes);
}

// "Please enter a peer address" leaves the caret in the field, where the
// address is to be typed.
TEST_F(PageFaults, ThePeerFieldKeepsTheFocusAfterItsError) {
    ASSERT_TRUE(program.waitForStack());
    ASSERT_NO_FATAL_FAILURE(runCommand(QStringLiteral("Open Debug Window")));
    QWidget *content = program.waitForWidget(QStringLiteral("sidechainDebugWindow"));
    ASSERT_TRUE(content);
    QWidget *debugWindow = content->window();
    ASSERT_NE(debugWindow, program.window()) << "the debug window is a window of its own";
    ASSERT_NO_FATAL_FAILURE(program.clickPageTab(QStringLiteral("Peers")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("openConnectPeer")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("connectPeer")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Please enter a peer address")));
    QWidget *address = program.find(QStringLiteral("peerAddress"));
    ASSERT_TRUE(address);
    const auto caretInAddress = [&] {
        QWidget *f = debugWindow->focusWidget();
        return qobject_cast<QLineEdit *>(f) && address->isAncestorOf(f);
    };
    EXPECT_TRUE(program.waitFor(caretInAddress, 2000))
        << "the focus is on "
        << (debugWindow->focusWidget() ? debugWindow->focusWidget()->metaObject()->className() : "nothing");
    debugWindow->close();
}

// The Mode button names the mode it is in, to the eye (its tooltip) and to a
// screen reader, at each press of its cycle.
TEST_F(PageFaults, TheModeButtonNamesItsMode) {
    ASSERT_NO_FATAL_FAILURE(runCommand(QStringLiteral("Theme Settings")));
    QWidget *toggle = program.waitForWidget(QStringLiteral("toggleThemeButton"));
    ASSERT_TRUE(toggle);
    auto *button = toggle->findChild<VeskButton *>();
    ASSERT_TRUE(button);
    // The mode the program is in: the one it keeps ("system" until one is chosen).
    const auto mode = [&] {
        const auto stored = storedSetting(program.instance().dataDir(), "theme");
        const QString name = stored.is_string() ? QString::fromStdString(stored.get<std::string>()) : "system";
        return name.left(1).toUpper() + name.mid(1);
    };
    for (int press = 0; press < 4; ++press) {
        const QString word = mode();
        VeskTooltip *tip = button->findChild<VeskTooltip *>();
        ASSERT_TRUE(tip) << "the Mode button has no tooltip";
        EXPECT_TRUE(program.waitFor([&] { return tip->message().contains(word); })) << tip->message().toStdString();
        EXPECT_TRUE(StartedProgram::spokenName(button).contains(word))
            << StartedProgram::spokenName(button).toStdString();
        program.click(button);
        ASSERT_TRUE(program.waitFor([&] { return mode() != word && !StartedProgram::spokenState(button).busy; }));
    }
}

// The results shrink as the query narrows them; the field stays put.
TEST_F(PageFaults, ThePaletteFieldStaysWhereItIsWhileResultsShrink) {
    QWidget *field = program.openPalette();
    ASSERT_TRUE(field);
    QCoreApplication::processEvents();
    const QPoint before = field->mapTo(program.window(), QPoint(0, 0));
    for (const char *query : {"a", "ab", "about"}) {
        program.type(field, QString::fromLatin1(query));
        runQueuedEvents();
        EXPECT_EQ(field->mapTo(program.window(), QPoint(0, 0)), before)
            << "with \"" << query << "\" and " << program.paletteResults().size() << " results";
    }
}

// The node refuses a new auction: its words appear above "Create Auction",
// which the person just pressed at the panel's foot, and the panel follows
// so that the words and the button are both in view.
TEST_F(PageFaults, ACreationErrorLeavesCreateAuctionInView) {
    ASSERT_TRUE(program.waitForStack());
    program.clickTab(QStringLiteral("Dutch Auction"));
    ASSERT_NO_FATAL_FAILURE(program.fillAuctionCreation());
    auto *create = program.waitForWidget<VeskButton>(QStringLiteral("createAuctionButton"));
    ASSERT_TRUE(create);
    scrollToEnd(create);
    ASSERT_TRUE(program.waitFor([&] { return StartedProgram::wholeInView(create); })) << placeOf(create);
    const QString why = QStringLiteral("the base asset is reserved by an auction that has not ended yet, so the node "
                                       "cannot lock it for another one");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "DutchAuctionCreate"},
                               {"error", {{"code", "failed_precondition"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    program.click(create);
    QWidget *error = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        error = program.find(QStringLiteral("createAuctionError"));
        return error && error->isVisible() && !StartedProgram::spokenState(create).busy;
    }));
    EXPECT_TRUE(program.waitFor(
        [&] { return StartedProgram::wholeInView(create) && StartedProgram::wholeInView(error); }, 3000))
        << "Create Auction at " << placeOf(create) << ", the error at " << placeOf(error);
}

// The Broadcast dialog keeps its width when the node's refusal shows in it,
// and Escape in its text field closes it, as it closes every dialog.
TEST_F(PageFaults, TheBroadcastDialogKeepsItsWidthAndClosesOnEscape) {
    ASSERT_TRUE(program.waitForStack());
    program.clickTab(QStringLiteral("Explorer"));
    // Escape at once, in the field that has the focus on opening.
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastMenu")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastItem")));
    QWidget *text = program.waitForWidget(QStringLiteral("explorerBroadcastText"));
    ASSERT_TRUE(text);
    ASSERT_TRUE(program.waitFor([&] { return text->isAncestorOf(QApplication::focusWidget()); }));
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return program.openDialog() == nullptr; }, 3000))
        << "Escape left the dialog open";
    if (VeskDialogRoute *d = program.openDialog()) d->close();
    ASSERT_TRUE(program.waitFor([&] { return program.openDialog() == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastMenu")));
    ASSERT_NO_FATAL_FAILURE(program.clickWhenShown(QStringLiteral("explorerBroadcastItem")));
    text = program.waitForWidget(QStringLiteral("explorerBroadcastText"));
    QWidget *dialog = program.waitForWidget(QStringLiteral("explorerBroadcastDialog"));
    ASSERT_TRUE(text && dialog);
    program.type(text, QStringLiteral("{\"hex\": \"00\"}"));
    QCoreApplication::processEvents();
    const int width = dialog->width();
    const QString why = QStringLiteral("the transaction spends an output that another transaction in the mempool "
                                       "already spends, and its fee is too low to replace it");
    program.daemon().post(QStringLiteral("/faults"),
                          Json{{"method", "BroadcastTransaction"},
                               {"error", {{"code", "invalid_argument"}, {"message", why.toStdString()}}},
                               {"times", 1}});
    auto *send = program.waitForWidget<VeskButton>(QStringLiteral("explorerBroadcastSend"));
    ASSERT_TRUE(send);
    program.click(send);
    ASSERT_TRUE(program.waitFor([&] {
        for (const auto &shown : StartedProgram::textsIn(program.window()))
            if (shown.text.contains(why) && shown.widget && dialog->isAncestorOf(shown.widget)) return true;
        return false;
    })) << "the dialog does not say why";
    ASSERT_TRUE(program.waitFor([&] { return !StartedProgram::spokenState(send).busy; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->width(), width) << "the dialog changed its width for its error line";

    program.click(text);
    ASSERT_TRUE(text->isAncestorOf(QApplication::focusWidget()) || text->hasFocus());
    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return program.openDialog() == nullptr; }, 3000))
        << "Escape left the dialog open";
}

// "View logs" on a Daemon Status card: the log page shows, once, and the
// dialog that hid it is gone.
TEST_F(PageFaults, ViewLogsOnADaemonCardShowsTheLogPageOverTheDialog) {
    ASSERT_TRUE(program.waitForStack());
    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    ASSERT_TRUE(program.waitFor([&] { return program.openDialog() != nullptr; }));
    VeskButton *logs = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        for (auto *b : program.openDialog()->findChildren<VeskButton *>(QStringLiteral("daemonCardLogs")))
            if (b->isVisible() && !b->isDisabled()) logs = b;
        return logs != nullptr;
    })) << "no card offers its logs";
    program.click(logs);
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("LogRoute")}));
    EXPECT_TRUE(program.waitFor([&] { return program.openDialog() == nullptr; }))
        << "the dialog still covers the log page";
    runQueuedEvents();
    EXPECT_EQ(program.router()->stackNames(),
              QStringList({QStringLiteral("SidechainHomeRoute"), QStringLiteral("LogRoute")}));
}

} // namespace

namespace {

// The pointer moved down a menu of the bar lights the entry under it, and a
// click there runs it, each time.
TEST_F(PageFaults, TheBarMenusLightAndRunTheEntryUnderThePointer) {
    for (int round = 0; round < 3; ++round) {
        for (const char *entry : {"Backup Wallet", "Restore Wallet"}) {
            QWidget *menu = barMenu(QStringLiteral("Your Wallet"));
            ASSERT_TRUE(menu);
            program.hover(menu);
            VeskMenuItem *item = nullptr;
            ASSERT_TRUE(program.waitFor(
                [&] { return (item = program.findShowing<VeskMenuItem>(QString::fromLatin1(entry))) != nullptr; }));
            // Down from the button to the entry, as a hand moves.
            QWidget *win = program.window();
            const QPoint from = menu->mapTo(win, menu->rect().center());
            const QPoint to = item->mapTo(win, item->rect().center());
            for (int i = 1; i <= 8; ++i) {
                const QPoint at = from + (to - from) * i / 8;
                QCursor::setPos(win->mapToGlobal(at));
                QTest::mouseMove(win->windowHandle(), at);
                QCoreApplication::processEvents();
            }
            for (VeskMenuItem *other : win->findChildren<VeskMenuItem *>()) {
                if (!other->isVisible()) continue;
                const bool lit = StartedProgram::spokenState(other).hotTracked;
                EXPECT_EQ(lit, other == item)
                    << "round " << round << ", pointer on " << entry << ": "
                    << StartedProgram::spokenName(other).toStdString() << (lit ? " lit" : " not lit");
            }
            QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, to);
            ASSERT_TRUE(program.shows(
                {QStringLiteral("SidechainHomeRoute"), QLatin1String(entry) == QLatin1String("Backup Wallet")
                                                           ? QStringLiteral("BackupWalletRoute")
                                                           : QStringLiteral("VeskCreateWalletRoute")},
                5000))
                << "round " << round << ": a click on " << entry << " ran nothing";
            program.router()->pop();
            ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
        }
    }
}

// A hand holds the button down a moment before letting go: the press alone
// must not close the menu, or the entry is gone when the release comes (on a
// real display the window's events of the press run before the release
// arrives; 4 clicks in 9 ran nothing).
TEST_F(PageFaults, AnEntryOfTheBarMenusRunsWhenTheButtonIsHeldBeforeRelease) {
    QWidget *win = program.window();
    struct Case {
        const char *menu;
        const char *entry;
        QString route;
    };
    for (const Case &c : {Case{"Your Wallet", "Backup Wallet", QStringLiteral("BackupWalletRoute")},
                          Case{"Your Wallet", "Restore Wallet", QStringLiteral("VeskCreateWalletRoute")}}) {
        QWidget *menu = barMenu(QString::fromLatin1(c.menu));
        ASSERT_TRUE(menu);
        program.hover(menu);
        VeskMenuItem *item = nullptr;
        ASSERT_TRUE(program.waitFor(
            [&] { return (item = program.findShowing<VeskMenuItem>(QString::fromLatin1(c.entry))) != nullptr; }));
        const QPoint at = item->mapTo(win, item->rect().center());
        QCursor::setPos(win->mapToGlobal(at));
        QTest::mouseMove(win->windowHandle(), at);
        QTest::mousePress(win->windowHandle(), Qt::LeftButton, {}, at);
        // What the press left behind runs before the release arrives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runQueuedEvents();
        EXPECT_TRUE(isOpen(menu)) << "the press on " << c.entry << " closed the menu";
        QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), c.route}, 5000))
            << "a held click on " << c.entry << " ran nothing";
        program.router()->pop();
        ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
    }
}

// The editor's back arrow lies partly over the place of the bar's first menu:
// a click there goes back, and the menu that then lies under the resting
// pointer stays closed until the pointer moves.
TEST_F(PageFaults, TheEditorsBackArrowOpensNoMenuOfTheBarUnderIt) {
    ASSERT_TRUE(program.waitForStack());
    QWidget *win = program.window();
    // The bar's first menu: the title at its left.
    QWidget *first = nullptr;
    for (auto *title : win->findChildren<MenuButton *>())
        if (title->isVisible() && (!first || title->mapTo(win, QPoint(0, 0)).x() < first->mapTo(win, QPoint(0, 0)).x()))
            first = title;
    ASSERT_TRUE(first);
    const auto anyMenuOpen = [&] {
        for (auto *title : win->findChildren<MenuButton *>())
            if (isOpen(title)) return true;
        return false;
    };
    const QRect menuPlace(first->mapTo(win, QPoint(0, 0)), first->size());
    program.router()->push(SidechainConfEditorRoute());
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("SidechainConfEditorRoute")}));
    QWidget *back = nullptr;
    ASSERT_TRUE(program.waitFor([&] {
        // The arrow at the page's top left.
        for (auto *w : win->findChildren<VeskIconBoxButton *>())
            if (w->isVisible() && QRect(QPoint(0, 0), QSize(80, 80)).contains(w->mapTo(win, QPoint(0, 0)))) back = w;
        return back != nullptr;
    }));
    const QRect both = QRect(back->mapTo(win, QPoint(0, 0)), back->size()) & menuPlace;
    ASSERT_FALSE(both.isEmpty()) << "the back arrow lies at " << placeOf(back);
    const QPoint at = both.center();
    QCursor::setPos(win->mapToGlobal(at));
    QTest::mouseMove(win->windowHandle(), at);
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
    runQueuedEvents();
    EXPECT_FALSE(anyMenuOpen()) << "the back arrow also opened a menu of the bar";
    // A move of the pointer over the menu's title opens it as before.
    const QPoint moved = at + QPoint(1, 0);
    QCursor::setPos(win->mapToGlobal(moved));
    QTest::mouseMove(win->windowHandle(), moved);
    EXPECT_TRUE(program.waitFor([&] { return isOpen(first); }, 3000));
}

} // namespace

// At the largest text size, in the window's own size: BMM's head keeps its
// last control inside the window, and the home page's receive card shows the
// address's start and end with the whole address within reach.
TEST_F(PageFaults, AtTheLargestTextSizeBmmsControlsAndTheReceiveAddressAreWhole) {
    ASSERT_TRUE(program.waitForStack());
    VeskTheme::application().setTextScale(2.0);
    program.clickTab(QStringLiteral("BMM"));
    QWidget *more = program.waitForWidget(QStringLiteral("bmmMoreActions"));
    ASSERT_TRUE(more);
    EXPECT_TRUE(program.waitFor([&] { return StartedProgram::wholeInView(more); })) << placeOf(more);

    program.clickTab(QStringLiteral("Home"));
    auto *receive = program.waitForWidget<AddressCopyField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(receive);
    ASSERT_TRUE(program.waitFor([&] { return !receive->field()->text().isEmpty(); }));
    const QString address = receive->field()->text();
    const QString shown = receive->shownText();
    // At this size the address is wider than the card's field.
    ASSERT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(address.startsWith(shown.section(QChar(0x2026), 0, 0))) << shown.toStdString();
    EXPECT_TRUE(address.endsWith(shown.section(QChar(0x2026), -1))) << shown.toStdString();
    EXPECT_EQ(receive->field()->lineEdit()->toolTip(), address) << "not the loading hint";
    EXPECT_EQ(receive->field()->lineEdit()->accessibleDescription(), address);
    EXPECT_EQ(receive->copyButton()->copyText(), address);
}

// At the largest text size, in the window's own size: a side panel opened
// from a low row of a table (the table and the page scrolled down to it)
// leaves that row in view, on each page that opens one.
TEST_F(PageFaults, ASidePanelOpenedFromALowRowLeavesTheRowInView) {
    ASSERT_TRUE(program.waitForStack());
    StandinDaemon &daemon = program.daemon();
    for (int i = 0; i < 12; ++i) daemon.post(QStringLiteral("/state/node/deposit"), Json{{"sats", 100'000 + i}});
    daemon.post(QStringLiteral("/state/velmora/register"), Json{{"prefix", "Asset"}, {"count", 14}});
    daemon.post(QStringLiteral("/state/auctions/add"),
                Json{{"count", 14}, {"initialPrice", 1000}, {"finalPrice", 10}, {"startBlock", 90}, {"duration", 100}});
    VeskTheme::application().setTextScale(2.0);
    const struct {
        const char *tab;
        bool second;
        const char *table;
    } pages[] = {
        {"Explorer", false, "explorerRecent"},
        {"Explorer", true, "assetTable"},
        {"Auctions", false, "auctionTable"},
        {"Dutch Auction", false, "auctionsTable"},
    };
    QWidget *win = program.window();
    for (const auto &page : pages) {
        SCOPED_TRACE(page.table);
        const QString name = QString::fromLatin1(page.table);
        program.clickTab(QString::fromLatin1(page.tab), page.second);
        VeskTable *table = nullptr;
        ASSERT_TRUE(program.waitFor(
            [&] {
                table = program.find<VeskTable>(name);
                return table && table->isVisible() && table->model()->rowCount() >= 12;
            },
            20000));
        runQueuedEvents();
        // Where the row can be seen: inside the table's rows and every
        // scroll view around it, and above the bottom bar.
        QWidget *bottomBar = program.bottomBar();
        const int floor = bottomBar ? bottomBar->mapTo(win, QPoint(0, 0)).y() : win->height();
        const auto shown = [&](int row) {
            QRect r = table->rowRect(row).toRect();
            r.setWidth(1); // the row's start: a wide row may scroll sideways
            QRect body = table->viewport()->rect();
            body.setTop(table->headerHeight());
            if (!body.contains(r)) return false;
            for (QWidget *a = table->parentWidget(); a; a = a->parentWidget())
                if (auto *area = qobject_cast<QAbstractScrollArea *>(a)) {
                    const QRect inArea(table->viewport()->mapTo(area->viewport(), r.topLeft()), r.size());
                    if (!area->viewport()->rect().contains(inArea)) return false;
                }
            const QRect inWindow(table->viewport()->mapTo(win, r.topLeft()), r.size());
            return inWindow.top() >= 0 && inWindow.bottom() < floor;
        };
        // Down to the table's last rows, as a person scrolls to them.
        scrollToFootOf(table);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        runQueuedEvents();
        int low = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (shown(r)) low = r;
        ASSERT_GE(low, 0) << "no row shows";
        const QString id = table->model()->rowId(low);
        program.clickRow(name, low);
        EXPECT_TRUE(program.waitFor([&] { return table->selectedRowId() == id; })) << "the tap left no row selected";
        runQueuedEvents();
        int row = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->rowId(r) == id) row = r;
        ASSERT_GE(row, 0);
        EXPECT_TRUE(shown(row)) << "the row went out of view, to "
                                << table->viewport()->mapTo(win, table->rowRect(row).topLeft().toPoint()).y();
    }
}
