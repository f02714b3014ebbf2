// The in-window menu bar driven by real pointer moves on the fake clock: hover
// opening, the 150 ms close, the aim test between neighbours, and the panel's
// entries, labels and widths.
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QAccessible>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCursor>
#include <QGraphicsEffect>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every action adds one to the caller's counter, or does nothing when none is given. The counter
// is captured by address and must outlive the menus. The last node is a bare item, there to show
// that the bar skips it.
QList<VeskMenuNode> barMenus(int *ran = nullptr) {
    const auto count = [ran] {
        if (ran) ++*ran;
    };
    return {
        VeskMenuNode::menu("File", {VeskMenuNode::group({VeskMenuNode::item("Open a rather long file name", count)})}),
        VeskMenuNode::menu("Edit", {VeskMenuNode::group({VeskMenuNode::item("Undo", count)})}),
        VeskMenuNode::menu("Help", {VeskMenuNode::group({VeskMenuNode::item("Search", count)})}),
        VeskMenuNode::item("not a menu", count)};
}

// The bar sits in a window without a layout and gets its place by hand. The window is torn down
// explicitly, while the clock and the run counter that its menus refer to still exist.
class MenuBarPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.reset(testWindow(900, 500));
        bar = new VeskMenuBar(barMenus(&ran), window.get());
        bar->setGeometry(0, 0, 900, VeskMenuBar::kHeight);
        bar->show();
        QCoreApplication::processEvents();
        // The pointer starts in the window, away from the bar.
        QCursor::setPos(window->mapToGlobal(kAway));
        // Setting the cursor alone need not deliver a move to the window, so one is sent as well.
        // Each test thus starts with no title hovered.
        moveTo(kAway);
    }
    // Below the 40 px bar and near the right edge, clear of the titles and the panels under them.
    static constexpr QPoint kAway{890, 300};
    void TearDown() override { window.reset(); }

    // The move goes to the native window, not to a widget, so Qt itself works out which widget is
    // entered and left. Queued events are handled before returning, so callers can check the
    // result straight away.
    void moveTo(QPoint at) {
        QTest::mouseMove(window->windowHandle(), at);
        QCoreApplication::processEvents();
    }
    // Positions for moveTo are in window coordinates, hence the mapping from the widget's own.
    QPoint centreOf(QWidget *w) const { return w->mapTo(window.get(), w->rect().center()); }
    MenuButton *button(int i) const { return bar->buttons().at(i); }

    FakeClock clock;
    std::unique_ptr<QWidget> window;
    VeskMenuBar *bar = nullptr;
    int ran = 0;
};

TEST_F(MenuBarPointerTest, OnlyMenuNodesBecomeButtons) {
    // Four nodes went in; the one made with item() has no menu to open and gets no button.
    ASSERT_EQ(bar->buttons().size(), 3);
    EXPECT_EQ(button(2)->node().label, "Help");
    EXPECT_EQ(bar->height(), 40);
}

TEST_F(MenuBarPointerTest, EnteringOpensAndLeavingClosesAfter150ms) {
    moveTo(kAway);
    moveTo(centreOf(button(0)));
    // No time has passed on the clock: with no other menu open, hover opens at once.
    ASSERT_TRUE(button(0)->isOpen());
    moveTo(kAway);
    // 149 ms and then 1 ms more pin the close to exactly 150 ms.
    clock.advance(149);
    EXPECT_TRUE(button(0)->isOpen());
    clock.advance(1);
    EXPECT_FALSE(button(0)->isOpen());
}

TEST_F(MenuBarPointerTest, ComingBackWithin150msKeepsTheMenuOpen) {
    moveTo(centreOf(button(0)));
    ASSERT_TRUE(button(0)->isOpen());
    moveTo(kAway);
    clock.advance(100);
    moveTo(centreOf(button(0)));
    // The close was due 50 ms after the return. Waiting 200 ms shows that coming back cancelled it
    // and did not merely delay the check.
    clock.advance(200);
    EXPECT_TRUE(button(0)->isOpen());
    // Over the panel counts as well.
    moveTo(centreOf(button(0)->panel()->items().first()));
    // The pointer has left the title for the panel. Waiting beyond 150 ms proves that this starts
    // no close of its own.
    clock.advance(200);
    EXPECT_TRUE(button(0)->isOpen());
}

