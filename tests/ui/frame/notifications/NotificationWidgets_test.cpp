/*
 * Checks that the toast overlay and the bell's history panel follow one NotificationProvider,
 * found through the service locator. Tests add items to the provider and look at the widgets in a
 * test window; presses, closes and dismissals go the other way and are read back from the
 * provider. Toast lifetimes run on a fake clock, so those tests need no real waiting, while panel
 * changes come through the event loop and are polled for or flushed. Two of the tests also save
 * screenshots in four styles, light and dark.
 */
#include "core/providers/notifications/NotificationActions.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/frame/notifications/NotificationBell.h"
#include "ui/frame/notifications/NotificationToastOverlay.h"
#include "ui/frame/notifications/VeskNotification.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTextView.h"

#include "ui/widgets/containers/VeskMenu.h"
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString notificationShotPath(const QString &name) {
    const QString dir = buildPath(QStringLiteral("screenshots/notifications"));
    // Saving a pixmap does not create missing folders; it would just return false, and the callers
    // do not look at that result.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

class NotificationWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        provider = std::make_shared<NotificationProvider>();
        locator().registerSingleton(provider);
        window = testWindow(1000, 640);
        page = new QWidget(window);
        page->setGeometry(0, 0, 1000, 640);
        page->show();
    }
    void TearDown() override {
        // Widgets go before the provider is dropped from the locator; the flush also runs
        // deletions they had put off.
        delete window;
        flushDeletes();
        locator().reset();
    }
    QStringList toastTitles(const NotificationToastOverlay &overlay) const {
        QStringList out;
        for (auto *card : overlay.cards()) out << card->title();
        return out;
    }
    // The rows of the open panel (a closed one may wait for its deletion).
    QList<NotificationRow *> openRows() const {
        QList<NotificationRow *> rows;
        for (auto *row : window->findChildren<NotificationRow *>())
            if (row->isVisible()) rows << row;
        return rows;
    }
    NotificationPanel *shownPanel() const {
        for (auto *panel : window->findChildren<NotificationPanel *>())
            if (panel->isVisible()) return panel;
        return nullptr;
    }
    // Flushes first so that a panel closed earlier is really gone before the click. Returns null
    // when no panel shows within a second, so callers assert on it.
    NotificationPanel *openPanel(NotificationBell &bell) {
        flushDeletes();
        QTest::mouseClick(bell.button(), Qt::LeftButton);
        pollUntil([&] { return shownPanel() != nullptr; }, 1000);
        return shownPanel();
    }

    // A member, so it is in place before SetUp creates the provider whose toasts it times.
    FakeClock clock;
    std::shared_ptr<NotificationProvider> provider;
    QWidget *window = nullptr;
    QWidget *page = nullptr;
};

TEST_F(NotificationWidgets, ToastsShowNewestOnTopAtMostThreeAndLeaveAfterFiveSeconds) {
    NotificationToastOverlay overlay(page);
    // The toasts are added at 0, 1000, 2000 and 3000 ms and the clock ends at 4000. Even "one" is
    // then younger than five seconds, so it is missing below because of the limit of three and not
    // because of its age.
    for (const char *title : {"one", "two", "three", "four"}) {
        provider->add(QStringLiteral("A message"), DialogType::success, QString::fromLatin1(title));
        clock.advance(1000);
    }
    EXPECT_EQ(toastTitles(overlay), QStringList({"four", "three", "two"}));
    // 24 px from the page's top and right edges, shadow room aside.
    const QRect placed = overlay.geometry();
    // QRect::right() is the last column inside the rectangle, hence the - 1: on a page 1000 px
    // wide that column is 999, and the card's own edge lies 24 px before it, at 975. The overlay
    // reaches further right by the shadow room.
    EXPECT_EQ(placed.right() - VeskNotification::kShadowRoom, page->width() - 1 - NotificationToastOverlay::kEdge);
    // Only half the shadow room lies above the card, while the whole of it lies to the right.
    EXPECT_EQ(placed.top() + VeskNotification::kShadowRoom / 2, NotificationToastOverlay::kEdge);
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        for (bool light : {true, false}) {
            KitTestLook look(style, light);
            // Lets the new look be laid out before the window is grabbed.
            QCoreApplication::processEvents();
            window->grab().save(
                notificationShotPath(QStringLiteral("toasts-%1-%2").arg(int(style)).arg(light ? "light" : "dark")));
        }
    }

    // The × closes one; a sideways drag another.
    auto *close = overlay.cards()[0]->findChild<VeskButton *>(QStringLiteral("notificationClose"));
    close->click();
    // Closing a card frees a place, yet "one", pushed out by the limit, does not come back.
    EXPECT_EQ(toastTitles(overlay), QStringList({"three", "two"}));
    VeskNotification *card = overlay.cards()[0];
    // 260 px to the right at the same height. Press, move and release are sent one by one because
    // a plain click would count as a tap on the card.
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(card, QPoint(300, 30));
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(300, 30));
    EXPECT_EQ(toastTitles(overlay), QStringList({"two"}));
    clock.advance(5000);
    EXPECT_TRUE(overlay.cards().isEmpty());
    EXPECT_FALSE(overlay.isVisible());
    // Closing, dragging away and timing out end the toast only; the history keeps all four.
    EXPECT_EQ(provider->history().size(), 4);
}

