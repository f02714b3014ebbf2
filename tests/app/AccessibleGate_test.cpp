// What a screen reader's client is told of a label's name as the label is
// shown, hidden, renamed and renamed alike: a change once, as it shows, and
// the client never keeps a name the label no longer has.
#include "tests/support/program/AccessibilityListener.h"
#include "ui/widgets/core/VeskAccessible.h"

#include <QAccessibleEvent>
#include <QLabel>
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

} // namespace
