// What a screen reader's client hears while the started program's pages
// change under it, from the accessibility events alone: a changed balance,
// a toggled star, new blocks under the focused card and new rows under the
// focused row are told as they happen, and the focus stays on what it stood
// for. The listener fails on any name it keeps that a fresh read contradicts.
#include "app/pages/assetexplorer/AssetDetailsPanel.h"
#include "app/pages/assetexplorer/AssetExplorerTabPage.h"
#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/program/AccessibilityListener.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/frame/nav/DaemonStatusCards.h"
#include "ui/frame/notifications/NotificationToastOverlay.h"
#include "ui/frame/notifications/VeskNotification.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/walletparts/BalanceRow.h"
#include "ui/pages/walletparts/SidechainBalanceCard.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/VeskApp.h"
#include "ui/shell/VeskAppState.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"
#include "ui/widgets/menubar/MenuButton.h"
#include "ui/widgets/menubar/VeskMenuBar.h"
#include "ui/widgets/settings/ToggleThemeButton.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

class ScreenReaderEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = program.startJourney({.size = QSize(1300, 800), .fundSats = 100'000'000, .stack = true, .active = true});
        ASSERT_TRUE(home);
        window = program.window();
    }

    // The Explorer's block strip once it holds more than `moreThan` cards,
    // focused as by Tab, with the focus then moved to card `card`; nullptr
    // and a failure when it does not show so many.
    BlockStrip *focusStripCard(int card, int moreThan) {
        program.clickTab(QStringLiteral("Explorer"));
        auto *strip = program.waitForWidget<BlockStrip>(QStringLiteral("explorerStrip"));
        if (!strip) {
            ADD_FAILURE() << "no block strip";
            return nullptr;
        }
        if (!program.waitFor([&] { return strip->cardCount() > moreThan; })) {
            ADD_FAILURE() << "the strip holds " << strip->cardCount() << " cards";
            return nullptr;
        }
        strip->setFocus(Qt::TabFocusReason);
        runQueuedEvents();
        strip->setCurrentCard(card);
        runQueuedEvents();
        return strip;
    }

    // The name a screen reader reads now of the child of `widget`.
    static QString childName(QWidget *widget, int child) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QAccessibleInterface *c = iface ? iface->child(child) : nullptr;
        return c ? c->text(QAccessible::Name) : QString();
    }

    // The child index of a table cell, as the table's interface counts them
    // (the headers first).
    static int cellIndex(VeskTable *table, int row, int column) {
        return (row + 1) * int(table->model()->headers().size()) + column;
    }

    AccessibilityListener listener;
    StartedProgram program{{.standinArgs = {QStringLiteral("--sample-assets")}}};
    SidechainHomePage *home = nullptr;
    QWidget *window = nullptr;
};

// The bottom bar's balance button is named by the balance: a new balance is
// a new name, told as it shows.
TEST_F(ScreenReaderEventsTest, TheBalanceButtonTellsItsNewBalance) {
    auto *display = program.find<BalanceDisplay>(QStringLiteral("balanceDisplay"));
    ASSERT_TRUE(display);
    ASSERT_TRUE(program.waitFor([&] { return display->confirmedText().contains(QLatin1Char('1')); }));
    display->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    const QString before = display->confirmedText();
    // The first balance was told already; the new one is told after it shows.
    const int toldBefore = listener.count(QAccessible::NameChanged, display);

    program.daemon().post(QStringLiteral("/state/node/fund"), Json{{"sats", 120'000'000}});
    detach(locator().get<BalanceProvider>()->fetch());
    ASSERT_TRUE(program.waitFor([&] { return display->confirmedText() != before; }));
    EXPECT_TRUE(program.waitFor([&] { return listener.count(QAccessible::NameChanged, display) > toldBefore; }))
        << "the balance went from " << before.toStdString() << " to " << display->confirmedText().toStdString()
        << " untold";
    EXPECT_EQ(listener.faults(), QString());
}