// At 200 % three deposit toasts are taller than the window: those that do not
// fit above the page's bottom bar wait (newest on top), and show as the ones
// above them leave, instead of running over the bar and past the window's foot.
TEST_F(NotificationWidgets, ToastsThatDoNotFitAboveTheBottomBarWaitInsideTheWindow) {
    auto *foot = new QWidget(page);
    // The bar takes the lowest 44 px of a 640 px page, so its top, the limit for the cards below,
    // is at 596.
    foot->setGeometry(0, page->height() - 44, page->width(), 44);
    foot->show();
    NotificationToastOverlay overlay(page, nullptr, foot);
    // Runs once for each look and size with the same overlay, so each round has to end without
    // toasts or the next would count more than three. A fatal assertion inside leaves only this
    // lambda, not the test.
    inEveryLookAtBothSizes([&](const std::string &where) {
        for (int i = 1; i <= 3; ++i)
            provider->add(QStringLiteral("0.000%1,0000 BTC is in your Ridovuvi wallet.").arg(i), DialogType::info,
                          QStringLiteral("Deposit received on Ridovuvi"));
        QCoreApplication::processEvents();
        const QList<VeskNotification *> cards = overlay.cards();
        // cards() counts the waiting toasts too, so it is three even when fewer are visible.
        ASSERT_EQ(cards.size(), 3) << where;
        EXPECT_TRUE(cards[0]->isVisibleTo(window)) << where << ": the newest shows";
        int shown = 0;
        for (VeskNotification *card : cards) {
            if (!card->isVisibleTo(window)) continue;
            ++shown;
            const QRect at(card->mapTo(window, QPoint(0, 0)), card->size());
            EXPECT_LE(at.bottom() - VeskNotification::kShadowRoom, foot->geometry().top()) << where;
        }
        // One that waited shows once the ones above it leave, and then stays
        // its own five seconds.
        if (shown < 3) {
            // If two fit, they leave after 5000 ms and 3 - 2 = 1 card remains, now visible. It is
            // still there 4900 ms later, 9900 ms after it was added, so its five seconds run from
            // when it was shown.
            clock.advance(5000);
            ASSERT_EQ(overlay.cards().size(), 3 - shown) << where << ": the shown ones left, the waiting stayed";
            QCoreApplication::processEvents();
            EXPECT_TRUE(overlay.cards()[0]->isVisibleTo(window)) << where;
            clock.advance(4900);
            EXPECT_EQ(overlay.cards().size(), 3 - shown) << where;
        }
        // Works on a copy of the list, because closing a toast changes the provider's own.
        const QList<NotificationToast> left = provider->toasts();
        for (const NotificationToast &t : left) provider->closeToast(t.key);
    });
}

