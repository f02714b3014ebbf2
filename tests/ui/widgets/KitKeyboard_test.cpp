// The kit's controls from the keyboard: what Space, Enter and the arrows do on
// each, the menus and dialogs, and that passing messages never take the focus.
#include "core/models/BitcoinUnit.h"
#include "core/utils/Async.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {
// One control, what it reports, and the keys under test.
struct Activation {
    // Streamed into the assertions of the loop, since the rows share the same lines of code and a
    // failure would otherwise not say which row broke.
    const char *what;
    // Builds a fresh control and wires its callback to `report`. It is a factory rather than a
    // widget because each row gets its own window, and that window's layout becomes the owner of
    // what is returned.
    std::function<QWidget *(std::function<void(QString)> report)> make;
    Qt::Key key;
    std::optional<QString> expected; // none: the key does nothing
};

// Each row puts a plain button in front of the control, reaches the control by a real Tab, presses
// the key and compares what was reported. Going by Tab rather than setting the focus directly
// means a row also shows that the control is a Tab stop.
TEST(KitKeyboardTest, SpaceAndEnterRunEachControlAsAClickDoes) {
    // Returns a factory, not a button. The inner lambda copies `v` and `disabled` because it is
    // stored in the table and runs long after this call has returned.
    auto button = [](ButtonVariant v, bool disabled = false) {
        return [v, disabled](std::function<void(QString)> report) -> QWidget * {
            VeskButtonOptions o;
            o.variant = v;
            o.disabled = disabled;
            if (v == ButtonVariant::icon) o.icon = VeskSvgAsset::settings;
            // The press handler copies `report`, which is a parameter of the factory and is gone
            // by the time the key is pressed.
            return new VeskButton(QStringLiteral("Go"), VeskButton::sync([report] { report("pressed"); }), o);
        };
    };
    // Starts unchecked, so one toggle has to report "true". A control that reported its old value
    // would give "false" and fail the row.
    auto checkbox = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskCheckbox(
            false, [report](bool v) { report(v ? "true" : "false"); }, QStringLiteral("Keep"));
    };
    // Starts on, the opposite of the check box, so the value expected after Space is "false".
    auto toggleSwitch = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskSwitch(true, [report](bool v) { report(v ? "true" : "false"); });
    };
    auto toggle = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskToggle(
            false, [report](bool v) { report(v ? "true" : "false"); }, QStringLiteral("Raw"));
    };
    auto tappable = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskTappable(VeskText::primary13(QStringLiteral("Row")), [report] { report("tapped"); });
    };
    auto iconBox = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskIconBoxButton(
            VeskSvgAsset::x, [report] { report("tapped"); }, QStringLiteral("Close"));
    };
    auto tab = [](std::function<void(QString)> report) -> QWidget * {
        return new VeskTabItem(QStringLiteral("Half"), [report] { report("tapped"); });
    };
    // The row is given its action through the options; that is what the table means by a settings
    // row with an action.
    auto settingsRow = [](std::function<void(QString)> report) -> QWidget * {
        VeskSettingsRowOptions o;
        o.onTap = [report] { report("tapped"); };
        return new VeskSettingsRow(QStringLiteral("Reset"), o);
    };
    // Qt::Key_Return is the main Enter key and Qt::Key_Enter the one on the keypad, so a control
    // has to handle both codes. A row with std::nullopt passes in two ways: Tab skips the control,
    // or the key reaches it and nothing is reported.
    const Activation cases[] = {
        {"primary button, Space", button(ButtonVariant::primary), Qt::Key_Space, "pressed"},
        {"primary button, Enter", button(ButtonVariant::primary), Qt::Key_Return, "pressed"},
        {"secondary button, keypad Enter", button(ButtonVariant::secondary), Qt::Key_Enter, "pressed"},
        {"destructive button, Space", button(ButtonVariant::destructive), Qt::Key_Space, "pressed"},
        {"outline button, Enter", button(ButtonVariant::outline), Qt::Key_Return, "pressed"},
        {"ghost button, Space", button(ButtonVariant::ghost), Qt::Key_Space, "pressed"},
        {"link button, Enter", button(ButtonVariant::link), Qt::Key_Return, "pressed"},
        {"icon button, Space", button(ButtonVariant::icon), Qt::Key_Space, "pressed"},
        {"button, a letter", button(ButtonVariant::primary), Qt::Key_A, std::nullopt},
        {"disabled button, Space", button(ButtonVariant::primary, true), Qt::Key_Space, std::nullopt},
        {"check box, Space", checkbox, Qt::Key_Space, "true"},
        {"check box, Enter", checkbox, Qt::Key_Return, std::nullopt},
        {"switch, Space", toggleSwitch, Qt::Key_Space, "false"},
        {"toggle, Space", toggle, Qt::Key_Space, "true"},
        {"tappable, Enter", tappable, Qt::Key_Return, "tapped"},
        {"icon box button, Space", iconBox, Qt::Key_Space, "tapped"},
        {"tab item alone, Enter", tab, Qt::Key_Return, "tapped"},
        {"settings row with an action, Space", settingsRow, Qt::Key_Space, "tapped"},
    };
    for (const Activation &c : cases) {
        auto window = keyboardWindow(300, 200);
        QStringList reports;
        QWidget *control = c.make([&](QString r) { reports.append(r); });
        // The starting point for Tab. It goes into the layout before the control, so the control
        // is the next stop after it.
        auto *other = new VeskButton(QStringLiteral("Other"), VeskButton::sync([] {}));
        auto *l = new QVBoxLayout(window.get());
        l->addWidget(other);
        l->addWidget(control);
        // Lets pending layout and show events run before the focus is moved.
        QCoreApplication::processEvents();
        focusOn(other, Qt::TabFocusReason);
        pressKey(Qt::Key_Tab);
        const bool reached = QApplication::focusWidget() == control;
        // Tab passing over the control is right just for a row that expects nothing, such as the
        // disabled button. For other rows it is a failure in itself, and pressing the key would
        // only act on whichever widget has the focus instead.
        if (!reached) {
            EXPECT_EQ(c.expected, std::nullopt) << c.what << ": Tab skipped it";
            EXPECT_NE(QApplication::focusWidget(), control) << c.what;
            continue;
        }
        pressKey(c.key);
        QCoreApplication::processEvents();
        // The whole list is compared, so a control that reports twice for one key press fails as
        // well as one that stays silent.
        if (c.expected) EXPECT_EQ(reports, QStringList{*c.expected}) << c.what;
        else EXPECT_TRUE(reports.isEmpty()) << c.what;
    }
}