// The amounts a person reads are heard with the words that show them: the
// Balance card's "Available" and "Pending" rows, and the bottom bar's
// balance with its unconfirmed amount once Enter shows it.
TEST_F(ScreenReaderEventsTest, AmountsAreHeardWithTheirWords) {
    program.clickTab(QStringLiteral("Home"));
    auto *card = program.waitForWidget<SidechainBalanceCard>(QStringLiteral("balanceCard"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(program.waitFor([&] { return !card->available()->skeleton()->isSkeletonEnabled(); }));
    for (BalanceRow *row : {card->available(), card->pending()}) {
        const QString words = row == card->available() ? QStringLiteral("Available") : QStringLiteral("Pending");
        QAccessibleInterface *amount = nullptr;
        for (VeskTextView *t : row->findChildren<VeskTextView *>())
            if (t->text() == row->amountText()) amount = QAccessible::queryAccessibleInterface(t);
        ASSERT_TRUE(amount) << words.toStdString();
        EXPECT_EQ(amount->text(QAccessible::Name), words + QStringLiteral(": ") + row->amountText());
        EXPECT_EQ(amount->text(QAccessible::Description), QString()) << "the amount read twice";
    }

    auto *display = program.find<BalanceDisplay>(QStringLiteral("balanceDisplay"));
    ASSERT_TRUE(display);
    display->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    listener.clearEvents();
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor(
        [&] { return display->findChild<QWidget *>(QStringLiteral("balanceUnconfirmed"))->isVisible(); }));
    runQueuedEvents();
    EXPECT_EQ(StartedProgram::spokenName(display), QStringLiteral("Confirmed balance: ") + display->confirmedText() +
                                                       QStringLiteral(", Unconfirmed balance: ") +
                                                       display->unconfirmedText());
    EXPECT_GT(listener.count(QAccessible::NameChanged, display), 0) << "the unconfirmed amount shown untold";
    EXPECT_EQ(listener.faults(), QString());
}

// Space on the favourite star toggles it; the cell's new name is told, so a
// later focus on it is read "Favorite", and the row under the focus stays
// the asset it was.
TEST_F(ScreenReaderEventsTest, TheFavouriteStarTellsItsToggle) {
    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 1; }));
    table->setFocus(Qt::BacktabFocusReason);
    program.press(Qt::Key_Down);
    program.press(Qt::Key_Right); // the star's column
    ASSERT_EQ(table->currentColumn(), 0);
    const int row = table->currentRow();
    const QString asset = table->model()->rowId(row);
    const int star = cellIndex(table, row, 0);
    ASSERT_EQ(childName(table, star), "Not favorite");
    runQueuedEvents();

    program.press(Qt::Key_Space);
    ASSERT_TRUE(program.waitFor([&] {
        const int now = table->currentRow();
        return now >= 0 && childName(table, cellIndex(table, now, 0)) == "Favorite";
    }));
    EXPECT_EQ(table->model()->rowId(table->currentRow()), asset) << "the focus stays on the starred asset";
    EXPECT_TRUE(program.waitFor([&] {
        return listener.count(QAccessible::NameChanged, table, cellIndex(table, table->currentRow(), 0)) > 0;
    })) << "the toggle is told";
    EXPECT_EQ(listener.faults(), QString());
}

// New blocks come in front of the focused card: the focus moves with its
// block and is not told again (the card is the same one), and the card a
// listener holds as focused keeps naming its block: it is not renamed to the
// block that now stands where it stood.
TEST_F(ScreenReaderEventsTest, TheFocusedStripCardKeepsItsBlockAsNewBlocksComeIn) {
    BlockStrip *strip = focusStripCard(2, 3);
    ASSERT_TRUE(strip);
    const QString block = strip->cardText(2).title;
    EXPECT_TRUE(childName(strip, 2).contains(QStringLiteral("parent chain ") + strip->cardText(2).parentLabel))
        << "a card is read with the parent-chain label it shows: " << childName(strip, 2).toStdString();
    const QString tip = strip->cardText(1).title;
    const QAccessible::Id held = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(strip)->child(2));
    listener.clearEvents();

    program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 2}});
    ASSERT_TRUE(program.waitFor([&] { return strip->cardText(1).title.toInt() >= tip.toInt() + 2; }, 20000))
        << "the tip stays at " << strip->cardText(1).title.toStdString();
    const int now = strip->accessibleCurrentItem();
    EXPECT_EQ(strip->cardText(now).title, block) << "the focus stays on block " << block.toStdString();
    runQueuedEvents();
    EXPECT_EQ(listener.count(QAccessible::Focus, strip, now), 0) << "the same card is not told again at " << now;
    EXPECT_EQ(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(strip)->child(now)), held)
        << "the card a listener holds as focused is not the one at " << now;
    // A card's age that moves on meanwhile is told a turn after it does.
    program.waitFor([&] { return listener.staleFaults().isEmpty(); });
    EXPECT_EQ(listener.faults(), QString()) << listener.faults().toStdString();
}