// Toasts an overlay held back keep their own clocks again once it is gone
// (a home page replaced), so none stays for good on the next page's overlay.
TEST_F(NotificationWidgets, ToastsHeldBackLeaveOnTheirOwnOnceTheirOverlayIsGone) {
    KitLookAndScaleKept kept;
    // Changes the application-wide theme, which outlives this test; `kept` is declared before the
    // change and lasts until the test ends.
    VeskTheme::application().setTextScale(2.0);
    auto *foot = new QWidget(page);
    foot->setGeometry(0, page->height() - 44, page->width(), 44);
    {
        // Lives in its own block so that it is destroyed while the provider still has all three
        // toasts. The clock has not moved by then.
        NotificationToastOverlay overlay(page, nullptr, foot);
        for (int i = 1; i <= 3; ++i)
            provider->add(QStringLiteral("0.000%1,0000 BTC is in your Ridovuvi wallet.").arg(i), DialogType::info,
                          QStringLiteral("Deposit received on Ridovuvi"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(overlay.cards().constLast()->isVisibleTo(window)) << "the oldest waits";
    }
    // Exactly one toast lifetime: had the held-back toast kept waiting for an overlay, it would
    // still be listed.
    clock.advance(NotificationProvider::kToastMs);
    EXPECT_TRUE(provider->toasts().isEmpty());
}

TEST_F(NotificationWidgets, ATappedToastRunsItsActionAndStays) {
    NotificationToastOverlay overlay(page);
    int pressed = 0;
    NotificationProvider::AddOptions options;
    options.onPressed = [&] { ++pressed; };
    provider->add(QStringLiteral("m"), DialogType::info, QStringLiteral("t"), options);
    // Press and release fall on the same point, so this is a tap and not a drag.
    QTest::mouseClick(overlay.cards()[0], Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(overlay.cards().size(), 1);
    // Running the action does not count as reading: the item stays unread and the toast stays up.
    EXPECT_FALSE(provider->history()[0].read);
}

TEST_F(NotificationWidgets, TimeAgoAtItsBoundaries) {
    // A fixed moment, so the texts do not depend on when the test runs.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    const std::vector<std::pair<qint64, const char *>> cases{
        {59, "just now"},
        {60, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {3600, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "1d ago"},
        {-30, "just now"},
    };
    // Ages are in seconds and round down: 59 * 60 + 59 = 3599 still gives "59m ago" and 3600 gives
    // "1h ago". The age -30 becomes a time 30 s ahead of now, which must read "just now" and not a
    // negative number.
    for (const auto &[age, text] : cases) EXPECT_EQ(notificationTimeAgo(now.addSecs(-age), now), text) << age;
}

TEST_F(NotificationWidgets, AnEmptyPanelSaysSoWithoutClearAll) {
    NotificationBell bell(window);
    bell.show();
    NotificationPanel *panel = openPanel(bell);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->findChild<VeskTextView *>(QStringLiteral("notificationsEmpty")), nullptr);
    // With nothing to clear, the button is not created at all, rather than shown disabled.
    EXPECT_EQ(panel->findChild<VeskButton *>(QStringLiteral("notificationsClearAll")), nullptr);
}

TEST_F(NotificationWidgets, ARowWithAKnownActionRunsItClosesThePanelAndIsMarkedReadWhenHandled) {
    auto actions = std::make_shared<NotificationActions>();
    QStringList ran;
    // The handler's result says whether the item was dealt with, and here only the id "handled"
    // gives true. The item is taken by value, so it stays valid for as long as the coroutine runs.
    actions->handlers.insert(QStringLiteral("sidechain-tab"),
                             [&](QObject *, NotificationItem item) -> QCoro::Task<bool> {
                                 ran << item.id;
                                 co_return item.id == "handled";
                             });
    // In place before the panel opens, since a row gets a clickable action only if a handler for
    // it is known.
    locator().registerSingleton(actions);
    NotificationProvider::AddOptions handled;
    handled.id = QStringLiteral("handled");
    handled.action = QStringLiteral("sidechain-tab");
    // Copied from `handled` with the action kept, so the handler's answer is what sets the two
    // apart; `unknown` changes the action as well.
    NotificationProvider::AddOptions refused = handled;
    refused.id = QStringLiteral("refused");
    NotificationProvider::AddOptions unknown = handled;
    unknown.id = QStringLiteral("unknown");
    unknown.action = QStringLiteral("no-such-action");
    // The history lists the newest first, so the order of these calls fixes the indexes used
    // below: unknown is 0, refused is 1 and handled is 2.
    provider->add(QStringLiteral("Deposit"), DialogType::success, QStringLiteral("Deposit received on Ridovuvi"),
                  handled);
    provider->add(QStringLiteral("Refused"), DialogType::error, QStringLiteral("Refused"), refused);
    provider->add(QStringLiteral("Unknown"), DialogType::info, QStringLiteral("Unknown"), unknown);

    NotificationBell bell(window);
    bell.setGeometry(900, 10, 40, 40);
    bell.show();
    ASSERT_NE(openPanel(bell), nullptr);
    EXPECT_NE(window->findChild<VeskButton *>(QStringLiteral("notificationsClearAll")), nullptr);
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        for (bool light : {true, false}) {
            KitTestLook look(style, light);
            QCoreApplication::processEvents();
            window->grab().save(
                notificationShotPath(QStringLiteral("bell-panel-%1-%2").arg(int(style)).arg(light ? "light" : "dark")));
        }
    }
    const QList<NotificationRow *> rows = openRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2]->item().id, "handled");
    EXPECT_EQ(rows[0]->findChild<VeskTappable *>(QStringLiteral("notificationRowAction")), nullptr)
        << "an action without a handler is not clickable";
    // The dismiss button lies on the row beside the row's action, not inside
    // it: two controls, each reached and named once.
    auto *action = rows[2]->findChild<VeskTappable *>(QStringLiteral("notificationRowAction"));
    auto *dismiss = rows[2]->findChild<VeskTappable *>(QStringLiteral("notificationDismiss"));
    ASSERT_TRUE(action && dismiss);
    EXPECT_FALSE(action->isAncestorOf(dismiss));
    EXPECT_TRUE(dismiss->isVisible());
    // A shared parent also puts both geometries in the same coordinates, which the containment
    // check after this needs.
    EXPECT_EQ(dismiss->parentWidget(), action->parentWidget());
    EXPECT_TRUE(action->geometry().contains(dismiss->geometry())) << "drawn at the row's right as before";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dismiss)->text(QAccessible::Name),
              "Dismiss Deposit received on Ridovuvi");
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(action)->text(QAccessible::Name).contains("Dismiss"));

    rows[2]
        ->findChild<VeskTappable *>(QStringLiteral("notificationRowAction"))
        ->doAccessibleAction(QAccessibleActionInterface::pressAction());
    // Polled because the handler is a coroutine and the item is marked read only after it has
    // returned true.
    ASSERT_TRUE(pollUntil([&] { return provider->history()[2].read; }, 2000));
    EXPECT_EQ(ran, QStringList({"handled"}));
    EXPECT_TRUE(pollUntil([&] { return shownPanel() == nullptr; }, 1000)) << "the menu closed";

    // The panel closed with the action, so it is opened again and its rows are looked up afresh;
    // the pointers in `rows` belong to the old panel.
    ASSERT_NE(openPanel(bell), nullptr);
    openRows()[1]
        ->findChild<VeskTappable *>(QStringLiteral("notificationRowAction"))
        ->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pollUntil([&] { return ran.size() == 2; }, 2000));
    // Gives a wrongly queued "read" the chance to arrive; without this the check could pass just
    // by being early.
    runQueuedEvents();
    EXPECT_FALSE(provider->history()[1].read) << "not handled: stays unread";

    // The row without a handler can still be dismissed, which takes the history from three items
    // to two.
    ASSERT_NE(openPanel(bell), nullptr);
    openRows()[0]
        ->findChild<VeskTappable *>(QStringLiteral("notificationDismiss"))
        ->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pollUntil([&] { return provider->history().size() == 2; }, 2000));
    ASSERT_TRUE(pollUntil([&] { return openRows().size() == 2; }, 2000)) << "the open panel redraws";
}