TEST_F(MenuBarPointerTest, AimingAcrossTheNeighbourDoesNotOpenItUntilThePointerRests) {
    // File's panel is wide and reaches beneath Edit.
    const QPoint fileAt(int(button(0)->buttonRect().center().x()), 12);
    moveTo(fileAt);
    ASSERT_TRUE(button(0)->isOpen());
    const QRectF panel = button(0)->panelRect();
    const QRectF edit = button(1)->buttonRect();
    // The aim test only has something to protect if the panel lies beneath Edit. With other fonts
    // or labels that could fail, and the rest of the test would then mean nothing.
    ASSERT_LT(edit.center().x() + 10, panel.right()) << "the panel must reach under the neighbour for this path";
    // Diagonally down and right, in steps of more than 2.5 px, across Edit
    // towards the panel's top edge.
    const QPoint end(int(edit.center().x()), int(panel.top()) - 8);
    bool crossed = false;
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing keeps rounding errors from adding up, and step 8 lands
        // exactly on the end point.
        const QPoint at = fileAt + (end - fileAt) * step / 8;
        moveTo(at);
        if (edit.contains(at)) {
            crossed = true;
            EXPECT_FALSE(button(1)->isOpen()) << "step " << step;
        }
    }
    // Without this the loop could pass without a single check, if no step fell on Edit.
    ASSERT_TRUE(crossed);
    EXPECT_TRUE(button(0)->isOpen());
    // Resting on Edit: a move of less than 2.5 px opens it.
    moveTo(end + QPoint(1, 1));
    // The move by (1, 1) is about 1.4 px long, so it counts as resting and the held request goes
    // through.
    EXPECT_TRUE(button(1)->isOpen());
}

TEST_F(MenuBarPointerTest, ClickTogglesAndChoosingAnItemClosesThenRuns) {
    const QPoint at = centreOf(button(2));
    moveTo(at);
    ASSERT_TRUE(button(2)->isOpen());
    // Entering opened it on the way to the click: the click keeps it open
    // (a plain click on a title must never seem to do nothing) ...
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button(2)->isOpen());
    // ... and the next one closes it, the one after opens it again.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_FALSE(button(2)->isOpen());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_TRUE(button(2)->isOpen());
    VeskMenuItem *search = button(2)->panel()->items().first();
    // Choosing through the entry itself takes the same close and run as a click on it, without
    // depending on where the entry is drawn.
    search->select();
    EXPECT_FALSE(button(2)->isOpen());
    EXPECT_EQ(ran, 1);
}

TEST_F(MenuBarPointerTest, KeyboardOpensTheMenuAndTheArrowsAndEnterRunItsItems) {
    // The pointer is still away from the bar, so only the key can have opened the menu.
    button(1)->setFocus();
    QTest::keyClick(button(1), Qt::Key_Space);
    ASSERT_TRUE(button(1)->isOpen());
    MenuPanel *panel = button(1)->panel();
    EXPECT_TRUE(panel->items().first()->isHovered()) << "the first item is lit";
    // The key is sent to the panel, which handles the arrows and Enter for its entries. No arrow
    // was pressed, so the lit first item is the one that runs.
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(button(1)->isOpen());
}