// The action waits on a gate that the test opens, which holds the button in its busy state for as
// long as needed. Two more presses in that time must leave `runs` at 1; after the gate opens, the
// next Space must bring it to 2, so the button is usable again.
TEST(KitKeyboardTest, ABusyButtonKeepsTheFocusAndIgnoresASecondPress) {
    auto window = keyboardWindow(300, 200);
    int runs = 0;
    auto gate = std::make_shared<Completion>();
    auto *button = new VeskButton(QStringLiteral("Send"), [&runs, gate]() -> QCoro::Task<void> {
        ++runs;
        // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame.
        // The local copy puts a share of the gate into the frame, so it stays alive across the
        // wait even if the button and its stored handler are destroyed meanwhile.
        auto g = gate;
        co_await g->wait();
    });
    (new QVBoxLayout(window.get()))->addWidget(button);
    focusOn(button, Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(button->isLoading());
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
    gate->complete();
    // Gives the suspended action a turn of the event loop to resume and finish, so that the next
    // press meets an idle button.
    QCoreApplication::processEvents();
    pressKey(Qt::Key_Space);
    EXPECT_EQ(runs, 2);
}

// A form that also disables its button while the button's action runs (the
// Broadcast dialog): the button keeps the focus through the busy time, so
// that after a refusal Space tries again instead of typing into a field.
TEST(KitKeyboardTest, AButtonDisabledOnlyWhileItsActionRunsKeepsTheFocus) {
    auto window = keyboardWindow(300, 200);
    int runs = 0;
    auto gate = std::make_shared<Completion>();
    // Declared ahead of its construction because the handler needs the pointer to the very button
    // it is handed to. The capture is by reference, and the assignment is done before a key can
    // run the handler.
    VeskButton *button = nullptr;
    button = new VeskButton(QStringLiteral("Broadcast"), [&runs, &button, gate]() -> QCoro::Task<void> {
        ++runs;
        // Lives in the coroutine's frame and turns null if the button is destroyed during the
        // wait, which is why it is tested again after co_await. The captured `button` is read just
        // once, before the wait.
        QPointer<VeskButton> b = button;
        b->setButtonDisabled(true);
        auto g = gate;
        co_await g->wait();
        if (b) b->setButtonDisabled(false);
    });
    // The other place the focus could go when the button is disabled. A Space that landed here
    // would show up as text, which the check for an empty field further down would catch.
    auto *field = new QLineEdit;
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(field);
    l->addWidget(button);
    focusOn(button, Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    // The handler has run up to its wait by now. Handling the queued events here gives a late
    // change of focus the chance to happen before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button) << "the busy button gave the focus away";
    gate->complete();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_TRUE(field->text().isEmpty());
    pressKey(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2) << "Space on the button tried nothing again";
}

// Press and release are sent separately, so the state between them can be looked at. The focus
// moves to the second button while Space is still down, which must drop the press without running
// the action.
TEST(KitKeyboardTest, SpaceHeldShowsThePressAndALeaveCancelsIt) {
    auto window = keyboardWindow(300, 200);
    int runs = 0;
    auto *button = new VeskButton(QStringLiteral("Go"), VeskButton::sync([&runs] { ++runs; }));
    auto *next = new VeskButton(QStringLiteral("Next"), VeskButton::sync([] {}));
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(button);
    l->addWidget(next);
    focusOn(button, Qt::TabFocusReason);
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(runs, 0) << "Space runs the button when released";
    focusOn(next, Qt::TabFocusReason);
    EXPECT_FALSE(button->isPressed());
    // The release goes to the widget that has the focus now, as it would with a real keyboard.
    // `runs` counts the first button alone, so it must still be 0.
    QTest::keyRelease(next, Qt::Key_Space);
    EXPECT_EQ(runs, 0);
}

struct SliderCase {
    const char *what;
    // `value` may lie outside `min` to `max`; one row of the table starts at 9 in a range of 0 to
    // 7.
    qreal value, min, max;
    // The number of equal steps between `min` and `max`, so 7 over a range of 0 to 7 gives a step
    // of 1. Zero means a continuous slider.
    int divisions;
    Qt::Key key;
    // The value the slider must hand to its callback, or none when the key must not call it.
    std::optional<qreal> proposed;
};

TEST(KitKeyboardTest, TheSliderMovesByItsStepsFromTheKeyboard) {
    // A page is a tenth of the steps but at least one: 20 steps give 2, so 10 goes to 8, while 7
    // steps give 1, so 4 goes to 5. A continuous slider moves by a hundredth of its range with an
    // arrow, from 0.3 to 0.31, and by a tenth with a page key. The value 9 is first brought back
    // to 7, and Left then gives 6.
    const SliderCase cases[] = {
        {"Right: one step up", 4, 0, 7, 7, Qt::Key_Right, 5},
        {"Up: one step up", 4, 0, 7, 7, Qt::Key_Up, 5},
        {"Left: one step down", 4, 0, 7, 7, Qt::Key_Left, 3},
        {"Down: one step down", 4, 0, 7, 7, Qt::Key_Down, 3},
        {"Page Up: a tenth of seven steps is one", 4, 0, 7, 7, Qt::Key_PageUp, 5},
        {"Page Down on twenty steps: two", 10, 0, 20, 20, Qt::Key_PageDown, 8},
        {"Home: the minimum", 4, 0, 7, 7, Qt::Key_Home, 0},
        {"End: the maximum", 4, 0, 7, 7, Qt::Key_End, 7},
        {"Right at the maximum: nothing", 7, 0, 7, 7, Qt::Key_Right, std::nullopt},
        {"Left at the minimum: nothing", 0, 0, 7, 7, Qt::Key_Left, std::nullopt},
        {"continuous: a hundredth", 0.3, 0, 1, 0, Qt::Key_Right, 0.31},
        {"continuous Page Down: a tenth", 0.3, 0, 1, 0, Qt::Key_PageDown, 0.2},
        {"a value outside the range moves from its end", 9, 0, 7, 7, Qt::Key_Left, 6},
        {"Space: nothing", 4, 0, 7, 7, Qt::Key_Space, std::nullopt},
    };
    for (const SliderCase &c : cases) {
        auto window = keyboardWindow(300, 100);
        // Made anew for each row and filled by the callback alone, so an empty value afterwards
        // proves that the callback was not called.
        std::optional<qreal> proposed;
        auto *slider = new VeskSlider(
            c.value, [&](qreal v) { proposed = v; }, c.min, c.max, c.divisions);
        (new QVBoxLayout(window.get()))->addWidget(slider);
        focusOn(slider, Qt::TabFocusReason);
        pressKey(c.key);
        if (c.proposed) {
            // An ASSERT because the next line dereferences the optional. It ends the whole test,
            // so the rows after a failed one are not run.
            ASSERT_TRUE(proposed) << c.what;
            // Compared with a tolerance, since sums such as 0.3 + 0.01 are not exact in binary
            // floating point.
            EXPECT_NEAR(*proposed, *c.proposed, 1e-9) << c.what;
        } else {
            EXPECT_FALSE(proposed) << c.what;
        }
    }
}

// First each of three keys opens the list and Escape shuts it again, which must leave the choice
// untouched and the focus on the dropdown. Only then is an entry chosen, so `chosen` can be
// checked as empty in between.
TEST(KitKeyboardTest, ADropdownOpensFromTheKeyboardChoosesWithEnterAndGivesTheFocusBack) {
    auto window = keyboardWindow(400, 300);
    std::optional<BitcoinUnit> chosen;
    QList<VeskDropdownItem<BitcoinUnit>> items{{QStringLiteral("BTC"), BitcoinUnit::btc},
                                               {QStringLiteral("Sats"), BitcoinUnit::sats}};
    auto *dropdown = new VeskDropdownButton<BitcoinUnit>(items, BitcoinUnit::btc, [&](BitcoinUnit u) { chosen = u; });
    (new QVBoxLayout(window.get()))->addWidget(dropdown, 0, Qt::AlignTop);
    focusOn(dropdown, Qt::TabFocusReason);

    for (Qt::Key opener : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space}) {
        pressKey(opener);
        // Looked up again on each pass, because each opening is followed by a close and the
        // pointer from the last pass is no longer valid.
        VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
        ASSERT_TRUE(layer) << opener;
        EXPECT_TRUE(dropdown->isOpen());
        ASSERT_TRUE(layer->activeItem());
        // BTC is both the first entry and the current value, so the entry at index 0 has to be the
        // lit one.
        EXPECT_EQ(layer->activeItem(), layer->menu()->items()[0]) << "the chosen entry is lit";
        pressKey(Qt::Key_Escape);
        // The closed layer may still be waiting for its deletion. Flushing it here lets the checks
        // below see the final state, and the next pass starts with no menu open.
        flushDeletes();
        EXPECT_FALSE(dropdown->isOpen());
        EXPECT_FALSE(VeskMenuLayer::openIn(window.get()));
        EXPECT_EQ(QApplication::focusWidget(), dropdown) << opener;
    }
    EXPECT_FALSE(chosen) << "Escape chooses nothing";

    // The first Down opens the list with BTC lit, the second moves to Sats and Return takes it.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(chosen, BitcoinUnit::sats);
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), dropdown);
}