// With no new block, the cards' ages move on with the clock ("just now" to
// "1 minute ago"): each card shows and tells its new age as it moves on, so
// a listener never holds the age it was first told.
TEST_F(ScreenReaderEventsTest, TheStripsCardsTellTheirAgesAsTheyMoveOn) {
    BlockStrip *strip = focusStripCard(2, 3);
    ASSERT_TRUE(strip);
    const QString before = childName(strip, 2);
    ASSERT_EQ(listener.faults(), QString()) << listener.faults().toStdString();
    // To just past the next minute of the cards' ages.
    ASSERT_TRUE(program.clock().skipUntil([&] { return childName(strip, 2) != before; }, 70'000, 500))
        << before.toStdString();
    // Told as the age moves on, which is a turn of the clock later.
    EXPECT_TRUE(program.waitFor([&] { return listener.count(QAccessible::NameChanged, strip, 2) > 0; }))
        << "from " << before.toStdString() << " to " << childName(strip, 2).toStdString() << " untold";
    runQueuedEvents();
    EXPECT_EQ(listener.faults(), QString()) << listener.faults().toStdString();
}

// At the head the strip shows each new block first; the focused card
// follows its block to the right, and the strip keeps it in view, so the
// focus a listener is told of is on a card a person sees.
TEST_F(ScreenReaderEventsTest, TheFocusedCardStaysInViewAsNewBlocksPushItRight) {
    BlockStrip *strip = focusStripCard(1, 8);
    ASSERT_TRUE(strip);
    const QString block = strip->cardText(1).title;
    const int shown = strip->viewport()->width() / strip->accessibleItemRect(1).width() + 1;
    listener.clearEvents();
    listener.clearFaults();

    program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", shown}});
    ASSERT_TRUE(program.waitFor([&] { return strip->cardText(1).title.toInt() >= block.toInt() + shown; }, 20000));
    runQueuedEvents();
    const int now = strip->accessibleCurrentItem();
    EXPECT_EQ(strip->cardText(now).title, block) << "the focus stays on block " << block.toStdString();
    const QRect card = strip->accessibleItemRect(now);
    EXPECT_TRUE(strip->viewport()->geometry().contains(card))
        << "card " << now << " at " << card.x() << " of a strip " << strip->viewport()->width() << " px wide";
    EXPECT_EQ(listener.count(QAccessible::Focus, strip, now), 0) << "the same card is not told again at " << now;
    // A card's age that moves on meanwhile is told a turn after it does.
    program.waitFor([&] { return listener.staleFaults().isEmpty(); });
    EXPECT_EQ(listener.faults(), QString()) << listener.faults().toStdString();
}

// The rows change while one holds the focus (a search for its asset's hash
// is cleared, and the rows before it come back): the focus stays on its
// asset wherever its row goes, and a listener is not told it again.
TEST_F(ScreenReaderEventsTest, TheFocusedTableRowKeepsItsAssetAsTheRowsChange) {
    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 1; }));
    const int rows = table->model()->rowCount();
    const QString asset = table->model()->rowId(rows - 1);
    // Another hand types in the search field: the focus stays in the table.
    auto *search = program.find<QWidget>(QStringLiteral("assetSearch"));
    ASSERT_TRUE(search && search->findChild<QLineEdit *>());
    QLineEdit *field = search->findChild<QLineEdit *>();
    QTest::keyClicks(field, asset);
    ASSERT_TRUE(program.waitFor([&] { return table->model()->rowCount() == 1; }));
    table->setFocus(Qt::BacktabFocusReason);
    ASSERT_EQ(table->currentRow(), 0);
    runQueuedEvents();
    listener.clearEvents();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(program.waitFor([&] { return table->model()->rowCount() == rows; }));
    ASSERT_EQ(QApplication::focusWidget(), table);
    const int now = table->currentRow();
    ASSERT_GE(now, 0);
    EXPECT_EQ(table->model()->rowId(now), asset) << "the focus stays on " << asset.toStdString();
    runQueuedEvents();
    EXPECT_EQ(listener.count(QAccessible::Focus, table, cellIndex(table, now, 0)), 0)
        << "the same row is not told again at " << now;
    EXPECT_EQ(listener.faults(), QString());
}

