// What a screen reader hears of each kit component: the role, the name and the
// state its accessible interface reports (Orca reads these over AT-SPI).
#include "core/models/BitcoinUnit.h"
#include "core/utils/Async.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/loaders/LoadingIndicator.h"
#include "ui/widgets/loaders/ProgressBar.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {
using State = QAccessible::State;

// A fixed model of two rows and two columns for the table tests. The heights count down from
// 812312, so row 0 shows 812312 and row 1 shows 812311, and a row's id is the same text as its
// height.
class TwoRows : public VeskTableModel {
public:
    // The third field tells the columns apart: Height has it true and offers a sort action, Hash
    // has it false and must offer none. The table test checks both sides.
    QList<VeskTableHeaderCell> headers() const override {
        return {{QStringLiteral("Height"), Qt::AlignLeft, true, false},
                {QStringLiteral("Hash"), Qt::AlignLeft, false, false}};
    }
    // Zero under a valid parent keeps the model flat, as Qt expects of a table: a row must not
    // claim rows of its own.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    // The cells come in the order of headers(), height first. The flag is ignored, so both of its
    // values give the same cells.
    QList<VeskTableCell> cells(int row, bool) const override {
        VeskTableCell height;
        height.value = QString::number(812312 - row);
        VeskTableCell hash;
        hash.value = row == 0 ? QStringLiteral("00000000a3f1") : QStringLiteral("000000004be2");
        return {height, hash};
    }
    // The same sum as the height cell, so a test can name a row by the height it shows: "812311"
    // is row 1.
    QString rowId(int row) const override { return QString::number(812312 - row); }
};

// One line of the table below: how to build a component and what its accessible interface must
// then report. The last two fields have defaults, so a case that has nothing to say about state or
// value leaves them out.
struct Expectation {
    const char *what;
    // A factory rather than a widget, so that the widget is built inside the loop, once its window
    // exists. It may return a part of a larger component; the loop finds the whole.
    std::function<QWidget *()> make;
    QAccessible::Role role;
    QString name;
    // Accepts whatever is reported. As the value comes after it, a case that checks a value but no
    // state, as the progress bar does, has to write this lambda out.
    std::function<bool(const State &)> state = [](const State &) { return true; };
    // Null means that the value is not checked. An empty but non-null string would be compared, so
    // the two are not interchangeable here.
    QString value = QString();
};