TEST(KitKeyboardTest, MenuArrowsPassDisabledEntriesAndAnAllDisabledMenuDoesNothing) {
    auto window = keyboardWindow(400, 300);
    QStringList chosen;
    // An entry is enabled by having an action: with `enabled` false the function stays empty and
    // the entry counts as disabled. `name` is copied as a pointer, which is fine for the string
    // literals passed here.
    auto item = [&](const char *name, bool enabled) {
        std::function<void()> action;
        if (enabled) action = [&chosen, name] { chosen.append(QLatin1String(name)); };
        return VeskMenuItem::text(QLatin1String(name), action);
    };
    // Read by the opener's callback when it builds the entries, so changing it later affects the
    // next menu that opens, not one already on screen.
    bool allDisabled = false;
    auto *opener = new VeskRowMenuButton(
        [&] {
            if (allDisabled) return QList<VeskMenuEntity *>{item("Copy", false), item("Delete", false)};
            return QList<VeskMenuEntity *>{item("Copy", true), item("Rename", false), new VeskMenuItemDivider,
                                           item("Delete", true)};
        },
        true);
    (new QVBoxLayout(window.get()))->addWidget(opener, 0, Qt::AlignTop | Qt::AlignLeft);
    // The row menu button is a wrapper; the focus sits on the icon button inside it, so that is
    // the widget to focus and to compare with later.
    QWidget *button = opener->findChild<VeskIconBoxButton *>();
    focusOn(button, Qt::TabFocusReason);

    pressKey(Qt::Key_Space);
    VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    // Captures `layer` by reference and so follows it when it is assigned again. The cast relies
    // on the lit entry being a VeskMenuItem, never a divider, and the result is null when nothing
    // is lit.
    auto lit = [&] { return static_cast<VeskMenuItem *>(layer->activeItem()); };
    ASSERT_TRUE(lit());
    EXPECT_EQ(lit()->accessibleText(), "Copy");
    // The entries are Copy, Rename (disabled), a divider and Delete, so one Down from Copy must
    // land on Delete. The next Down wraps to Copy, and Up from there wraps back to Delete.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(lit()->accessibleText(), "Delete") << "past the disabled entry and the divider";
    pressKey(Qt::Key_Down);
    EXPECT_EQ(lit()->accessibleText(), "Copy") << "round the end";
    pressKey(Qt::Key_Up);
    EXPECT_EQ(lit()->accessibleText(), "Delete");
    pressKey(Qt::Key_Tab);
    EXPECT_TRUE(VeskMenuLayer::openIn(window.get())) << "Tab does not leave an open menu";
    // Delete was lit before Tab was pressed, so choosing it here also shows that Tab did not move
    // the selection.
    pressKey(Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(chosen, QStringList{"Delete"});
    EXPECT_EQ(QApplication::focusWidget(), button);

    // The second menu has no entry that can be lit. The keys below must neither add to `chosen`,
    // which still holds the earlier "Delete", nor shut the menu; Escape alone closes it.
    allDisabled = true;
    pressKey(Qt::Key_Return);
    layer = VeskMenuLayer::openIn(window.get());
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->activeItem());
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space}) pressKey(k);
    EXPECT_TRUE(chosen == QStringList{"Delete"});
    EXPECT_TRUE(VeskMenuLayer::openIn(window.get()));
    pressKey(Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(VeskMenuLayer::openIn(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), button);
}

