// What a screen reader's client is told of a label's name as the label is
// shown, hidden, renamed and renamed alike: a change once, as it shows, and
// the client never keeps a name the label no longer has.
#include "tests/support/program/AccessibilityListener.h"
#include "ui/widgets/core/VeskAccessible.h"

#include <QAccessibleEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(VeskAccessibleGateTest, ANameIsToldOnceAndOnlyOfALabelThatShows) {
    AccessibilityListener listener;
    VeskAccessible::install();
    QLabel label(QStringLiteral("Balance"));
    label.show();
    label.setAccessibleName(QStringLiteral("Balance"));
    struct Step {
        const char *what;
        std::function<void()> act;
        int toldNames; // NameChanged events heard of the label
    };
    const Step steps[] = {
        {"renamed while shown", [&] { label.setAccessibleName(QStringLiteral("Pending")); }, 1},
        {"set again as it was", [&] { label.setAccessibleName(QStringLiteral("Pending")); }, 0},
        {"told again by hand, unchanged",
         [&] {
             QAccessibleEvent again(&label, QAccessible::NameChanged);
             QAccessible::updateAccessibility(&again);
         },
         0},
        {"renamed while hidden", [&] { label.hide(), label.setAccessibleName(QStringLiteral("Available")); }, 0},
        {"shown again", [&] { label.show(); }, 1},
        {"hidden, renamed and named back",
         [&] {
             label.hide();
             label.setAccessibleName(QStringLiteral("Locked"));
             label.setAccessibleName(QStringLiteral("Available"));
             label.show();
         },
         0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        listener.clearEvents();
        listener.clearFaults();
        s.act();
        EXPECT_EQ(listener.count(QAccessible::NameChanged, &label), s.toldNames);
        EXPECT_EQ(listener.faults().toStdString(), "");
    }
}

// A list's current row moved by the program (a page filling it, a search
// it follows) while the focus is elsewhere: a screen reader is not told the
// row is focused, as it is while the list holds the focus.
TEST(VeskAccessibleGateTest, AListsRowIsToldFocusedOnlyWhileTheListHoldsTheFocus) {
    AccessibilityListener listener;
    VeskAccessible::install();
    QWidget window;
    auto *field = new QLineEdit;
    auto *list = new QListView;
    QStringListModel rows({QStringLiteral("bitcoind.log"), QStringLiteral("enforcer.log"), QStringLiteral("node.log")});
    list->setModel(&rows);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(field);
    column->addWidget(list);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Step {
        const char *what;
        std::function<void()> act;
        int toldRows; // focus events heard of the list's rows
    };
    const Step steps[] = {
        {"the focus on the field", [&] { field->setFocus(Qt::TabFocusReason); }, 0},
        {"a row made current meanwhile", [&] { list->setCurrentIndex(rows.index(1)); }, 0},
        {"another", [&] { list->setCurrentIndex(rows.index(2)); }, 0},
        {"a row made current in the focused list",
         [&] {
             list->setFocus(Qt::TabFocusReason);
             listener.clearEvents();
             list->setCurrentIndex(rows.index(0));
         },
         1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        listener.clearEvents();
        s.act();
        int told = 0;
        for (const AccessibilityListener::Heard &h : listener.focusEvents()) told += h.role == QAccessible::ListItem;
        EXPECT_EQ(told, s.toldRows);
    }
}

} // namespace