TEST(KitAccessibilityTest, EveryComponentReportsItsRoleNameAndState) {
    // Makes a factory for a "Send" button. The options are captured by copy, so each case keeps
    // its own set and the button is built when the loop asks for it.
    auto button = [](VeskButtonOptions o) {
        return [o] { return new VeskButton(QStringLiteral("Send"), VeskButton::sync([] {}), o); };
    };
    VeskButtonOptions disabled;
    disabled.disabled = true;
    VeskButtonOptions busy;
    busy.loading = true;
    VeskButtonOptions link;
    link.variant = ButtonVariant::link;
    // To cover another component, add a line here. The first field is printed with a failed check
    // and is what tells one case from another in the output.
    const Expectation cases[] = {
        {"button", button({}), QAccessible::Button, "Send", [](const State &s) { return s.focusable && !s.disabled; }},
        {"disabled button", button(disabled), QAccessible::Button, "Send",
         [](const State &s) { return s.disabled && !s.focusable; }},
        {"busy button", button(busy), QAccessible::Button, "Send", [](const State &s) { return s.busy; }},
        {"link button", button(link), QAccessible::Link, "Send"},
        {"dialog's action: the default button",
         []() -> QWidget * {
             // Nothing here asks for a default button: the action has a label and a handler, and
             // the state has to come from VeskDialogActionButton itself.
             VeskDialogAction a;
             a.label = QStringLiteral("Place bid");
             a.onPressed = VeskButton::sync([] {});
             return new VeskDialogActionButton(a);
         },
         QAccessible::Button, "Place bid", [](const State &s) { return s.defaultButton; }},
        {"copy button, icon only", [] { return new CopyButton(QStringLiteral("bc1q")); }, QAccessible::Button, "Copy"},
        {"icon box button: its tooltip",
         [] {
             return new VeskIconBoxButton(
                 VeskSvgAsset::x, [] {}, QStringLiteral("Close"));
         },
         QAccessible::Button, "Close", [](const State &s) { return s.focusable; }},
        {"tappable: its texts", [] { return new VeskTappable(VeskText::primary13(QStringLiteral("Details")), [] {}); },
         QAccessible::Button, "Details"},
        {"reset button: its tooltip", [] { return (new ResetButton([] {}))->findChild<VeskTappable *>(); },
         QAccessible::Button, "Reset / Troubleshoot"},
        {"check box",
         [] {
             return new VeskCheckbox(
                 true, [](bool) {}, QStringLiteral("Delete wallet files"));
         },
         QAccessible::CheckBox, "Delete wallet files", [](const State &s) { return s.checkable && s.checked; }},
        {"switch, named by the page",
         [] {
             // This constructor call passes no label, so without setAccessibleName the switch
             // would have no text here to be named by. The check box and the toggle get theirs as
             // an argument.
             auto *s = new VeskSwitch(false, [](bool) {});
             s->setAccessibleName(QStringLiteral("Mine blocks"));
             return s;
         },
         QAccessible::CheckBox, "Mine blocks", [](const State &s) { return s.checkable && !s.checked; }},
        {"toggle",
         [] {
             return new VeskToggle(
                 true, [](bool) {}, QStringLiteral("Raw"));
         },
         QAccessible::CheckBox, "Raw", [](const State &s) { return s.checked; }},
        {"slider",
         [] {
             // Position 4 on a scale of 0 to 7 reads as "4". No name is given, and the expected
             // null string equals an empty name, since QString compares the two as equal.
             return new VeskSlider(
                 4, [](qreal) {}, 0, 7, 7);
         },
         QAccessible::Slider, QString(), [](const State &s) { return s.focusable; }, "4"},
        {"dropdown: hint as name, the choice as value",
         [] {
             // The value is the label of the chosen item, not the enum: BitcoinUnit::sats is
             // looked up in this list and read as "Sats".
             QList<VeskDropdownItem<BitcoinUnit>> items{{QStringLiteral("BTC"), BitcoinUnit::btc},
                                                        {QStringLiteral("Sats"), BitcoinUnit::sats}};
             return new VeskDropdownButton<BitcoinUnit>(
                 items, BitcoinUnit::sats, [](BitcoinUnit) {}, QStringLiteral("Unit"));
         },
         QAccessible::ComboBox, "Unit", [](const State &s) { return s.hasPopup && s.collapsed && !s.expanded; },
         "Sats"},
        {"menu", [] { return new VeskMenu({VeskMenuItem::text(QStringLiteral("Copy value"), [] {})}); },
         QAccessible::PopupMenu, QString()},
        {"menu entry", [] { return VeskMenuItem::text(QStringLiteral("Copy value"), [] {}); }, QAccessible::MenuItem,
         "Copy value", [](const State &s) { return !s.disabled; }},
        {"disabled menu entry", [] { return VeskMenuItem::text(QStringLiteral("Delete"), {}); }, QAccessible::MenuItem,
         "Delete", [](const State &s) { return s.disabled; }},
        {"menu divider", [] { return new VeskMenuItemDivider; }, QAccessible::Separator, QString()},
        {"tab bar strip",
         [] {
             // The strip is what is queried, not the tab bar that was built, because the strip
             // carries the tab list role and the focus.
             return (new InlineTabBar({{QStringLiteral("One"), new QWidget}, {QStringLiteral("Two"), new QWidget}}))
                 ->strip();
         },
         QAccessible::PageTabList, "Tabs", [](const State &s) { return s.focusable; }},
        {"selected tab",
         [] {
             return new VeskTabItem(
                 QStringLiteral("Overview"), [] {}, std::nullopt, true);
         },
         QAccessible::PageTab, "Overview", [](const State &s) { return s.selectable && s.selected; }},
        {"segments: a stop of its own, so never without a name",
         [] {
             // No name is passed in, so "Sections" has to be the component's own fallback.
             return new VeskSegments({QStringLiteral("Light"), QStringLiteral("Dark")}, 1, [](int) {});
         },
         QAccessible::Grouping, "Sections"},
        {"selected segment",
         [] {
             // Index 1 is both the chosen segment and the one returned, hence "Dark" and checked.
             // It must not be focusable, because the group is the Tab stop.
             auto *s = new VeskSegments({QStringLiteral("Light"), QStringLiteral("Dark")}, 1, [](int) {});
             return s->segments()[1];
         },
         QAccessible::RadioButton, "Dark", [](const State &s) { return s.checked && s.focusable == false; }},
        {"progress bar", [] { return new ProgressBar(50, 100); }, QAccessible::ProgressBar, QString(),
         [](const State &) { return true; }, "50.00%"},
        {"spinner", [] { return new LoadingIndicator; }, QAccessible::ProgressBar, "Loading",
         [](const State &s) { return s.busy; }},
        {"loading placeholder",
         [] { return new VeskSkeletonizer(VeskText::primary13("Balance"), QStringLiteral("Loading balance"), true); },
         QAccessible::Grouping, "Loading balance", [](const State &s) { return s.busy; }},
        {"text", [] { return VeskText::primary13(QStringLiteral("Asset explorer")); }, QAccessible::StaticText,
         "Asset explorer"},
        {"card: its title",
         [] {
             // The body is an empty widget, so the title is the one text the name can come from.
             VeskCardOptions o;
             o.title = QStringLiteral("Balance");
             return new VeskCard(new QWidget, o);
         },
         QAccessible::Grouping, "Balance"},
        {"toast",
         [] {
             return new VeskToastCard(QStringLiteral("Copied to clipboard"), VeskToastVariant::defaultVariant, [] {});
         },
         QAccessible::Notification, "Copied to clipboard"},
        {"status pill", [] { return new VeskStatusPill(QStringLiteral("Confirmed"), VeskStatusTone::success); },
         QAccessible::StaticText, "Confirmed"},
        {"progress step",
         [] {
             // The name is put together from three parts: the title, the state as a word and the
             // duration, here "Stop Bitcoin Core", "done" and "250ms".
             return new ProgressStepTile(QStringLiteral("Stop Bitcoin Core"), true, false,
                                         std::chrono::milliseconds(250), false);
         },
         QAccessible::ListItem, "Stop Bitcoin Core, done, 250ms"},
        {"collapsible",
         [] { return new VeskCollapsible(VeskText::primary13("Advanced"), VeskText::primary13("Body")); },
         QAccessible::Button, "Advanced", [](const State &s) { return s.expandable && s.collapsed; }},
        {"settings row with an action",
         [] {
             // The tap handler is what this case is about: with it the row must be announced as a
             // button and take the focus.
             VeskSettingsRowOptions o;
             o.onTap = [] {};
             return new VeskSettingsRow(QStringLiteral("Reset wallet"), o);
         },
         QAccessible::Button, "Reset wallet", [](const State &s) { return s.focusable; }},
    };
    // Each case gets a fresh window, which owns the widget once it is in the layout and deletes it
    // at the end of the round, so no focus or state carries over to the next case.
    for (const Expectation &c : cases) {
        auto window = keyboardWindow(600, 300);
        QWidget *w = c.make();
        // A factory may return a child, such as the tappable inside a reset button. Adding that
        // child to the layout would tear it out of its parent, so the topmost ancestor is added
        // while w stays the widget under test.
        QWidget *top = w;
        while (top->parentWidget()) top = top->parentWidget();
        (new QVBoxLayout(window.get()))->addWidget(top);
        // Runs the events that building and adding the widget have posted, so that the interface
        // is read after they have taken effect.
        QCoreApplication::processEvents();
        // Qt's accessibility cache owns the interface; it must not be deleted here.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        // An assertion, as the next lines dereference the pointer. It ends the whole test, while
        // the expectations below let the remaining cases run.
        ASSERT_TRUE(iface) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Name), c.name) << c.what;
        EXPECT_TRUE(c.state(iface->state())) << c.what;
        // Checked for the cases that give a value: the slider "4", the dropdown "Sats" and the
        // progress bar "50.00%", which is 50 of 100.
        if (!c.value.isNull()) {
            EXPECT_EQ(iface->text(QAccessible::Value), c.value) << c.what;
        }
    }
}