// The history's scroll view is as tall as its rows at the width they get,
// up to its most: a short history shows whole with no bar, a long one
// scrolls to its last row; no row is hidden or cut.
TEST_F(NotificationWidgets, TheHistoryScrollsExactlyWhenItsRowsOutgrowThePanel) {
    const QString message = QStringLiteral("A withdrawal of 0.5 BTC to bc1qxyz was broadcast and waits for its first "
                                           "confirmation on the parent chain");
    NotificationBell bell(window);
    bell.setGeometry(900, 10, 40, 40);
    bell.show();
    for (int count : {1, 3, 9}) {
        // Tops the history up instead of starting over: the rounds add 1, 2 and 6 items, and the
        // titles go on counting from 0.
        while (provider->history().size() < count)
            provider->add(message, DialogType::success,
                          QStringLiteral("Withdrawal %1").arg(provider->history().size()));
        NotificationPanel *panel = openPanel(bell);
        ASSERT_NE(panel, nullptr);
        // Lets the panel finish its layout before anything is measured.
        runQueuedEvents();
        auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("notificationsList"));
        ASSERT_TRUE(scroll && scroll->widget());
        QWidget *list = scroll->widget();
        const QWidget *viewport = scroll->viewport();
        const QScrollBar *bar = scroll->verticalScrollBar();
        const std::string what = std::to_string(count) + " rows";
        // The view takes the list's height up to the maximum, and the bar covers exactly the rest.
        // A 900 px list in a 400 px view, say, needs a range of 500; less would leave the last row
        // out of reach, more would scroll past it.
        EXPECT_EQ(viewport->height(), std::min(NotificationPanel::kMaxListHeight, list->height())) << what;
        EXPECT_EQ(bar->maximum(), std::max(0, list->height() - viewport->height())) << what << ": all within reach";
        EXPECT_EQ(bar->isVisible(), list->height() > viewport->height()) << what;
        EXPECT_EQ(list->width(), viewport->width()) << what << ": no row reaches under the bar";
        EXPECT_TRUE(panel->rect().contains(QRect(scroll->mapTo(panel, QPoint(0, 0)), scroll->size())))
            << what << ": the panel holds the whole view";
        // Compares with the height a row needs at the width it really got, since wrapped text
        // grows as the width shrinks.
        for (NotificationRow *row : list->findChildren<NotificationRow *>())
            EXPECT_GE(row->height(), row->heightForWidth(row->width())) << what << ": a row cut short";
        // Closed and gone before the next round, because shownPanel() returns the first visible
        // panel it finds and could pick the old one.
        VeskMenu::closeMenuOf(panel);
        ASSERT_TRUE(pollUntil([&] { return shownPanel() == nullptr; }, 1000));
    }
}