// Two kinds of owner are compared. The tab bar moves its own selection and tells the callback
// about it, while the segments just report a wish and keep their index until the owner sets a new
// one.
TEST(KitKeyboardTest, TabBarsAndSegmentsMoveWithTheArrows) {
    auto window = keyboardWindow(500, 300);
    QList<int> changes;
    QList<TabItem> tabs{{QStringLiteral("One"), new QWidget},
                        {QStringLiteral("Two"), new QWidget},
                        {QStringLiteral("Three"), new QWidget}};
    auto *bar = new InlineTabBar(tabs, [&](int i) { changes.append(i); });
    QList<int> segmentsReported;
    auto *segments = new VeskSegments({QStringLiteral("Light"), QStringLiteral("Dark")}, 0,
                                      [&](int i) { segmentsReported.append(i); });
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(bar);
    l->addWidget(segments);
    // The strip around the tabs takes the focus, not the single tabs, so the whole bar is one stop
    // and the arrows move within it.
    focusOn(bar->strip(), Qt::TabFocusReason);
    for (VeskTabItem *b : bar->tabButtons()) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << "one Tab stop for the bar";
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Left);
    // From tab 0 the first two Rights give 1 and 2, the third does nothing at the last tab, and
    // Left gives 1. Unlike the menus, a tab bar does not wrap, and a key without effect must not
    // call back.
    EXPECT_EQ(changes, (QList<int>{1, 2, 1}));
    EXPECT_EQ(bar->selectedIndex(), 1);

    focusOn(segments, Qt::TabFocusReason);
    // Left at the first segment must report nothing. Right then reports 1, and since this callback
    // does not select it, index 0 would stay current.
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(segmentsReported, QList<int>{1}) << "controlled: it reports, the owner selects";
}

