// The home page's ways out against the stand-in daemon: its window's close
// button and the Quit command tell the daemon once per process, then the
// window closes and the process ends with code 0, also when the daemon is
// silent.
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainStartup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Counts the times a window is hidden; onHide runs at each.
class HideCounter : public QObject {
public:
    int hides = 0;
    std::function<void()> onHide;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::Hide) return false;
        ++hides;
        if (onHide) onHide();
        return false;
    }
};

class HomeShutdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon = &program.startDaemon();
        daemon->post(QStringLiteral("/state/wallets/create"), StandinDaemon::Json{{"name", "Main"}});
        home = program.openHome();
        ASSERT_TRUE(home);
        window = program.window();
        ASSERT_TRUE(program.shows({SidechainHomeRoute::kName}, 10000));
        daemon->control("DELETE", QStringLiteral("/calls"));
    }
    void TearDown() override { daemon->post(QStringLiteral("/connections/stall"), {{"on", false}}); }

    // Runs the event loop as the program does until the process would end;
    // answers its exit code, 99 when it did not end within the limit. The
    // limits are generous: on a loaded machine the daemon's answer can take seconds.
    int runUntilExit(const std::function<void()> &start, int limitMs) { return program.runUntilExit(start, limitMs); }
    // The debug.log line of the way out, which is an ordinary event.
    void expectLeaveLoggedAtInfo(const QString &reason) {
        QFile file(program.startup().logFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(
            log.contains(QStringLiteral("level=info msg=\"received %1, shutting down Ridovuvi runtime\"").arg(reason)))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("level=warning msg=\"received ")));
    }
    void expectOneFarewell() {
        const auto calls = daemon->calls(QStringLiteral("Shutdown"));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["payload"].value("onlyIfLast", false), true);
        EXPECT_EQ(program.exitCodes(), std::vector<int>{0});
        EXPECT_FALSE(window->isVisible());
    }

    // The page takes over the window's close button once it is shown.
    StartedProgram program{{.streams = false}};
    StandinDaemon *daemon = nullptr;
    QWidget *window = nullptr;
    SidechainHomePage *home = nullptr;
};

TEST_F(HomeShutdownTest, ClosingTwiceQuicklyTellsTheDaemonOnceAndClosesTheWindowOnce) {
    HideCounter counter;
    // Asked when the window goes, not after the closes: the daemon's answer
    // may be read before the first close has returned.
    std::size_t toldBeforeHiding = 0;
    counter.onHide = [&] { toldBeforeHiding = daemon->calls(QStringLiteral("Shutdown")).size(); };
    window->installEventFilter(&counter);
    ASSERT_EQ(runUntilExit(
                  [&] {
                      window->close();
                      window->close();
                  },
                  30000),
              0);
    EXPECT_EQ(toldBeforeHiding, 1u) << "the window stays until the daemon was told";
    expectOneFarewell();
    EXPECT_EQ(counter.hides, 1);
    window->removeEventFilter(&counter);
    expectLeaveLoggedAtInfo(QStringLiteral("window close"));
}

TEST_F(HomeShutdownTest, ClosingThenQuitTellsTheDaemonOnce) {
    ASSERT_EQ(runUntilExit(
                  [&] {
                      window->close();
                      detach(home->quit());
                  },
                  30000),
              0);
    expectOneFarewell();
}

TEST_F(HomeShutdownTest, QuitThenASignalTellsTheDaemonOnce) {
    ASSERT_EQ(runUntilExit(
                  [&] {
                      detach(home->quit());
                      detach(Shutdown::handleSignal(SIGTERM));
                  },
                  30000),
              0);
    expectOneFarewell();
}

TEST_F(HomeShutdownTest, TheMenuBarsQuitTellsTheDaemonOnce) {
    const VeskMenuNode node = home->commands()->menus().first();
    ASSERT_EQ(node.label, "Ridovuvi");
    const VeskMenuNode quit = node.children.at(1).children.at(0);
    ASSERT_EQ(quit.label, "Quit Ridovuvi");
    ASSERT_EQ(runUntilExit(
                  [&] {
                      quit.action();
                      quit.action();
                  },
                  30000),
              0);
    expectOneFarewell();
    expectLeaveLoggedAtInfo(QStringLiteral("quit"));
}

// The menu shows "Quit Ridovuvi Ctrl+Q": the keys do what the entry does.
TEST_F(HomeShutdownTest, CtrlQQuitsAsTheMenusQuitDoes) {
    ASSERT_EQ(runUntilExit([&] { program.press(Qt::Key_Q, Qt::ControlModifier); }, 30000), 0);
    expectOneFarewell();
    expectLeaveLoggedAtInfo(QStringLiteral("quit"));
}

// The farewell can end before the close that started it has returned: the
// daemon's answer may already be waiting when the request has been written.
// Without an orchestrator client it ends that way every time.
TEST_F(HomeShutdownTest, AFarewellEndingWithinTheCloseStillClosesTheWindow) {
    locator().unregister<OrchestratorRPC>();
    HideCounter counter;
    window->installEventFilter(&counter);
    ASSERT_EQ(runUntilExit([&] { window->close(); }, 30000), 0);
    EXPECT_EQ(program.exitCodes(), std::vector<int>{0});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(counter.hides, 1);
    window->removeEventFilter(&counter);
}

TEST_F(HomeShutdownTest, WithASilentDaemonTheWindowClosesAfterTheFarewellsLimit) {
    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runUntilExit([&] { window->close(); }, BinaryProvider::kShutdownCallLimitMs + 10000), 0);
    EXPECT_GE(clock.elapsed(), BinaryProvider::kShutdownCallLimitMs - 100);
    EXPECT_EQ(program.exitCodes(), std::vector<int>{0});
    EXPECT_FALSE(window->isVisible());
}

} // namespace