// An open panel redraws in place as the history changes: the rows and the
// scroll view stay the same widgets (a selection in them stays), the focus
// stays on its control, and once the list is scrolled, or the focus is in a
// row in view, a row that comes or goes leaves the rows in view where they
// were. At the top, with nothing focused in the list, the newest comes into
// view. Dismissing the focused row from the keyboard hands its focus to the
// row that takes its place.
TEST_F(NotificationWidgets, AnOpenPanelTakesNewRowsInPlaceKeepingScrollFocusAndRows) {
    // Qt reports a focus widget only while a window of the application is active, so the focus
    // checks below depend on this.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QString message = QStringLiteral("A withdrawal of 0.5 BTC to bc1qxyz was broadcast and waits for its first "
                                           "confirmation on the parent chain");
    for (int i = 0; i < 9; ++i) provider->add(message, DialogType::success, QStringLiteral("Withdrawal %1").arg(i));
    NotificationBell bell(window);
    bell.setGeometry(900, 10, 40, 40);
    bell.show();
    NotificationPanel *panel = openPanel(bell);
    ASSERT_NE(panel, nullptr);
    runQueuedEvents();
    auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("notificationsList"));
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    // The rest of the test means nothing unless nine rows outgrow the panel.
    ASSERT_GT(bar->maximum(), 0);
    // Sorted by position because findChildren follows the order of the children, and a row added
    // later may stand above older ones.
    const auto rowsInOrder = [&] {
        QList<NotificationRow *> rows = openRows();
        std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        return rows;
    };
    // The top edge relative to the visible area: 0 is its upper edge and a negative value is
    // scrolled out above. It joins scroll value and row position, so it stays the same when both
    // shift by the same amount.
    const auto viewY = [&](QWidget *w) { return w->mapTo(scroll->viewport(), QPoint(0, 0)).y(); };
    const auto add = [&](const QString &title) {
        provider->add(message, DialogType::info, title);
        runQueuedEvents();
    };

    // Scrolled halfway, the focus on the dismiss button of a row in view.
    bar->setValue(bar->maximum() / 2);
    QList<NotificationRow *> before = rowsInOrder();
    NotificationRow *held = nullptr;
    // Takes the first row whose top is in view and passes over one cut off by the upper edge.
    for (NotificationRow *row : before)
        if (viewY(row) >= 0 && !held) held = row;
    ASSERT_TRUE(held);
    QWidget *dismiss = held->dismissButton();
    dismiss->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), dismiss);
    const int heldAt = viewY(held);

    // `rows` is the number of rows expected after the change. The changes build on each other:
    // nine rows become 10, 11, 10 and again 10.
    struct Change {
        const char *what;
        std::function<void()> run;
        int rows;
    };
    const Change changes[] = {
        {"a new notification", [&] { add(QStringLiteral("Newest")); }, 10},
        {"another", [&] { add(QStringLiteral("Newer still")); }, 11},
        {"the newest dismissed",
         [&] {
             // The first item is the newest, "Newer still", so no row from `before` goes and
             // "Newest" is on top again after the loop.
             awaitTask(provider->dismiss(provider->history().first().id));
             runQueuedEvents();
         },
         10},
        {"a row read",
         [&] {
             // The last item is the oldest, far from the row held in view; marking it read changes
             // a row but not their number.
             awaitTask(provider->markRead(provider->history().last().id));
             runQueuedEvents();
         },
         10},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        c.run();
        // Compares pointers: a rebuilt list could look the same yet would lose selection, focus
        // and scroll position.
        EXPECT_EQ(panel->findChild<QScrollArea *>(QStringLiteral("notificationsList")), scroll) << "a new list";
        const QList<NotificationRow *> rows = rowsInOrder();
        ASSERT_EQ(rows.size(), c.rows);
        for (NotificationRow *row : before) EXPECT_TRUE(rows.contains(row)) << "a row was drawn anew";
        EXPECT_EQ(QApplication::focusWidget(), dismiss) << "the focus went";
        EXPECT_EQ(viewY(held), heldAt) << "the row in view moved";
    }
    EXPECT_EQ(rowsInOrder().first()->item().title, QStringLiteral("Newest"));

    // Dismissed from the keyboard: the next row takes its place and its focus.
    const qsizetype heldIndex = rowsInOrder().indexOf(held);
    NotificationRow *next = rowsInOrder()[heldIndex + 1];
    QTest::keyClick(dismiss, Qt::Key_Space);
    ASSERT_TRUE(pollUntil([&] { return !rowsInOrder().contains(held); }, 2000));
    runQueuedEvents();
    EXPECT_EQ(QApplication::focusWidget(), next->dismissButton());
    // The next row moves up into the gap, to the very height where the dismissed one stood.
    EXPECT_EQ(viewY(next), heldAt);

    // At the top with the focus outside the list, the newest comes into view.
    bell.button()->setFocus(Qt::TabFocusReason);
    bar->setValue(0);
    add(QStringLiteral("Seen at the top"));
    NotificationRow *top = rowsInOrder().first();
    EXPECT_EQ(top->item().title, QStringLiteral("Seen at the top"));
    EXPECT_EQ(viewY(top), 0);
}

TEST_F(NotificationWidgets, WithoutAProviderBellAndOverlayShowNothing) {
    // Removes only the registration; the fixture's own pointer keeps the provider alive, so what
    // is tested is the failed lookup.
    locator().reset();
    NotificationBell bell(window);
    // The bell then has no button, so code that calls button() must allow for null.
    EXPECT_EQ(bell.button(), nullptr);
    NotificationToastOverlay overlay(page);
    EXPECT_TRUE(overlay.cards().isEmpty());
}

} // namespace