// Home and End reach the first and the last tab of a tab bar and of a switch
// of sections, and a screen reader hears the current tab as the focused one,
// as on a stock tab bar, not the strip around it.
TEST(KitKeyboardTest, HomeAndEndReachTheEndsOfATabListWhoseCurrentTabIsTheFocusedOne) {
    auto window = keyboardWindow(500, 300);
    QList<TabItem> tabs{{QStringLiteral("One"), new QWidget},
                        {QStringLiteral("Two"), new QWidget},
                        {QStringLiteral("Three"), new QWidget}};
    // No callback is given, so the changes of index checked below come from the bar itself.
    auto *bar = new InlineTabBar(tabs, {});
    // Set to null first so that the callback can refer to the object being built. This owner
    // applies each reported index, without which End and Home would report but never move the
    // selection.
    VeskSegments *segments = nullptr;
    segments = new VeskSegments({QStringLiteral("Overview"), QStringLiteral("Paths"), QStringLiteral("Chain")}, 0,
                                [&](int i) { segments->setSelectedIndex(i); });
    segments->setKind(VeskSegments::Kind::sections);
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(bar);
    l->addWidget(segments);

    // Kept for the rest of the test, so the interface has to answer from the bar's present state
    // instead of what held when it was fetched.
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(bar->strip());
    EXPECT_EQ(strip->focusChild(), nullptr) << "no tab is focused while the bar is not";
    focusOn(bar->strip(), Qt::TabFocusReason);
    pressKey(Qt::Key_End);
    EXPECT_EQ(bar->selectedIndex(), 2);
    ASSERT_TRUE(strip->focusChild());
    // The focused child must be the accessible object of the third tab button, although the
    // keyboard focus as Qt sees it is on the strip. The first tab is checked as well, so that a
    // bar marking its tabs as focused without regard to the selection fails.
    EXPECT_EQ(strip->focusChild()->object(), bar->tabButtons()[2]);
    EXPECT_TRUE(strip->focusChild()->state().focused);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(bar->tabButtons()[0])->state().focused);
    pressKey(Qt::Key_Home);
    EXPECT_EQ(bar->selectedIndex(), 0);
    EXPECT_EQ(strip->focusChild()->object(), bar->tabButtons()[0]);

    // Segments are painted parts reached through child interfaces here, so they are identified by
    // name and role instead of by widget.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(segments);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(1)->role(), QAccessible::PageTab);
    focusOn(segments, Qt::TabFocusReason);
    pressKey(Qt::Key_End);
    EXPECT_EQ(segments->selectedIndex(), 2);
    ASSERT_TRUE(list->focusChild());
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name), "Chain");
    EXPECT_TRUE(list->focusChild()->state().focused);
    EXPECT_TRUE(list->focusChild()->state().selected);
    pressKey(Qt::Key_Home);
    EXPECT_EQ(segments->selectedIndex(), 0);
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name), "Overview");

    // A switch that chooses a value stays a group of radio buttons.
    segments->setKind(VeskSegments::Kind::choice);
    // `list` was fetched before the kind changed and is used again on purpose: the roles have to
    // follow the kind at once, without a new interface. Home left index 0 current with the focus
    // on the control, so that child must now count as checked.
    EXPECT_EQ(list->role(), QAccessible::Grouping);
    EXPECT_EQ(list->child(0)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(list->focusChild()->state().checked);
}

