// A wrong password on the unlock page: the refusal is heard as it shows,
// while the focus goes back to the emptied field.
#include "tests/support/Polling.h"
#include "tests/support/program/AccessibilityListener.h"
#include "tests/support/program/StartedProgram.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(UnlockErrorToldTest, AWrongPasswordIsToldAsTheRefusalShows) {
    // Listens from before the program starts, so nothing told later can be missed.
    AccessibilityListener listener;
    StartedProgram program;
    StandinDaemon &daemon = program.startDaemon();
    // The wallet has to exist before it can be encrypted, and both happen before the window opens
    // so that it comes up on the unlock page.
    daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    daemon.post(QStringLiteral("/state/wallets/encrypt"), Json{{"password", "hunter22"}});
    QWidget *window = program.openWindow(QSize(1300, 800));
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *field = program.waitForWidget(QStringLiteral("unlockPassword"), 30'000);
    ASSERT_TRUE(field) << program.logTail().toStdString();
    // Hidden until a refusal.
    QWidget *error = window->findChild<QWidget *>(QStringLiteral("unlockError"));
    ASSERT_TRUE(error);
    // The focus sits on a widget inside the field, not on the field itself. The keys below go to
    // whatever has the focus, so typing has to wait for this.
    ASSERT_TRUE(program.waitFor(
        [&] { return QApplication::focusWidget() && field->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wrong"));
    program.press(Qt::Key_Return);
    ASSERT_TRUE(program.waitFor([&] { return error->isVisible(); }, 30'000));
    // Lets an announcement still waiting in the event queue arrive before the listener is asked.
    runQueuedEvents();
    EXPECT_TRUE(listener.told(QStringLiteral("Incorrect password"))) << "shown, not told";
}

} // namespace