// A poll brings a new transaction in above the focused row of the
// Explorer's recent transactions: the focus stays on its transaction, and
// the object a listener holds as focused is not renamed to another.
TEST_F(ScreenReaderEventsTest, TheFocusedTableRowKeepsItsTransactionAsNewRowsComeInAbove) {
    for (int i = 0; i < 2; ++i) {
        program.daemon().post(QStringLiteral("/state/node/deposit"), Json{{"sats", 25'000 + i}});
        program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
    }
    program.clickTab(QStringLiteral("Explorer"));
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("explorerRecent"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 1; }, 20000));
    table->setFocus(Qt::BacktabFocusReason);
    runQueuedEvents();
    ASSERT_GE(table->currentRow(), 0);
    const QString held = table->model()->rowId(table->currentRow());
    const int rows = table->model()->rowCount();
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();

    program.daemon().post(QStringLiteral("/state/node/deposit"), Json{{"sats", 31'000}});
    program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
    ASSERT_TRUE(program.waitFor([&] { return table->model()->rowCount() > rows; }, 20000));
    runQueuedEvents();
    ASSERT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->model()->rowId(table->currentRow()), held) << "the focus stays on " << held.toStdString();
    program.waitFor([&] { return listener.staleFaults().isEmpty(); });
    EXPECT_EQ(listener.faults().toStdString(), "");
}

// The Receive tab's address field is described by what it holds, not by
// the hint it showed while the address was made; each menu of the menu bar
// offers the Alt key that opens it.
TEST_F(ScreenReaderEventsTest, TheAddressFieldAndTheMenuBarSayWhatTheyShow) {
    program.clickTab(QStringLiteral("Ridovuvi"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("ridovuviTabPage")));
    program.clickPageTab(QStringLiteral("Receive"));
    auto *receive = program.waitForWidget<VeskTextField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(receive);
    ASSERT_TRUE(program.waitFor([&] { return !receive->text().isEmpty(); }));
    runQueuedEvents();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(receive->editor());
    EXPECT_EQ(field->text(QAccessible::Value), receive->text());
    EXPECT_EQ(field->text(QAccessible::Description), QString()) << "the hint is gone with the wait";

    const QList<MenuButton *> &menus = home->commands()->menuBar()->buttons();
    ASSERT_FALSE(menus.isEmpty());
    for (MenuButton *menu : menus) {
        QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(menu)->actionInterface();
        ASSERT_TRUE(actions);
        const QStringList keys = actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_EQ(keys, QStringList{QStringLiteral("Alt+") + menu->mnemonic().toUpper()})
            << menu->node().label.toStdString();
    }
}

// The bottom bar's status names its button: a new block that leaves the
// status as it was tells no name or description change (the bar laid out
// anew around the new block count), so a screen reader repeats nothing.
TEST_F(ScreenReaderEventsTest, ANewBlockLeavesTheUnchangedStatusUntold) {
    BottomNav *bar = program.bottomBar();
    ASSERT_TRUE(bar);
    QWidget *area = program.find(QStringLiteral("connectionMonitorArea"));
    ASSERT_TRUE(area);
    ASSERT_TRUE(program.waitFor([&] { return area->accessibleName() == QStringLiteral("All binaries connected"); }));
    runQueuedEvents();
    listener.clearEvents();
    for (int block = 0; block < 4; ++block) {
        const QString before = bar->monitor()->loaders()->blockCount()->text();
        program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
        ASSERT_TRUE(program.waitFor([&] { return bar->monitor()->loaders()->blockCount()->text() != before; }, 20000));
    }
    runQueuedEvents();
    EXPECT_EQ(area->accessibleName(), QStringLiteral("All binaries connected"));
    EXPECT_EQ(listener.count(QAccessible::NameChanged, area), 0);
    EXPECT_EQ(listener.count(QAccessible::DescriptionChanged, area), 0);
    EXPECT_EQ(listener.faults(), QString());
}

// The Mode button is named by the mode it shows: each press is told as the
// new name and what the next press gives, on the button that keeps the focus.
TEST_F(ScreenReaderEventsTest, TheModeButtonTellsEachNewMode) {
    // The settings' entry is the top bar's last, an icon.
    program.click(program.findNamed<QtTab>(QStringLiteral("Settings")));
    auto *mode = program.waitForWidget<ToggleThemeButton>(QStringLiteral("toggleThemeButton"));
    ASSERT_TRUE(mode);
    VeskButton *button = mode->button();
    button->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        // The button takes the next press once the last mode is stored.
        ASSERT_TRUE(program.waitFor([&] { return !button->isLoading(); }));
        const QString before = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        listener.clearEvents();
        program.press(Qt::Key_Space);
        ASSERT_TRUE(program.waitFor(
            [&] { return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name) != before; }));
        runQueuedEvents();
        EXPECT_GT(listener.count(QAccessible::NameChanged, button), 0) << before.toStdString() << " stayed told";
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
    EXPECT_EQ(listener.faults(), QString());
}

// A notification is told once as it appears, by the show of one object of
// the notification role that reads its title and words, and the focus stays
// where the person had it. Nothing tells it again while it stays: not the
// next ones arriving (up to three show, the oldest leaving), the pointer
// resting on it, nor a text size and a look that lay the toasts out anew,
// which keep every word of each in view.
TEST_F(ScreenReaderEventsTest, ANotificationIsToldOnceAsItAppearsWithoutTheFocus) {
    auto *balance = program.find<BalanceDisplay>(QStringLiteral("balanceDisplay"));
    ASSERT_TRUE(balance);
    balance->setFocus(Qt::TabFocusReason);
    runQueuedEvents();
    listener.clearEvents();
    const auto notifications = locator().get<NotificationProvider>();
    struct Sent {
        QString title, message;
    };
    const Sent sent[] = {
        {QStringLiteral("Deposit received on Ridovuvi"), QStringLiteral("0.0002,5000 BTC is in your Ridovuvi wallet.")},
        {QStringLiteral("Swap Successful"), QStringLiteral("Swapped 1.0000,0000 BTC for 20 Gold; the pool's fee was "
                                                           "0.0030,0000 BTC and the new price is shown on the page.")},
        {QStringLiteral("Copied"), QStringLiteral("Value copied to clipboard")},
        {QStringLiteral("Success"), QStringLiteral("Sent 0.1000,0000 BTC")},
    };
    QList<QPointer<VeskNotification>> cards;
    NotificationToastOverlay *overlay = nullptr;
    const auto shows = [&](QWidget *card) { return listener.count(QAccessible::ObjectShow, card); };
    for (const Sent &s : sent) {
        notifications->add(s.message, DialogType::success, s.title);
        ASSERT_TRUE(program.waitFor([&] {
            overlay = program.find<NotificationToastOverlay>(QStringLiteral("notificationToastOverlay"));
            return overlay && !overlay->cards().isEmpty() && overlay->cards().first()->title() == s.title &&
                   overlay->cards().first()->isVisible();
        }));
        VeskNotification *card = overlay->cards().first();
        cards << card;
        // Three show at once: the oldest leaves.
        if (cards.size() > NotificationProvider::kMaxToasts) {
            EXPECT_FALSE(overlay->cards().contains(cards.takeFirst()));
        }
        runQueuedEvents();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        EXPECT_EQ(iface->role(), QAccessible::Notification);
        const QString read = iface->text(QAccessible::Name) + QLatin1Char(' ') + iface->text(QAccessible::Description);
        EXPECT_TRUE(read.contains(s.title) && read.contains(s.message)) << read.toStdString();
        for (const auto &c : std::as_const(cards))
            EXPECT_EQ(c ? shows(c) : -1, 1) << "the show of \"" << (c ? c->title().toStdString() : "") << "\"";
    }
    ASSERT_EQ(overlay->cards().size(), 3);

    program.hover(cards.first());
    runQueuedEvents();
    auto &app = VeskApp::of(window->findChild<QWidget *>(QStringLiteral("sidechainAppContent")));
    awaitTask(app.loadFontScale(1.25));
    awaitTask(app.loadStyle(VeskThemeStyle::win95));
    for (const auto &c : std::as_const(cards)) ASSERT_TRUE(c && c->isVisible()) << "a toast left before its time";
    QString cut;
    const auto wordsFit = [&] {
        cut.clear();
        for (const auto &c : std::as_const(cards))
            if (!c) cut += QStringLiteral("a toast left before its time\n");
            else if (c->height() != c->heightForWidth(VeskNotification::kWidth))
                cut += QStringLiteral("\"%1\" keeps %2 px of the %3 its words take\n")
                           .arg(c->title())
                           .arg(c->height())
                           .arg(c->heightForWidth(VeskNotification::kWidth));
        return cut.isEmpty();
    };
    EXPECT_TRUE(program.waitFor(wordsFit, 3000)) << cut.toStdString();
    runQueuedEvents();
    for (const auto &c : std::as_const(cards))
        if (c) {
            EXPECT_EQ(shows(c), 1) << "told again: \"" << c->title().toStdString() << "\"";
        }
    int notificationShows = 0;
    for (const AccessibilityListener::Heard &h : listener.events())
        notificationShows += h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification;
    EXPECT_EQ(notificationShows, std::size(sent)) << "one show for each notification";
    EXPECT_TRUE(listener.focusEvents().empty())
        << "told the focus on " << listener.focusEvents().front().name.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), balance);
}

