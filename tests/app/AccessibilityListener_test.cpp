// The tests' screen-reader client turns accessibility on for the platform the
// program runs on (offscreen in CTest, xcb under an X server), hears a
// widget's event while it lives, and turns it back off after.
#include "tests/support/program/AccessibilityListener.h"

#include <QAccessibleEvent>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(AccessibilityListenerTest, TurnsTheEventsOnForThePlatformInUseAndOffAfter) {
    SCOPED_TRACE(QGuiApplication::platformName().toStdString());
    ASSERT_FALSE(QAccessible::isActive()) << "no screen reader runs under the tests";
    QLabel label(QStringLiteral("Balance"));
    // A name is told of what shows.
    label.show();
    std::optional<AccessibilityListener> listener;
    listener.emplace();
    EXPECT_TRUE(QAccessible::isActive());
    QAccessibleEvent changed(&label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    EXPECT_EQ(listener->count(QAccessible::NameChanged, &label), 1);
    listener.reset();
    EXPECT_FALSE(QAccessible::isActive());
}

} // namespace