TEST(KitKeyboardTest, ACollapsibleOpensAndShutsFromTheKeyboard) {
    auto window = keyboardWindow(300, 300);
    auto *c = new VeskCollapsible(VeskText::primary13(QStringLiteral("Advanced")), VeskText::primary13("Body"));
    (new QVBoxLayout(window.get()))->addWidget(c, 0, Qt::AlignTop);
    focusOn(c, Qt::TabFocusReason);
    // Both keys act as a toggle on the header: Return opens it and Space shuts it. The second
    // press goes wherever the focus is, so it also needs the focus to have stayed on the header.
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(c->isOpen());
    pressKey(Qt::Key_Space);
    EXPECT_FALSE(c->isOpen());
}

// A dialog with a field that takes the focus first, a check box and its action.
struct DialogKeys : ::testing::Test {
    std::unique_ptr<QWidget> window = keyboardWindow(800, 600);
    // Has the focus before a dialog opens, which gives the tests a known place for it to return
    // to.
    QWidget *opener = nullptr;
    int actions = 0;
    // Holds the dialog's coroutine after open() has returned. Being declared after `window`, it is
    // destroyed before it.
    std::optional<QCoro::Task<QVariant>> running;

    void SetUp() override {
        opener = new VeskButton(QStringLiteral("Open"), VeskButton::sync([] {}));
        (new QVBoxLayout(window.get()))->addWidget(opener);
        focusOn(opener, Qt::TabFocusReason);
    }
    // Opens the dialog and returns its route, or null when none opened, which the tests catch with
    // ASSERT_TRUE. Only the dismissible kind is given the action, so the "Place bid" button
    // belongs to that one alone.
    VeskDialogRoute *open(bool dismissible) {
        VeskDialogAction action;
        action.label = QStringLiteral("Place bid");
        action.onPressed = VeskButton::sync([this] { ++actions; });
        // Note comes first and Amount has the autofocus, so a dialog that simply focused its first
        // field would be caught.
        auto content = [] {
            auto *w = new QWidget;
            auto *l = new QVBoxLayout(w);
            VeskTextFieldOptions note;
            note.label = QStringLiteral("Note");
            l->addWidget(new VeskTextField(note));
            VeskTextFieldOptions amount;
            amount.label = QStringLiteral("Amount");
            amount.autofocus = true;
            auto *field = new VeskTextField(amount);
            // Lets a test find this field among the two of the same type.
            field->setObjectName(QStringLiteral("amount"));
            l->addWidget(field);
            l->addWidget(new VeskCheckbox(
                false, [](bool) {}, QStringLiteral("Final")));
            return w;
        };
        if (dismissible)
            running.emplace(VeskDialogs::widgetDialog(window.get(), QStringLiteral("Bid"), content, action));
        else running.emplace(VeskDialogs::showThemedDialog(window.get(), QStringLiteral("Bid"), content, false));
        // Lets the dialog appear and settle its focus before the route is looked up.
        QCoreApplication::processEvents();
        const auto open = VeskDialogRoute::openIn(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }
};

TEST_F(DialogKeys, FocusStartsOnTheAutofocusFieldAndTabGoesRoundTheDialog) {
    VeskDialogRoute *route = open(true);
    ASSERT_TRUE(route);
    auto *amount = route->findChild<VeskTextField *>(QStringLiteral("amount"));
    // The focus belongs to the line editor inside the field, so a comparison with the
    // VeskTextField itself would fail.
    EXPECT_EQ(QApplication::focusWidget(), amount->editor());
    const QList<QWidget *> chain = route->tabChain();
    ASSERT_GE(chain.size(), 4) << "close, two fields, the check box, the action";
    QWidget *first = chain.first();
    QWidget *last = chain.last();
    EXPECT_EQ(qobject_cast<VeskButton *>(last)->label(), "Place bid");
    focusOn(last, Qt::TabFocusReason);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first) << "from the last control back to the first";
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    // Twice the length of the chain crosses the wrap from last to first more than once; a chain of
    // five gets ten Tabs. Each stop is checked, since a leak to the page could be hidden by a
    // later Tab that comes back.
    for (int i = 0; i < chain.size() * 2; ++i) {
        pressKey(Qt::Key_Tab);
        EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget())) << "never to the page below";
    }
}