// New blocks under a person who waits, the focus on a card of the block
// strip, then with Daemon Status open: what each block changes is told
// once, and nothing it leaves as it was is told again (the focused card,
// the status, the other pages' hidden fields).
TEST_F(ScreenReaderEventsTest, NewBlocksTellOnlyWhatChangedOnce) {
    BlockStrip *strip = focusStripCard(2, 3);
    ASSERT_TRUE(strip);
    BottomNav *bar = program.bottomBar();
    ASSERT_TRUE(bar);
    const auto mine = [&](int blocks) {
        for (int block = 0; block < blocks; ++block) {
            const QString before = bar->monitor()->loaders()->blockCount()->text();
            program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
            ASSERT_TRUE(
                program.waitFor([&] { return bar->monitor()->loaders()->blockCount()->text() != before; }, 20000));
            runQueuedEvents();
        }
    };
    listener.clearEvents();
    listener.clearFaults();
    ASSERT_NO_FATAL_FAILURE(mine(3));
    EXPECT_EQ(listener.repeats().join(QLatin1Char('\n')), QString()) << "with the focus on a card";

    QWidget *area = program.find(QStringLiteral("connectionMonitorArea"));
    ASSERT_TRUE(area);
    area->setFocus(Qt::TabFocusReason);
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return !window->findChildren<DaemonStatusCards *>().isEmpty(); }));
    runQueuedEvents();
    listener.clearEvents();
    listener.clearFaults();
    ASSERT_NO_FATAL_FAILURE(mine(3));
    EXPECT_EQ(listener.repeats().join(QLatin1Char('\n')), QString()) << "with Daemon Status open";
    EXPECT_EQ(listener.faults(), QString());
}