TEST(MenuBarPanelTest, GroupsAreSeparatedWithoutATrailingLineAndAnItemWithoutActionIsDisabled) {
    int quits = 0;
    const VeskMenuNode menu = VeskMenuNode::menu(
        "Ridovuvi", {VeskMenuNode::group({VeskMenuNode::item("About Ridovuvi", {})}),
                     VeskMenuNode::group({VeskMenuNode::item(
                         "Quit Ridovuvi", [&] { ++quits; }, VeskMenuShortcut{Qt::Key_Q, Qt::MetaModifier})})});
    // The entries are built without a bar or a panel, so this test owns them and deletes them at
    // the end.
    const QList<VeskMenuEntity *> entries = VeskMenuBar::buildMenuItems(menu, [] {});
    // Two groups give item, line, item. A line after each group would make four entries.
    ASSERT_EQ(entries.size(), 3);
    // qobject_cast gives null for another kind of entry, so each result is asserted before it is
    // used.
    auto *about = qobject_cast<VeskMenuItem *>(entries[0]);
    ASSERT_TRUE(about);
    EXPECT_TRUE(qobject_cast<VeskMenuItemDivider *>(entries[1]));
    auto *quit = qobject_cast<VeskMenuItem *>(entries[2]);
    ASSERT_TRUE(quit);
    EXPECT_EQ(about->accessibleText(), "About Ridovuvi");
    EXPECT_EQ(quit->accessibleText(), "Quit Ridovuvi Ctrl+Q");
    EXPECT_FALSE(about->isEnabledEntry());
    ASSERT_TRUE(about->child()->graphicsEffect()) << "drawn at 30 %";
    // Selecting the disabled entry must be harmless. The count of 1 afterwards comes from Quit
    // alone.
    about->select();
    quit->select();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(about->height(), 33);
    qDeleteAll(entries);
}

TEST(MenuBarPanelTest, AnEnabledRuleIsAskedWhenThePanelIsBuiltAndSubmenusGetAHeader) {
    // The rule captures this flag by reference, so changing it later changes the answer of the
    // same menu node.
    bool logFile = false;
    VeskMenuNode menu =
        VeskMenuNode::menu("This Node", {VeskMenuNode::item(
                                             "View Logs", [] {}, std::nullopt, [&] { return logFile; }),
                                         VeskMenuNode::menu("More", {VeskMenuNode::item("Inner", [] {})})});
    auto entries = VeskMenuBar::buildMenuItems(menu, [] {});
    EXPECT_FALSE(qobject_cast<VeskMenuItem *>(entries[0])->isEnabledEntry());
    ASSERT_EQ(entries.size(), 4) << "View Logs, a line, the header and its item";
    EXPECT_FALSE(qobject_cast<VeskMenuItem *>(entries[2])->isEnabledEntry()) << "a header runs nothing";
    // The list is assigned again below, so the first set of entries has to be freed while it can
    // still be reached.
    qDeleteAll(entries);
    logFile = true;
    // Building again from the same node asks the rule afresh; an answer kept from the first build
    // would leave the entry disabled.
    entries = VeskMenuBar::buildMenuItems(menu, [] {});
    EXPECT_TRUE(qobject_cast<VeskMenuItem *>(entries[0])->isEnabledEntry());
    qDeleteAll(entries);
}

TEST(MenuBarPanelTest, ShortcutLabelsAndItemWidths) {
    // MetaModifier and ControlModifier are both written as Ctrl. Modifiers have a fixed order,
    // Ctrl, Shift, Alt, whatever order the flags are given in.
    EXPECT_EQ(VeskMenuBar::shortcutLabel({Qt::Key_Q, Qt::MetaModifier}), "Ctrl+Q");
    EXPECT_EQ(VeskMenuBar::shortcutLabel({Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier}), "Ctrl+Shift+P");
    EXPECT_EQ(VeskMenuBar::shortcutLabel({Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier}), "Shift+Alt+F");
    // A text of 160 gives 208, which is 48 more. By that sum 100 would give 148, but the result is
    // 200, so narrow items are held at a minimum. A shortcut of 40 beside a text of 180 gives 292,
    // which is 72 beyond the two widths.
    EXPECT_EQ(VeskMenuBar::itemWidth(100, std::nullopt), 200);
    EXPECT_EQ(VeskMenuBar::itemWidth(180, 40), 292);
    EXPECT_EQ(VeskMenuBar::itemWidth(160, std::nullopt), 208);
}