// Changes controls after they were built and reads their interfaces again. Where an interface is
// fetched once and kept, a value stored at creation would fail the later checks.
TEST(KitAccessibilityTest, StatesAndValuesFollowTheControls) {
    auto window = keyboardWindow(600, 300);
    auto *check = new VeskCheckbox(
        false, [](bool) {}, QStringLiteral("Keep"));
    auto *slider = new VeskSlider(
        2, [](qreal) {}, 0, 7, 7);
    auto *field = new VeskTextField([] {
        VeskTextFieldOptions o;
        o.label = QStringLiteral("Amount");
        return o;
    }());
    auto *l = new QVBoxLayout(window.get());
    l->addWidget(check);
    l->addWidget(slider);
    l->addWidget(field);
    // Set from code, not by a click: the accessible state has to follow the control's value
    // whichever way it changed.
    check->setValue(true);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(check)->state().checked);
    QAccessibleInterface *s = QAccessible::queryAccessibleInterface(slider);
    ASSERT_TRUE(s->valueInterface());
    EXPECT_EQ(s->valueInterface()->currentValue().toDouble(), 2);
    EXPECT_EQ(s->valueInterface()->maximumValue().toDouble(), 7);
    // The range divided by the number of steps: (7 - 0) / 7 = 1.
    EXPECT_EQ(s->valueInterface()->minimumStepSize().toDouble(), 1);
    slider->setValue(5);
    // Read through the interface fetched before setValue, so the value must be looked up on each
    // call.
    EXPECT_EQ(s->valueInterface()->currentValue().toDouble(), 5);
    focusOn(check, Qt::TabFocusReason);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(check)->state().focused);

    // A field is named by its label, its error read with it.
    QAccessibleInterface *f = QAccessible::queryAccessibleInterface(field->editor());
    // The interface is that of the editor inside the field, yet the label and the error were given
    // to the field, which has to pass both on.
    EXPECT_EQ(f->role(), QAccessible::EditableText);
    EXPECT_EQ(f->text(QAccessible::Name), "Amount");
    field->setError(QStringLiteral("Not enough funds"));
    EXPECT_EQ(f->text(QAccessible::Description), "Not enough funds");

    // Actions a screen reader can run.
    int pressed = 0;
    auto *button = new VeskButton(QStringLiteral("Go"), VeskButton::sync([&pressed] { ++pressed; }));
    l->addWidget(button);
    QAccessibleInterface *b = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(b->actionInterface());
    // The count is checked straight after this with no events run in between, so the action must
    // call the handler before it returns.
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, 1);
}