// Enter on a row of the asset table opens Asset Details beside it; Escape
// with the focus still on the row closes them, and the focus stays there.
TEST_F(ScreenReaderEventsTest, EscapeFromTheAssetTableClosesAssetDetails) {
    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 0; }));
    table->setFocus(Qt::BacktabFocusReason);
    program.press(Qt::Key_Return);
    AssetExplorerTabPage *page = nullptr;
    for (QWidget *p = table; p && !page; p = p->parentWidget()) page = qobject_cast<AssetExplorerTabPage *>(p);
    ASSERT_TRUE(page);
    ASSERT_TRUE(program.waitFor([&] { return page->panel() && page->panel()->isVisible(); }));
    ASSERT_EQ(QApplication::focusWidget(), table);

    program.press(Qt::Key_Escape);
    EXPECT_TRUE(program.waitFor([&] { return !page->panel() || !page->panel()->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), table);
    runQueuedEvents();
    EXPECT_EQ(listener.faults(), QString());
}

// The objects a screen reader is told hold the focus, found by walking the
// tree from `node`.
void collectFocused(QAccessibleInterface *node, QStringList &out, int depth = 0) {
    if (!node || !node->isValid() || depth > 60 || node->state().invisible) return;
    if (node->state().focused) out << AccessibilityListener::describe(node);
    for (int i = 0; i < node->childCount(); ++i) collectFocused(node->child(i), out, depth + 1);
}

