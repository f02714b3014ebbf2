/*
 * Exercises popup menus from plain placement arithmetic up to the buttons that open them. Most
 * tests open a menu in a test window, find its layer with VeskMenuLayer::openIn, drive it by mouse
 * or keys, and then check the callbacks and whether a layer is still open. Closing and running an
 * entry's action happen within the click itself, but a coroutine awaiting the menu resumes from
 * the event loop, so events are processed before its flag is read. The dropdown tests also change
 * choices and look while widgets are alive, to see what is kept and what is rebuilt.
 */
#include "core/models/BitcoinUnit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
// One placement to check: alignment tells which corner of a menu of size menu is put on position,
// and topLeft is where the menu must end up once it is held inside the window.
struct PlaceCase {
    const char *what;
    QPointF position;
    VeskAlignment alignment;
    QSizeF menu;
    QPointF topLeft;
};

TEST(VeskMenuPlacementTest, MenusStayEightPixelsInsideTheWindowAndNeverFlip) {
    const QSizeF window(1200, 600);
    // The far bound is the window's size less 8 less the menu's size, and the near bound is 8. In
    // the bottom-right corner this gives 1200 - 8 - 200 = 992 and 600 - 8 - 99 = 493. For the 700
    // tall menu the far bound is 600 - 8 - 700 = -108; it is applied over the near bound, so the
    // menu's top lies above the window.
    const PlaceCase cases[] = {
        {"top-left on the point", {100, 100}, VeskAlignment::topLeft(), {200, 99}, {100, 100}},
        {"top-right corner on the point", {500, 100}, VeskAlignment::topRight(), {200, 99}, {300, 100}},
        {"300 wide at x 50, top-right: -250 becomes 8", {50, 100}, VeskAlignment::topRight(), {300, 99}, {8, 100}},
        {"at the bottom-right corner: pushed up and left",
         {1200, 600},
         VeskAlignment::topLeft(),
         {200, 99},
         {1200 - 8 - 200, 600 - 8 - 99}},
        {"above the top edge", {100, -40}, VeskAlignment::topLeft(), {200, 99}, {100, 8}},
        {"too tall: the bottom bound wins", {100, 100}, VeskAlignment::topLeft(), {200, 700}, {100, 600 - 8 - 700}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VeskMenuLayer::place(c.position, c.alignment, c.menu, window), c.topLeft) << c.what;
}

TEST(VeskMenuPlacementTest, AnOpenMenuAtTheWindowsCornerSitsEightPixelsInside) {
    std::unique_ptr<QWidget> window(testWindow(600, 300));
    // Opens a menu at a point of the window and returns its rectangle in window coordinates. It
    // closes the layer again before returning, so the next call starts with no menu open. If
    // nothing opened it returns a null rectangle, which fails the checks below.
    auto geometryAt = [&](QPoint local, int entries) {
        QList<VeskMenuEntity *> items;
        for (int i = 0; i < entries; ++i) items.append(VeskMenuItem::text(QStringLiteral("Entry %1").arg(i), [] {}));
        auto running = showVeskMenu(window.get(), new VeskMenu(items), window->mapToGlobal(local));
        QCoreApplication::processEvents();
        VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
        if (!layer) return QRect();
        const QRect g(layer->menu()->mapTo(window.get(), QPoint(0, 0)), layer->menu()->size());
        layer->close();
        QCoreApplication::processEvents();
        return g;
    };
    // QRect::right() and bottom() name the last pixel inside the rectangle, so the checks add 1 to
    // get the edge: 592 across and 292 down in this 600 by 300 window.
    const QRect corner = geometryAt(QPoint(600, 300), 2);
    EXPECT_EQ(corner.right() + 1, 600 - 8);
    EXPECT_EQ(corner.bottom() + 1, 300 - 8);
    // Taller than the window: held to the window less 8 px on each side.
    const QRect tall = geometryAt(QPoint(20, 20), 30);
    // Asked for at y 20, the menu moves up to 8 and ends at 292, which leaves 284 pixels of height
    // for its 30 entries.
    EXPECT_EQ(tall.top(), 8);
    EXPECT_EQ(tall.bottom() + 1, 300 - 8);
}

TEST(VeskMenuTest, PanelWidthComesFromTheEntriesOrTheFixedWidth) {
    auto items = [] {
        return QList<VeskMenuEntity *>{VeskMenuItem::text("One", [] {}), VeskMenuItem::text("Two", [] {}),
                                       VeskMenuItem::text("Three", [] {})};
    };
    VeskMenu natural(items());
    // Three short labels come out at 200, the same width a divider reports below.
    EXPECT_EQ(natural.maxItemWidth(), 200);
    EXPECT_NEAR(natural.sizeHint().width(), 200, 2);
    VeskMenu fixed(items(), 380);
    EXPECT_EQ(fixed.sizeHint().width(), 380);
    fixed.resize(fixed.sizeHint());
    fixed.show();
    QCoreApplication::processEvents();
    // The fixed 380 is the width of the whole panel, so an entry may fall up to 2 px short of it.
    for (auto *e : fixed.items()) EXPECT_GE(e->width(), 378);
    // An empty menu has no widest entry, and its width falls to 0 rather than to the usual 200.
    EXPECT_EQ(VeskMenu({}).maxItemWidth(), 0);
    EXPECT_EQ(VeskMenuItemDivider().entityWidth(), 200);
}

TEST(VeskMenuTest, ChoosingAnEntryClosesTheMenuThenRunsItOnce) {
    std::unique_ptr<QWidget> window(testWindow());
    int chosen = 0;
    bool closedBeforeAction = false;
    auto *item = VeskMenuItem::text("Rename", [&] {
        ++chosen;
        // Looked up from inside the action, since only there can the order be seen: the layer must
        // already be gone when the entry's code runs.
        closedBeforeAction = VeskMenuLayer::openIn(window.get()) == nullptr;
    });
    // An entry given an empty callback counts as disabled.
    auto *disabled = VeskMenuItem::text("Delete", {});
    bool done = false;
    auto *menu = new VeskMenu(QList<VeskMenuEntity *>{item, disabled});
    const QPoint at = window->mapToGlobal(QPoint(40, 40));
    // A coroutine lambda reaches its captures through the lambda object, so the lambda is kept in
    // a local that outlives the running task. Calling a temporary one would leave the code after
    // co_await reading a destroyed object.
    auto task = [&]() -> QCoro::Task<void> {
        co_await showVeskMenu(window.get(), menu, at);
        done = true;
    };
    auto running = task();
    QCoreApplication::processEvents();
    // A disabled entry neither lights up nor reacts.
    QTest::mouseMove(disabled, disabled->rect().center());
    // Sent straight to the entry, so the hover check does not depend on how the platform turns
    // mouse moves into enter events.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(disabled, &enter);
    EXPECT_FALSE(disabled->isHovered());
    QTest::mouseClick(disabled, Qt::LeftButton);
    // A click on the disabled entry must not close the menu either.
    EXPECT_NE(VeskMenuLayer::openIn(window.get()), nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(closedBeforeAction);
    QCoreApplication::processEvents(); // the awaiting task resumes on the next turn
    EXPECT_TRUE(done);
}

TEST(VeskMenuTest, AClickOutsideClosesTheMenu) {
    std::unique_ptr<QWidget> window(testWindow());
    bool done = false;
    auto *menu = new VeskMenu(QList<VeskMenuEntity *>{VeskMenuItem::text("A", [] {})});
    const QPoint at = window->mapToGlobal(QPoint(40, 40));
    auto task = [&]() -> QCoro::Task<void> {
        co_await showVeskMenu(window.get(), menu, at);
        done = true;
    };
    auto running = task();
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    // The click goes to the layer itself, well away from the menu opened at 40, 40.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(700, 500));
    QCoreApplication::processEvents();
    EXPECT_TRUE(done);
}

// What a screen reader meets in an open menu: the menu, named by the control
// that opened it, with its items right under it, and no named container
// around it (the layer that catches clicks outside is no part of it).
TEST(VeskMenuTest, AnOpenMenuIsAMenuNamedByItsOpenerThatHoldsItsItems) {
    std::unique_ptr<QWidget> window = keyboardWindow();
    auto *opener = new QPushButton(QStringLiteral("\u22EF"), window.get());
    // The name differs from the button's caption, so the check below shows that the menu takes the
    // accessible name and not the visible text.
    opener->setAccessibleName(QStringLiteral("More actions for Gold"));
    opener->show();
    // The opener must hold the focus before the menu opens: the menu takes its name from it, and
    // Escape has to hand the focus back to it.
    focusOn(opener);
    auto *copy = VeskMenuItem::text("Copy value", [] {});
    auto *menu = new VeskMenu(QList<VeskMenuEntity *>{copy, VeskMenuItem::text("Delete", [] {})});
    auto shown = showVeskMenu(window.get(), menu, window->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(VeskMenuLayer::openIn(window.get()));
    QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->role(), QAccessible::PopupMenu) << "the keys are in the menu";
    EXPECT_EQ(focus->text(QAccessible::Name), "More actions for Gold");
    EXPECT_EQ(focus->childCount(), 2);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(copy);
    ASSERT_TRUE(item->parent());
    EXPECT_EQ(item->parent()->object(), focus->object()) << "the items lie right in the menu";
    EXPECT_TRUE(namedAncestors(focus).isEmpty())
        << "said before the menu: " << namedAncestors(focus).join(", ").toStdString();
    // No entry is lit yet, so the first press of Down goes to the first one.
    pressKey(Qt::Key_Down);
    EXPECT_TRUE(copy->isHovered()) << "the menu's keys still work";
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(VeskMenuLayer::openIn(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

// The order matters to the tests: Sats must stay at index 1, where one test reads the shown index
// and another clicks the second entry.
QList<VeskDropdownItem<BitcoinUnit>> unitItems() {
    return {{QStringLiteral("BTC"), BitcoinUnit::btc}, {QStringLiteral("Sats"), BitcoinUnit::sats}};
}

TEST(VeskDropdownTest, ShowsTheMatchingItemElseTheHintElseNothing) {
    KitTestLook look(VeskThemeStyle::vesk);
    VeskDropdownButton<BitcoinUnit> chosen(
        unitItems(), BitcoinUnit::sats, [](BitcoinUnit) {}, "Unit");
    EXPECT_EQ(chosen.shownIndex(), 1);
    EXPECT_TRUE(chosen.triggerWidget());
    EXPECT_EQ(chosen.fillColor(), QColor(Qt::transparent));

    // The value "z" matches none of the items, so no index is shown and the hint takes its place.
    VeskDropdownButton<QString> noMatch(
        {{QStringLiteral("a"), QStringLiteral("a")}}, QStringLiteral("z"), [](QString) {}, "Pick one");
    EXPECT_EQ(noMatch.shownIndex(), std::nullopt);
    ASSERT_TRUE(noMatch.findChild<QWidget *>("dropdownHint"));
    EXPECT_EQ(noMatch.fillColor(), QColor(Qt::transparent)); // a value is set, even if unmatched

    // With neither a value nor a hint there is nothing to show, and the button takes the accent
    // fill instead of a transparent one.
    VeskDropdownButton<QString> bare({{QStringLiteral("a"), QStringLiteral("a")}}, std::nullopt, [](QString) {});
    EXPECT_FALSE(bare.findChild<QWidget *>("dropdownHint"));
    EXPECT_FALSE(bare.triggerWidget());
    EXPECT_EQ(bare.fillColor(), VeskTheme::application().data().colors().primary);
    // On the orange accent the chevron takes the accent buttons' caption colour, not white.
    EXPECT_EQ(bare.chevronColor(), VeskTheme::application().data().colors().primaryButtonText);
}

TEST(VeskDropdownTest, ChoosingCallsOnChangedOnceAndLeavesTheMenuClosed) {
    std::unique_ptr<QWidget> window(testWindow());
    QList<BitcoinUnit> changes;
    auto *dropdown = new VeskDropdownButton<BitcoinUnit>(
        unitItems(), BitcoinUnit::btc, [&](BitcoinUnit u) { changes.append(u); }, {}, window.get());
    dropdown->move(20, 20);
    dropdown->resize(dropdown->sizeHint());
    dropdown->show();
    QTest::mouseClick(dropdown, Qt::LeftButton);
    EXPECT_TRUE(dropdown->isOpen());
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    // The menu opens under the button.
    EXPECT_EQ(layer->menu()->geometry().top(), dropdown->geometry().bottom() + 1);
    auto entries = layer->menu()->findChildren<VeskMenuItem *>();
    ASSERT_EQ(entries.size(), 2);
    // This relies on findChildren returning the entries in list order, which makes the second one
    // Sats.
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_EQ(changes, (QList<BitcoinUnit>{BitcoinUnit::sats}));
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(VeskMenuLayer::openIn(window.get()), nullptr);
}

// The menu drops at least as wide as its button ("Select a Velmora" across
// a form's width): entries of 200 under a button of 523 stretch to 523; under
// a narrow button the entries keep their 200.
TEST(VeskDropdownTest, TheMenuIsAtLeastAsWideAsItsButton) {
    // A button's width and the least width its menu may have.
    struct Case {
        int button;
        int least;
    };
    for (const Case c : {Case{523, 523}, Case{120, 200}}) {
        std::unique_ptr<QWidget> window(testWindow());
        auto *dropdown = new VeskDropdownButton<BitcoinUnit>(
            unitItems(), std::nullopt, [](BitcoinUnit) {}, QStringLiteral("Select a unit"), window.get());
        dropdown->setGeometry(20, 20, c.button, dropdown->sizeHint().height());
        dropdown->show();
        QTest::mouseClick(dropdown, Qt::LeftButton);
        VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
        ASSERT_TRUE(layer) << c.button;
        EXPECT_GE(layer->menu()->width(), c.least) << c.button;
        // Only the natural width gets 2 px of play: under the 120 button the menu may be 200 to
        // 202 wide, while under the 523 button both bounds meet and it must be exactly 523.
        EXPECT_LE(layer->menu()->width(), std::max(c.least, 202)) << c.button;
        // The entries are measured as well as the panel, so a wide panel around entries left at
        // 200 would fail.
        for (VeskMenuItem *entry : layer->menu()->findChildren<VeskMenuItem *>())
            EXPECT_GE(entry->width(), c.least - 2) << c.button;
    }
}

// Choices that arrive while the menu is open (a wallet's assets after a
// block) show in it at once; the same choices again leave it as it is.
TEST(VeskDropdownTest, AnOpenMenuTakesNewChoicesWhereItIsAndKeepsTheLitOne) {
    std::unique_ptr<QWidget> window(testWindow());
    using Item = VeskDropdownItem<QString>;
    QStringList changes;
    auto *dropdown = new VeskDropdownButton<QString>(
        {Item("a", "a"), Item("b", "b")}, std::nullopt, [&](QString v) { changes << v; }, "Pick", window.get());
    dropdown->move(20, 20);
    dropdown->resize(dropdown->sizeHint());
    dropdown->show();
    QTest::mouseClick(dropdown, Qt::LeftButton);
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    // From no lit entry, the first step lights "a" and the second "b".
    layer->moveActive(1);
    layer->moveActive(1);
    ASSERT_TRUE(layer->activeItem());
    EXPECT_EQ(layer->activeItem()->accessibleText(), "b");
    const int before = layer->menu()->height();

    dropdown->setItems({Item("a", "a"), Item("b", "b"), Item("c", "c")});
    // The same layer must still be open: new choices go into the menu on screen, which grows by an
    // entry and keeps "b" lit, instead of closing and opening again.
    EXPECT_EQ(VeskMenuLayer::openIn(window.get()), layer);
    ASSERT_EQ(layer->menu()->items().size(), 3);
    EXPECT_GT(layer->menu()->height(), before);
    ASSERT_TRUE(layer->activeItem());
    EXPECT_EQ(layer->activeItem()->accessibleText(), "b");
    // Destroys any replaced entries still waiting in deleteLater, which processEvents alone need
    // not do, before the live entries are recorded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<VeskMenuEntity *> shown = layer->menu()->items();
    dropdown->setItems({Item("a", "a"), Item("b", "b"), Item("c", "c")});
    // The lists hold pointers, so equal choices must leave the very same entry widgets in place,
    // not matching new ones.
    EXPECT_EQ(layer->menu()->items(), shown);

    // The entry that arrived while the menu was open must report its value like the first two.
    QTest::mouseClick(static_cast<VeskMenuItem *>(shown[2]), Qt::LeftButton);
    EXPECT_EQ(changes, QStringList{"c"});
    EXPECT_FALSE(dropdown->isOpen());
}

// A look change restyles the shown choice and the hint where they are; a view
// the caller made in the old look's colours is made again in the new look, at
// once on screen and, off screen, when it is shown.
TEST(VeskDropdownTest, ALookChangeGivesTheTriggerTheNewLooksColours) {
    KitTestLook look(VeskThemeStyle::vesk);
    std::unique_ptr<QWidget> window(testWindow());
    auto *column = new QVBoxLayout(window.get());
    auto *offScreen = new QWidget;
    auto *offColumn = new QVBoxLayout(offScreen);
    // The caller fixes a colour: the look's text colour when the view is made, or red.
    const auto callerView = [](std::optional<QColor> fixed) {
        // The theme's colour is read when this builder runs, not when callerView is called. A view
        // therefore keeps the old look's colour until the builder runs again, which is how a
        // rebuilt view is told from a stale one.
        return [fixed] {
            VeskTextOptions o;
            o.color = fixed.value_or(VeskTheme::application().data().colors().text);
            return static_cast<QWidget *>(VeskText::primary13(QStringLiteral("mine"), o));
        };
    };
    using Item = VeskDropdownItem<QString>;
    auto *kit = new VeskDropdownButton<QString>({Item("a", "a")}, QStringLiteral("a"), [](QString) {});
    auto *hint = new VeskDropdownButton<QString>(
        {Item("a", "a")}, std::nullopt, [](QString) {}, "Pick");
    auto *caller =
        new VeskDropdownButton<QString>({Item("a", "a", {}, callerView(std::nullopt))}, QStringLiteral("a"), {});
    auto *red =
        new VeskDropdownButton<QString>({Item("a", "a", {}, callerView(QColor(Qt::red)))}, QStringLiteral("a"), {});
    auto *hidden =
        new VeskDropdownButton<QString>({Item("a", "a", {}, callerView(std::nullopt))}, QStringLiteral("a"), {});
    for (QWidget *w : {static_cast<QWidget *>(kit), static_cast<QWidget *>(hint), static_cast<QWidget *>(caller),
                       static_cast<QWidget *>(red), offScreen})
        column->addWidget(w);
    offColumn->addWidget(hidden);
    // Hidden before the look changes, so the button inside it has to catch up when it is shown
    // later.
    offScreen->hide();
    QCoreApplication::processEvents();
    // Takes only VeskTextView widgets, since the result of the cast is used directly.
    const auto colorOf = [](QWidget *view) { return qobject_cast<VeskTextView *>(view)->currentColor(); };
    // A QPointer turns null when its widget is deleted, so it can prove later that this view
    // survived the look change.
    const QPointer<QWidget> kitView = kit->triggerWidget();
    ASSERT_TRUE(kitView);

    const VeskThemeData dark =
        VeskThemeData::darkTheme(veskArgb(0xFFF7931E), VeskFontValues::inter, VeskThemeStyle::yssel);
    // If both looks had the same text colour, the colour checks below would pass without any
    // restyling.
    ASSERT_NE(dark.colors().text, VeskTheme::application().data().colors().text);
    VeskTheme::application().setData(dark);
    QCoreApplication::processEvents();

    ASSERT_TRUE(kitView) << "the kit's own choice is restyled, not made again";
    EXPECT_EQ(kit->triggerWidget(), kitView.data());
    EXPECT_EQ(colorOf(kit->triggerWidget()), dark.colors().text);
    // Yssel is a terminal look: its hint is muted, not on the accent.
    EXPECT_EQ(colorOf(hint->findChild<QWidget *>("dropdownHint")), dark.colors().textMuted);
    EXPECT_EQ(colorOf(caller->triggerWidget()), dark.colors().text);
    // Making the view again must not override a colour the caller fixed itself.
    EXPECT_EQ(colorOf(red->triggerWidget()), QColor(Qt::red));
    offScreen->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(colorOf(hidden->triggerWidget()), dark.colors().text);
    // Each shown view sits inside its button.
    for (VeskDropdownBase *d : {static_cast<VeskDropdownBase *>(kit), static_cast<VeskDropdownBase *>(caller),
                                static_cast<VeskDropdownBase *>(hidden)})
        EXPECT_TRUE(d->rect().contains(d->triggerWidget()->geometry()));
}

TEST(VeskRowMenuButtonTest, AnEmptyListOpensNothing) {
    std::unique_ptr<QWidget> window(testWindow());
    auto *button = new VeskRowMenuButton([] { return QList<VeskMenuEntity *>(); }, false, window.get());
    button->show();
    button->open();
    EXPECT_EQ(VeskMenuLayer::openIn(window.get()), nullptr);
    auto *full = new VeskRowMenuButton([] { return QList<VeskMenuEntity *>{VeskMenuItem::text("Bid", [] {})}; }, true,
                                       window.get());
    // Placed far enough from the left edge that a right-aligned menu of about 200 fits without
    // being pushed in, which would spoil the comparison of the right edges.
    full->move(300, 100);
    full->resize(full->sizeHint());
    full->show();
    full->open();
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    // The menu's top-right corner sits 4 px under the button's bottom-right corner.
    EXPECT_EQ(layer->menu()->geometry().right() + 1, full->geometry().right() + 1);
    EXPECT_EQ(layer->menu()->geometry().top(), full->geometry().bottom() + 1 + 4);
}
} // namespace