// A read-only value named by its row's title (an amount, a version): the
// name stays the title, and the text shown reaches a screen reader as the
// description (AT-SPI offers a label no value), also after it changed. A
// text without a name of its own is its name, said once.
TEST(KitAccessibilityTest, AValueNamedByItsRowReadsItsTextAsTheDescription) {
    auto window = keyboardWindow(600, 300);
    auto *l = new QVBoxLayout(window.get());
    auto *amount = VeskText::secondary13(QStringLiteral("0.00000000"));
    auto *version = new VeskSelectableText(QStringLiteral("v1.2.0"));
    // QWidget has no setText, so each case carries a lambda that calls the one of its own type.
    // That lets both kinds of text go through the same checks.
    const struct {
        const char *what;
        QWidget *widget;
        std::function<void(const QString &)> setText;
    } cases[] = {
        {"kit text", amount, [amount](const QString &t) { amount->setText(t); }},
        {"selectable text", version, [version](const QString &t) { version->setText(t); }},
    };
    for (const auto &c : cases) {
        l->addWidget(c.widget);
        // Replaces the different starting texts, so both cases expect the same words and the name
        // is already read after a change.
        c.setText(QStringLiteral("shown"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(c.widget);
        EXPECT_EQ(iface->role(), QAccessible::StaticText) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Name), "shown") << c.what;
        EXPECT_EQ(iface->text(QAccessible::Description), "") << c.what;
        // From here the name no longer comes from the text, and the text must move to the
        // description on the interface already held.
        c.widget->setAccessibleName(QStringLiteral("Available"));
        EXPECT_EQ(iface->text(QAccessible::Name), "Available") << c.what;
        EXPECT_EQ(iface->text(QAccessible::Description), "shown") << c.what;
        c.setText(QStringLiteral("1.50000000"));
        EXPECT_EQ(iface->text(QAccessible::Description), "1.50000000") << c.what;
    }

    // A slider whose positions stand for sizes reads the size.
    qreal proposed = -1;
    auto *slider = new VeskSlider(
        2, [&proposed](qreal v) { proposed = v; }, 0, 7, 7);
    // One size for each of the eight positions 0 to 7: position 0 is 80, position 2 is 100,
    // position 4 is 125 and position 7 is 200. The list has to match the slider's range. The
    // function turns a size into the words that are read.
    slider->setStepValues({80, 90, 100, 110, 125, 150, 175, 200},
                          [](double v) { return QString::number(v) + QLatin1Char('%'); });
    l->addWidget(slider);
    QAccessibleInterface *s = QAccessible::queryAccessibleInterface(slider);
    ASSERT_TRUE(s->valueInterface());
    // The slider stands at position 2, and the interface reports the size found there, 100. The
    // limits are sizes as well, 80 and 200 instead of 0 and 7.
    EXPECT_EQ(s->valueInterface()->currentValue().toDouble(), 100);
    EXPECT_EQ(s->valueInterface()->minimumValue().toDouble(), 80);
    EXPECT_EQ(s->valueInterface()->maximumValue().toDouble(), 200);
    EXPECT_EQ(s->text(QAccessible::Value), "100%");
    // The way back: a screen reader sets a size, and the slider's callback receives the position,
    // 4 for 125. As proposed starts at -1, a callback that never ran would fail the check.
    s->valueInterface()->setCurrentValue(125);
    EXPECT_EQ(proposed, 4);
}