// A cell's menu, opened from the keyboard: one object reports the focus,
// its lit item, not the menu and the layer under it as well.
TEST_F(ScreenReaderEventsTest, AnOpenCellMenuReportsOneFocusedObject) {
    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() > 0; }));
    table->setFocus(Qt::BacktabFocusReason);
    program.press(Qt::Key_Menu);
    ASSERT_TRUE(program.waitFor([&] { return VeskMenuLayer::openIn(window) != nullptr; }));
    runQueuedEvents();
    QStringList focused;
    collectFocused(QAccessible::queryAccessibleInterface(window), focused);
    EXPECT_EQ(focused.size(), 1) << focused.join(QStringLiteral("\n")).toStdString();
    program.press(Qt::Key_Escape);
}

// The objects read out on the home page by their code name (a widget's
// object name, one word in camel case), found by walking the tree from `node`.
void collectCodeNames(QAccessibleInterface *node, QStringList &out, int depth = 0) {
    if (!node || !node->isValid() || depth > 60 || node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    if (QObject *o = node->object();
        o && !name.isEmpty() && name == o->objectName() && !name.contains(QLatin1Char(' ')) && name.toLower() != name)
        out << AccessibilityListener::describe(node);
    for (int i = 0; i < node->childCount(); ++i) collectCodeNames(node->child(i), out, depth + 1);
}

TEST_F(ScreenReaderEventsTest, NothingOnTheHomePageIsReadByItsCodeName) {
    QStringList named;
    collectCodeNames(QAccessible::queryAccessibleInterface(window), named);
    EXPECT_EQ(named, QStringList());
}

// The roles of the objects shown under `node` whose widget is named `objectName`.
void collectRoles(QAccessibleInterface *node, const QString &objectName, QList<QAccessible::Role> &out, int depth = 0) {
    if (!node || !node->isValid() || depth > 60 || node->state().invisible) return;
    if (QObject *o = node->object(); o && o->objectName() == objectName) out << node->role();
    for (int i = 0; i < node->childCount(); ++i) collectRoles(node->child(i), objectName, out, depth + 1);
}

// A screen reader jumps between headings: the home page's card titles and
// the block panel's title are headings.
TEST_F(ScreenReaderEventsTest, TitlesAreHeadings) {
    QList<QAccessible::Role> cards;
    collectRoles(QAccessible::queryAccessibleInterface(window), QStringLiteral("cardTitle"), cards);
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_EQ(cards.count(QAccessible::Heading), cards.size());

    program.clickTab(QStringLiteral("Explorer"));
    auto *strip = program.waitForWidget<BlockStrip>(QStringLiteral("explorerStrip"));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(program.waitFor([&] { return strip->cardCount() > 1; }));
    strip->setFocus(Qt::TabFocusReason);
    strip->setCurrentCard(1);
    program.press(Qt::Key_Return);
    QWidget *title = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (title = program.find(QStringLiteral("sidePanelTitle"))); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->role(), QAccessible::Heading);
}

// The headings shown under `node`.
void collectHeadings(QAccessibleInterface *node, QStringList &out, int depth = 0) {
    if (!node || !node->isValid() || depth > 60 || node->state().invisible) return;
    if (QObject *o = node->object(); o && o->isWidgetType() && !static_cast<QWidget *>(o)->isVisible()) return;
    if (node->role() == QAccessible::Heading) out << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) collectHeadings(node->child(i), out, depth + 1);
}