TEST_F(DialogKeys, EnterPressesTheDefaultButtonAndEscapeClosesADismissibleDialog) {
    VeskDialogRoute *route = open(true);
    ASSERT_TRUE(route);
    // The keys go to whatever has the focus, here the Amount editor, so the Return that follows is
    // pressed inside a field and not on a button.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(actions, 1) << "Enter in a field presses the dialog's action";
    pressKey(Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus comes back to where it was";
}

TEST_F(DialogKeys, EscapeDoesNothingOnADialogThatMayNotBeDismissed) {
    VeskDialogRoute *route = open(false);
    ASSERT_TRUE(route);
    pressKey(Qt::Key_Escape);
    flushDeletes();
    // The count is checked before `route` is used again, because the pointer would be stale had
    // Escape closed the dialog.
    ASSERT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1);
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()));
    // Closed by hand, as Escape cannot do it, so that no dialog is left open when the fixture is
    // torn down.
    route->close();
    flushDeletes();
}

// A toast, a snack bar, a tooltip and a menu are all brought up over a half-typed field. The text
// typed afterwards has to continue the old, "bc1q" and then "xyz", which shows that neither the
// focus nor the cursor was lost.
TEST(KitKeyboardTest, ToastsTooltipsSnackbarsAndMenusLeaveATypedFieldItsFocus) {
    auto window = keyboardWindow(800, 600);
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Address");
    auto *field = new VeskTextField(o);
    auto *tipped = new VeskIconBoxButton(
        VeskSvgAsset::x, [] {}, QStringLiteral("Close"));
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(field);
    l->addWidget(tipped);
    focusOn(field->editor(), Qt::TabFocusReason);
    QTest::keyClicks(field->editor(), "bc1q");

    showVeskToast(window.get(), QStringLiteral("Copied to clipboard"));
    showSnackBar(window.get(), QStringLiteral("Could not copy"));
    // Stands in for the mouse entering the button, so the tooltip can be tested without moving a
    // pointer.
    tipped->tooltip()->hoverEnter();
    // It shows after its delay; a loaded machine can run that timer late.
    EXPECT_TRUE(pollUntil([&] { return tipped->tooltip()->isShown(); }, 10000));
    bool chosen = false;
    // The task is kept in a local so that it lives until the end of the test, beyond the time the
    // menu is open.
    auto running =
        showVeskMenu(window.get(), new VeskMenu({VeskMenuItem::text(QStringLiteral("Paste"), [&] { chosen = true; })}),
                     window->mapToGlobal(QPoint(20, 80)));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    // Sent to the focused widget, not to the field by name, so a popup that had taken the focus
    // would swallow the text and the next check would fail.
    QTest::keyClicks(QApplication::focusWidget(), "xyz");
    EXPECT_EQ(field->text(), "bc1qxyz");

    // The menu reads its keys from the field meanwhile.
    pressKey(Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(VeskMenuLayer::openIn(window.get()));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
}

// Text below a page's last control is read with PageDown, as in a browser:
// from a control that does not use the key the page scrolls by a page, and
// the focus, left where it was, does not pull the page back; PageUp returns.
TEST(KitKeyboardTest, PageDownAndPageUpScrollThePageFromAControlThatDoesNotUseThem) {
    auto window = keyboardWindow(400, 300);
    auto *page = new VeskScrollArea(window.get());
    page->resize(400, 300);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    auto *button = new VeskButton(QStringLiteral("Refresh"), VeskButton::sync([] {}));
    col->addWidget(button);
    auto *text = new QLabel(QStringLiteral("No favorites yet"));
    // Far taller than the 300 px window, so there is more than one page to scroll through.
    text->setMinimumHeight(1000);
    col->addWidget(text);
    page->setContent(content);
    page->show();
    focusOn(button);
    QScrollBar *bar = page->verticalScrollBar();
    // Guards the numbers below: with a range of one page or less, a second PageDown would have
    // nowhere left to go.
    ASSERT_GT(bar->maximum(), bar->pageStep());
    // `at` is the place expected after the key, counted in pages from the top. With a page step of
    // 300 the bar must stand at 300, 600, 300 and then 0, with the maximum as a cap.
    for (const auto &[key, at] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageDown, 2},
                                  std::pair{Qt::Key_PageUp, 1}, std::pair{Qt::Key_PageUp, 0}}) {
        pressKey(key);
        // A scroll back to the focused button could be queued and come after the key. Running the
        // queue first makes such a jump visible in the value checked next.
        runQueuedEvents();
        EXPECT_EQ(bar->value(), std::min(bar->maximum(), at * bar->pageStep())) << "after key " << key;
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
}