// As a stock table view: the headers, then the cells row by row, each cell
// with its value as its name and its column's header, selected with its row.
TEST(KitAccessibilityTest, ATableReportsItsHeadersAndCellsWithTheSelectionAndTheCurrentRow) {
    auto window = keyboardWindow(600, 300);
    TwoRows model;
    auto *table = new VeskTable(&model);
    // The id of row 1, since 812312 - 1 = 812311. Row 0 stays unselected, so the checks below can
    // tell the two rows apart.
    table->setSelectedRowId(QStringLiteral("812311"));
    // Collects the column of each sort request, so the comparison below shows a single request for
    // column 0, not just that some sort happened.
    QList<int> sorted;
    table->setOnSort([&](int c, bool) { sorted.append(c); });
    (new QVBoxLayout(window.get()))->addWidget(table);
    QCoreApplication::processEvents();
    QAccessibleInterface *t = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->role(), QAccessible::Table);
    EXPECT_EQ(t->text(QAccessible::Description), "2 rows");
    // The headers take children 0 and 1, then the cells follow row by row. A cell is child 2 + row
    // * 2 + column, so row 1, column 0 is child 4. The fixed indexes below rely on this count.
    ASSERT_EQ(t->childCount(), 6) << "two headers and two rows of two cells";
    QAccessibleInterface *height = t->child(0);
    EXPECT_EQ(height->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(height->text(QAccessible::Name), "Height");
    EXPECT_EQ(t->child(1)->actionInterface()->actionNames(), QStringList()) << "Hash does not sort";
    height->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(sorted, QList<int>{0});
    EXPECT_EQ(height->text(QAccessible::Description), "sorted ascending");

    // The same cells seen as a grid. Its rows and columns count from 0 and leave the headers out,
    // so the first data row is row 0 here but starts at child 2 above.
    QAccessibleTableInterface *grid = t->tableInterface();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->columnDescription(1), "Hash");
    QAccessibleInterface *firstHeight = t->child(2);
    QAccessibleInterface *firstHash = t->child(3);
    QAccessibleInterface *second = t->child(4);
    // Compares pointers: a cell reached through the grid and through the child list must be one
    // and the same interface object.
    EXPECT_EQ(grid->cellAt(0, 1), firstHash);
    EXPECT_EQ(firstHeight->role(), QAccessible::Cell);
    EXPECT_EQ(firstHeight->text(QAccessible::Name), "812312");
    EXPECT_EQ(firstHash->text(QAccessible::Name), "00000000a3f1");
    QAccessibleTableCellInterface *cell = firstHash->tableCellInterface();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rowIndex(), 0);
    EXPECT_EQ(cell->columnIndex(), 1);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells().first()->text(QAccessible::Name), "Hash");
    EXPECT_FALSE(firstHeight->state().selected);
    EXPECT_TRUE(second->state().selected);
    EXPECT_EQ(grid->selectedRows(), QList<int>{1});
    // The index must lead back to the child it was read from, and the cell's parent must be the
    // table, so that a screen reader can walk the tree both ways.
    EXPECT_EQ(t->indexOfChild(second), 4);
    EXPECT_EQ(second->parent(), t);

    focusOn(table, Qt::BacktabFocusReason);
    // On focus the current row is row 0 although row 1 is selected: current and selected are
    // separate states. The table speaks for the focus through the first cell of the current row.
    EXPECT_EQ(t->focusChild(), firstHeight);
    EXPECT_TRUE(firstHeight->state().focused);
    table->setCurrentRow(1);
    EXPECT_EQ(t->focusChild(), second);
    // Pressing a cell selects its whole row, so the selection moves from 812311 to 812312. The
    // pressed cell lies in row 0 while the current row is 1, so the row must come from the cell.
    firstHash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(table->selectedRowId(), QStringLiteral("812312"));
}