// Each tab's page names itself by a heading a screen reader can jump to
// (the console fills its page, with no title of its own).
TEST_F(ScreenReaderEventsTest, EveryTabShowsAHeading) {
    TabRouter *tabs = home->tabRouter();
    for (int i = 0; i < tabs->tabRoutes().size(); ++i) {
        if (tabs->tabRoutes().at(i) == QLatin1String("ConsoleTabRoute")) continue;
        SCOPED_TRACE(tabs->tabRoutes().at(i).toStdString());
        tabs->setActiveIndex(i);
        QWidget *page = nullptr;
        ASSERT_TRUE(program.waitFor([&] { return (page = tabs->pageAt(i)) && page->isVisible(); }));
        runQueuedEvents();
        QStringList headings;
        collectHeadings(QAccessible::queryAccessibleInterface(page), headings);
        EXPECT_FALSE(headings.isEmpty()) << "no heading on the page";
    }
}

// The command palette, opened and typed in: one object reports the focus,
// its field, with the chosen row told as the field's selection.
TEST_F(ScreenReaderEventsTest, TheOpenPaletteReportsOneFocusedObject) {
    QWidget *field = program.openPalette();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Set"));
    runQueuedEvents();
    QStringList focused;
    collectFocused(QAccessible::queryAccessibleInterface(window), focused);
    EXPECT_EQ(focused.size(), 1) << focused.join(QStringLiteral("\n")).toStdString();
    program.press(Qt::Key_Escape);
}

// Swap from the keyboard, once given and once refused by the pool: the focus
// stays on Swap, the one control a screen reader then hears as focused, and
// the outcome is told as it shows (the notification of what was received,
// the card's line of why not), without a focus move.
TEST_F(ScreenReaderEventsTest, ASwapIsToldWhereThePersonPressedIt) {
    program.clickTab(QStringLiteral("AMM"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("ammTabPage")));
    // Names the program does not know yet are shown by the start of their hash.
    const QString gold = blake3Hex(QByteArrayLiteral("Gold"));
    ASSERT_NO_FATAL_FAILURE(program.choose(program.find(QStringLiteral("ammReceiveAsset")), gold.left(12)));
    auto *swap = program.find<VeskButton>(QStringLiteral("ammSwap"));
    auto *estimate = program.find<VeskTextField>(QStringLiteral("ammReceive"));
    ASSERT_TRUE(swap && estimate);
    struct Case {
        const char *failure; // the node's refusal, none: the swap is made
        const char *told;    // the words heard
    };
    const Case cases[] = {
        {nullptr, "Received 5 "},
        {"the pool is being rebalanced", "the pool is being rebalanced"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told);
        if (c.failure)
            program.daemon().post(
                QStringLiteral("/faults"),
                Json{{"method", "AmmSwap"}, {"error", {{"code", "unavailable"}, {"message", c.failure}}}});
        // The sample pool holds 5 000 000 sats and 2 500 Gold.
        program.type(program.find(QStringLiteral("ammAmount")), QStringLiteral("10000"));
        ASSERT_TRUE(
            program.clock().skipUntil([&] { return !estimate->text().isEmpty() && !swap->isDisabled(); }, 2000));
        swap->setFocus(Qt::TabFocusReason);
        runQueuedEvents();
        listener.clearEvents();
        listener.clearFaults();
        program.press(Qt::Key_Return);
        EXPECT_TRUE(program.waitFor([&] { return listener.told(QString::fromLatin1(c.told)); }))
            << "not told: " << c.told;
        ASSERT_TRUE(program.waitFor([&] { return !swap->isLoading(); }));
        runQueuedEvents();
        EXPECT_EQ(QApplication::focusWidget(), swap)
            << "the focus went to "
            << AccessibilityListener::describe(QAccessible::queryAccessibleInterface(QApplication::focusWidget()))
                   .toStdString();
        QStringList moves;
        for (const AccessibilityListener::Heard &h : listener.focusEvents())
            moves << h.name + QStringLiteral(" in ") + h.widget;
        EXPECT_EQ(moves, QStringList()) << "the focus was told to move";
        EXPECT_EQ(listener.faults(), QString());
    }
}

} // namespace