TEST(KitKeyboardTest, TheFocusRingFollowsTheKeyboardAndHidesAfterAClick) {
    // Fixes the theme, so the colour of the ring can be compared with a known value. It is made
    // before the window and so outlasts it.
    KitTestLook look(VeskThemeStyle::yssel, false);
    auto window = keyboardWindow(400, 300);
    auto *first = new VeskButton(QStringLiteral("First"), VeskButton::sync([] {}));
    auto *second = new VeskCheckbox(false, [](bool) {});
    VeskTextFieldOptions o;
    auto *field = new VeskTextField(o);
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(first);
    l->addWidget(second);
    l->addWidget(field);
    // The focus reason matters: focus gained by the mouse must not show a ring, while the Tab
    // further down must.
    focusOn(first, Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(VeskFocusRing::current()) << "no ring before the keyboard is used";

    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), second);
    VeskFocusRing *ring = VeskFocusRing::current();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->target(), second);
    // 1 px outside the 16 px box, the 2 px line centred on 2 px out.
    const QPoint box = second->mapTo(window.get(), QPoint(0, (second->height() - 16) / 2));
    // The ring's rectangle runs along the middle of its line. With the box at (12, 50), it starts
    // at (10, 48) and is 16 + 2 + 2 = 20 px on each side.
    EXPECT_EQ(ring->ringRect(), QRectF(box.x() - 2, box.y() - 2, 20, 20));
    const QImage shot = window->grab().toImage();
    // Samples the middle of the top edge, 8 px along the 16 px box and 2 px above it, where the
    // line runs and the corners have no effect. The offset is in widget units, so it matches the
    // image's pixels at a device pixel ratio of 1.
    EXPECT_EQ(shot.pixelColor(box + QPoint(8, -2)).rgb(), veskArgb(0xFFE8A84A).rgb()) << "in the look's primary";

    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field->editor());
    EXPECT_TRUE(field->box()->isFocused());
    // A field shows its focus as clearly as a button: the same ring, round its box.
    ring = VeskFocusRing::current();
    ASSERT_TRUE(ring) << "a text field gets the ring as well";
    // The focus is in the editor but the ring goes round the box, so the target differs from the
    // focused widget, unlike for the check box.
    EXPECT_EQ(ring->target(), field->box());
    const QPoint fieldBox = field->box()->mapTo(window.get(), QPoint(0, 0));
    EXPECT_EQ(ring->ringRect(),
              QRectF(fieldBox.x() - 2, fieldBox.y() - 2, field->box()->width() + 4, field->box()->height() + 4));

    // Goes back to the check box so that a ring is showing again; without one, the check after the
    // click would prove nothing.
    pressKey(Qt::Key_Backtab);
    ASSERT_TRUE(VeskFocusRing::current());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(VeskFocusRing::current()) << "a click hides the ring";
}

TEST(KitKeyboardTest, AControlDeletedUnderItsRingTakesTheRingAlong) {
    KitTestLook look(VeskThemeStyle::yssel, false);
    auto window = keyboardWindow(400, 300);
    auto *first = new VeskButton(QStringLiteral("First"), VeskButton::sync([] {}));
    auto *second = new VeskCheckbox(false, [](bool) {});
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(first);
    l->addWidget(second);
    // Puts the focus on the first button, so that the Tab after it lands on the check box and
    // raises the ring there.
    focusOn(first, Qt::MouseFocusReason);
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(VeskFocusRing::current());
    ASSERT_EQ(VeskFocusRing::current()->target(), second);
    // A QPointer turns null when the ring is deleted, which lets the test tell a ring that has
    // lost its target from one that is gone.
    QPointer<VeskFocusRing> pinned = VeskFocusRing::pin(first);

    // Deleting the focused control hands the focus on from inside its
    // destructor, while the ring still points at it.
    delete second;
    // Whether a ring is left at this point is open. If there is one, it must have moved to the
    // button that remains and not still name the deleted check box.
    if (VeskFocusRing *ring = VeskFocusRing::current()) {
        EXPECT_EQ(ring->target(), first);
    }
    delete first;
    ASSERT_TRUE(pinned);
    // Directly after the delete the pinned ring still exists but must have let go of its target,
    // so nothing can reach the dead button through it.
    EXPECT_EQ(pinned->target(), nullptr);
    // Runs the deletions that were put off with deleteLater, which would otherwise wait for the
    // event loop. The ring itself is expected to go here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pinned) << "a pinned ring goes with its control";
    // Paints the window once more with both controls gone, so a ring still drawing round one of
    // them would come to light.
    EXPECT_FALSE(window->grab().isNull());
}
} // namespace