// A column that shows no header (the favourites' stars) is named for a screen reader.
TEST(KitAccessibilityTest, AHeaderWithoutTextIsNamedByItsSpokenName) {
    class Starred : public TwoRows {
    public:
        // The fifth field is the spoken name, used here because the first, the visible text, is
        // empty. The cells are still those of TwoRows.
        QList<VeskTableHeaderCell> headers() const override {
            return {{QString(), Qt::AlignLeft, false, false, QStringLiteral("Favorite")}, {QStringLiteral("Hash")}};
        }
    };
    Starred model;
    // Needs no window, as the header names come from the model. The model is declared first and so
    // outlives the table that points to it.
    VeskTable table(&model);
    QAccessibleInterface *t = QAccessible::queryAccessibleInterface(&table);
    // Checked on both paths a screen reader may take: the header as a child of the table and the
    // column's description in the grid.
    EXPECT_EQ(t->child(0)->text(QAccessible::Name), "Favorite");
    EXPECT_EQ(t->tableInterface()->columnDescription(0), "Favorite");
}

TEST(KitAccessibilityTest, ADialogIsAModalDialogNamedByItsTitle) {
    auto window = keyboardWindow(800, 600);
    // The call comes back while the dialog is still open and hands over a task, so the test can go
    // on and look at the dialog.
    auto running = VeskDialogs::widgetDialog(window.get(), QStringLiteral("Bid on asset"), [] { return new QWidget; });
    QCoreApplication::processEvents();
    // The task gives no access to the dialog's widget, so it is looked up through the window it
    // was opened in.
    const auto routes = VeskDialogRoute::openIn(window.get());
    ASSERT_EQ(routes.size(), 1);
    QAccessibleInterface *d = QAccessible::queryAccessibleInterface(routes[0]);
    EXPECT_EQ(d->role(), QAccessible::Dialog);
    EXPECT_EQ(d->text(QAccessible::Name), "Bid on asset");
    EXPECT_TRUE(d->state().modal);
    // Closes the dialog and carries out the pending deletions while the window still exists, so
    // nothing of it is left for the next test.
    routes[0]->close();
    flushDeletes();
}
} // namespace