TEST(MenuAimTest, TheTriangleAndThePendingOpen) {
    MenuAimController aim;
    // These are not real buttons, only two different addresses. The controller may compare and
    // return them but must never dereference them, or this test would crash.
    auto *open = reinterpret_cast<MenuButton *>(1);
    auto *neighbour = reinterpret_cast<MenuButton *>(2);
    const QRectF panel(0, 40, 300, 200);
    aim.notifyOpened(open, panel);
    // Moving down-right from (40, 20) to (100, 30): inside the triangle.
    aim.updatePointer({40, 20});
    // From (40, 20) lines to the panel's top corners, (0, 40) and (300, 40), are 20 and 170 across
    // at y = 30, and 100 lies between them.
    aim.updatePointer({100, 30});
    EXPECT_TRUE(aim.isAiming());
    int opened = 0;
    // The rectangle covers x 80 to 140 and y 4 to 36, so the pointer at (100, 30) is on the
    // neighbour. Because it is aiming, the request is held and not run.
    aim.requestOpen(QRectF(80, 4, 60, 32), neighbour, [&] { ++opened; });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(aim.pendingMenu(), neighbour);
    aim.updatePointer({101, 31}); // less than 2.5 px: resting
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(aim.pendingMenu());

    // Leaving the pending button's rectangle drops the request.
    aim.updatePointer({40, 20});
    aim.updatePointer({100, 30});
    aim.requestOpen(QRectF(80, 4, 60, 32), neighbour, [&] { ++opened; });
    // x = 200 is beyond the rectangle's right edge at 140. The request is dropped without running,
    // so the count stays at 1.
    aim.updatePointer({200, 10});
    EXPECT_FALSE(aim.pendingMenu());
    EXPECT_EQ(opened, 1);

    // Moving away from the panel is not aiming; nor is anything once it closed.
    aim.updatePointer({100, 20});
    // The move goes up by 2 px while the panel begins below, at y = 40.
    aim.updatePointer({160, 18});
    EXPECT_FALSE(aim.isAiming());
    aim.notifyClosed(open);
    // With the panel still open this move would count as aiming: from (160, 18) the lines to its
    // top corners are about 73 and 236 across at y = 30, and 100 lies between.
    aim.updatePointer({100, 30});
    EXPECT_FALSE(aim.isAiming());
    EXPECT_TRUE(MenuAimController::inTriangle({5, 5}, {0, 0}, {10, 0}, {5, 10}));
    EXPECT_TRUE(MenuAimController::inTriangle({5, 0}, {0, 0}, {10, 0}, {5, 10})) << "on an edge";
    // At y = 5 this triangle reaches from 2.5 to 7.5, so 11 is well outside.
    EXPECT_FALSE(MenuAimController::inTriangle({11, 5}, {0, 0}, {10, 0}, {5, 10}));
}

} // namespace

namespace {

// The bar from the keyboard, in an active window with a field below it.
class MenuBarKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = keyboardWindow(900, 500);
        // The pointer rests away from the bar, whose menus open on hover.
        QCursor::setPos(window->mapToGlobal(QPoint(890, 490)));
        // The cursor position and the window's own idea of the pointer are both set, so no menu
        // opens by hover while the keys are tested.
        QTest::mouseMove(window->windowHandle(), QPoint(890, 490));
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        // The bar is made without a parent; adding it to the layout hands it to the window, which
        // then deletes it. The field below is handed over in the same way.
        bar = new VeskMenuBar(barMenus(&ran));
        col->addWidget(bar);
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("pageField"));
        col->addWidget(field);
        col->addStretch(1);
        QCoreApplication::processEvents();
        // The field starts with the focus, as after a click. It is the place to which Escape and
        // F10 must return.
        focusOn(field, Qt::MouseFocusReason);
    }
    MenuButton *button(int i) const { return bar->buttons().at(i); }
    // Counts over all titles, so a menu left open beside the expected one is noticed.
    int openCount() const {
        int n = 0;
        for (MenuButton *b : bar->buttons()) n += b->isOpen() ? 1 : 0;
        return n;
    }

    FakeClock clock;
    // Declared after the clock and so destroyed before it; this fixture has no TearDown and relies
    // on that order.
    std::unique_ptr<QWidget> window;
    VeskMenuBar *bar = nullptr;
    QLineEdit *field = nullptr;
    int ran = 0;
};

TEST_F(MenuBarKeysTest, AltAloneOrF10TakesTheFocusToTheFirstTitleAndBack) {
    QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(bar->showsMnemonics()) << "mnemonics show while Alt is held";
    // The focus moves on release and not on press, because only then is it known that no other key
    // came in between.
    QTest::keyRelease(field, Qt::Key_Alt);
    EXPECT_FALSE(bar->showsMnemonics());
    EXPECT_EQ(QApplication::focusWidget(), button(0));
    EXPECT_TRUE(VeskFocusRing::current()) << "the title shows the focus";
    pressKey(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), button(1)) << "Right moves along the titles";
    // From title 1 the first Left goes to title 0, and the second wraps round to title 2.
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), button(2)) << "round the ends";
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), field) << "Escape goes back where the focus was";

    pressKey(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), button(0));
    // The second F10 undoes the first and gives the focus back, just as Escape does.
    pressKey(Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Alt as part of a chord does not move the focus.
    QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
    // Left arrives while Alt is down, which makes it a chord, so the release that follows must be
    // ignored.
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QTest::keyRelease(field, Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(MenuBarKeysTest, EachTitleHasItsOwnMnemonicAndAltWithItOpensTheMenu) {
    // The result holds, for each title in order, the index of its mnemonic letter, or -1 when it
    // has none.
    EXPECT_EQ(VeskMenuBar::mnemonics({"File", "Edit", "Help"}), QList<int>({0, 0, 0}));
    EXPECT_EQ(VeskMenuBar::mnemonics({"Ridovuvi", "Your Wallet", "This Node", "Help"}), QList<int>({0, 0, 0, 0}));
    // Node takes N. New Wallet finds N taken and uses the W at index 4. Nn has no second word to
    // turn to and gets none.
    EXPECT_EQ(VeskMenuBar::mnemonics({"Node", "New Wallet", "Nn"}), QList<int>({0, 4, -1}))
        << "the next word's first letter, else none";
    // E belongs to Edit, the second title. The key goes to the page's field, so the bar must catch
    // it although it has no focus.
    QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(button(1)->isOpen());
    EXPECT_TRUE(button(1)->panel()->hasFocus()) << "the keys are in the menu";
    EXPECT_TRUE(button(1)->panel()->items().first()->isHovered()) << "its first item lit";
    pressKey(Qt::Key_Return);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(openCount(), 0);
}

TEST_F(MenuBarKeysTest, LeftAndRightGoToTheNeighbouringMenuAndOnlyOneIsEverOpen) {
    focusOn(button(0));
    pressKey(Qt::Key_Down);
    ASSERT_TRUE(button(0)->isOpen());
    pressKey(Qt::Key_Right);
    EXPECT_TRUE(button(1)->isOpen());
    EXPECT_EQ(openCount(), 1);
    EXPECT_TRUE(button(1)->panel()->hasFocus());
    // From Edit the first Left opens File, and the second wraps round to Help.
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Left);
    EXPECT_TRUE(button(2)->isOpen()) << "round the ends";
    EXPECT_EQ(openCount(), 1);
    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(button(2)->panel()->hasFocus()) << "Tab does not leave an open menu";
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(openCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), button(2)) << "Escape closes and leaves the focus on the title";
}

TEST_F(MenuBarKeysTest, EscapeOrAClickElsewhereClosesAMenuThePointerOpened) {
    QTest::mouseMove(window->windowHandle(), button(1)->mapTo(window.get(), button(1)->rect().center()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(button(1)->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), field) << "hovering takes no focus";
    // The key goes to the field, which kept the focus. The open menu must still see it, and
    // closing must not move the focus.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(button(1)->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), field);

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button(0)->mapTo(window.get(), button(0)->rect().center()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(button(0)->isOpen());
    // Fast across the other titles: they open in turn, never beside each other.
    for (int i : {1, 2, 1}) {
        QTest::mouseMove(window->windowHandle(), button(i)->mapTo(window.get(), button(i)->rect().center()));
        QCoreApplication::processEvents();
        // At most one, not exactly one: a moment with no menu open is accepted, two side by side
        // are not.
        EXPECT_LE(openCount(), 1);
    }
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, field->mapTo(window.get(), field->rect().center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(openCount(), 0) << "a click in the page closes it";
}

TEST(MenuBarAccessibilityTest, TheBarIsAMenuBarOfMenuItemsWithPopups) {
    std::unique_ptr<QWidget> window(testWindow(600, 300));
    auto *bar = new VeskMenuBar(barMenus(), window.get());
    bar->setGeometry(0, 0, 600, VeskMenuBar::kHeight);
    bar->show();
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(bar);
    EXPECT_EQ(b->role(), QAccessible::MenuBar);
    QAccessibleInterface *file = QAccessible::queryAccessibleInterface(bar->buttons().at(0));
    EXPECT_EQ(file->role(), QAccessible::MenuItem);
    EXPECT_EQ(file->text(QAccessible::Name), "File");
    EXPECT_TRUE(file->state().hasPopup);
    EXPECT_FALSE(file->state().expanded);
    // The interface fetched before opening is kept and asked again afterwards, so its state must
    // be read live from the button and not stored.
    bar->buttons().at(0)->open();
    EXPECT_TRUE(file->state().expanded);
    // The panel and its items are asked for only now, while the menu is open.
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(bar->buttons().at(0)->panel());
    EXPECT_EQ(panel->role(), QAccessible::PopupMenu);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(bar->buttons().at(0)->panel()->items().first());
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->text(QAccessible::Name), "Open a rather long file name");
}

// An open menu is what a screen reader meets first, on its lit entry: a
// menu named by its title, its items right under it, no named container
// around it.
TEST(MenuBarAccessibilityTest, AnOpenMenuIsAMenuNamedByItsTitleThatHoldsItsItems) {
    // A window that takes the keyboard is needed, since the test finds the lit entry through the
    // application's focus widget.
    std::unique_ptr<QWidget> window = keyboardWindow(600, 300);
    auto *bar = new VeskMenuBar(barMenus(), window.get());
    bar->setGeometry(0, 0, 600, VeskMenuBar::kHeight);
    bar->show();
    // Unlike the hover path, which leaves the focus alone, opening this way puts the keys in the
    // menu.
    bar->buttons().at(0)->openFromKeyboard();
    ASSERT_TRUE(bar->buttons().at(0)->isOpen());
    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->role(), QAccessible::MenuItem) << "the keys are on the menu's lit entry";
    QAccessibleInterface *focus = entry->parent();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->role(), QAccessible::PopupMenu) << "the entry is in the menu";
    EXPECT_EQ(focus->text(QAccessible::Name), "File");
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(bar->buttons().at(0)->panel()->items().first());
    ASSERT_TRUE(item->parent());
    // The objects are compared and not the interfaces, because it is the widget behind them that
    // must be the same.
    EXPECT_EQ(item->parent()->object(), focus->object()) << "the items lie right in the menu";
    EXPECT_TRUE(namedAncestors(focus).isEmpty())
        << "said before the menu: " << namedAncestors(focus).join(", ").toStdString();
}

} // namespace
