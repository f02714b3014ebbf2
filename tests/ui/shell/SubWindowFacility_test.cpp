/*
 * Checks how secondary windows open, where they are placed and how their closing gets back to the
 * provider that lists them. A request goes from the provider to the facility, which calls a
 * builder with a JSON argument and shows the widget it returns as a window tied to the main one.
 * The fixture's builder records each argument and returns a plain label, so the tests see what was
 * asked for without real pages. Placement is also tested alone as a pure calculation, and the node
 * menu's commands are followed to the same builder.
 */
#include "core/providers/windows/WindowProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Polling.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/shell/NodeMenu.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/SubWindowFacility.h"

#include <QFile>
#include <QTemporaryDir>

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class SubWindowFacilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        mainWindow = std::make_unique<QWidget>();
        // The builder captures this and writes to the fixture's list, so the facility must not
        // build a window after the fixture is gone.
        facility =
            std::make_shared<SubWindowFacility>(mainWindow.get(), [this](QString argument) -> QCoro::Task<QWidget *> {
                arguments << argument;
                auto *root = new QLabel(argument);
                // Its long line asks for no width of its own.
                root->setWordWrap(true);
                root->setWindowTitle(QStringLiteral("Logs | Ridovuvi"));
                co_return root;
            });
        locator().registerSingleton<WindowFacility>(facility);
        // newInstance is given only the two paths, so the logger and the facility are registered
        // before it is called.
        provider = awaitTask(WindowProvider::newInstance("/data/debug.log", "/data"));
    }
    void TearDown() override {
        // The main window goes first, taking its sub-windows along while the logger and the
        // facility are still registered.
        mainWindow.reset();
        locator().reset();
    }

    CapturedLog log;
    std::unique_ptr<QWidget> mainWindow;
    std::shared_ptr<SubWindowFacility> facility;
    std::shared_ptr<WindowProvider> provider;
    QStringList arguments;
};

TEST_F(SubWindowFacilityTest, ASubWindowIsATopLevelWindowOfThisProcessThatReportsItsClosing) {
    // A size that fits the screen, so it opens where it is asked to.
    const auto info = awaitTask(provider->open({"Logs", {600, 400}, {100, 100}, "logs"}));
    ASSERT_TRUE(info);
    // One open means one call of the builder; the argument is JSON that starts with the window
    // type.
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(arguments[0].startsWith(R"({"window_type":"logs")"));
    QWidget *window = facility->window(info->id);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), mainWindow.get()) << "closes with the main window";
    ASSERT_TRUE(pollUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->windowTitle(), "Logs | Ridovuvi");
    EXPECT_EQ(window->geometry().topLeft(), QPoint(100, 100));

    window->close();
    // The closing is reported through events, so the list is polled, not read straight after
    // close().
    ASSERT_TRUE(pollUntil([&] { return provider->windows().isEmpty(); })) << "window_closed with its id";
    EXPECT_FALSE(facility->window(info->id));

    // The main window takes the open ones with it, and each still reports.
    ASSERT_TRUE(awaitTask(provider->open({"Debug Window", {900, 700}, {100, 100}, "debug"})));
    ASSERT_EQ(provider->windows().size(), 1);
    // Here the list is read without polling: the reports must have arrived by the time the main
    // window's destruction returns.
    mainWindow.reset();
    EXPECT_TRUE(provider->windows().isEmpty());
}

// The log window asks for 800 x 600 at (100, 100): on a screen 600 high its
// foot would lie past the screen's, out of reach. Here it is asked for as far
// down the test's screen as that.
TEST_F(SubWindowFacilityTest, AWindowTooLargeForItsPlaceOpensWithinTheScreensAvailableArea) {
    const QScreen *screen = mainWindow->screen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    // With a last row of 1079 the top is 579, and a window 600 high would end on row 1178, 99 rows
    // below the screen.
    const double top = available.bottom() - 500;
    const auto info = awaitTask(provider->open({"Logs", {800, 600}, {100, top}, "logs"}));
    ASSERT_TRUE(info);
    QWidget *window = facility->window(info->id);
    ASSERT_TRUE(window);
    ASSERT_TRUE(pollUntil([&] { return window->isVisible(); }));
    // The frame is compared, not the geometry, because the title bar and borders must be within
    // reach too.
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << "the frame at " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " within " << available.width()
        << "x" << available.height();
}

TEST(SubWindowPlacementTest, KeepsThePlaceAndSizeAskedForWhereTheyFitElseTheLeastMoveThatFits) {
    struct Case {
        const char *what;
        QRect wanted;
        // Widths of the window's decoration, as left, top, right, bottom. The wanted and placed
        // rectangles are without it.
        QMargins frame;
        QRect available;
        QRect placed;
    };
    const QRect small(0, 0, 1200, 600);
    // The position moves first and the size shrinks only if moving is not enough. At 800 x 600
    // under a 30-row title bar and a 4-row foot, a 600-row screen leaves 600 - 30 - 4 = 566 rows,
    // starting at row 30. Past the right edge, x becomes 1200 - 800 = 400 and the width stays.
    const Case cases[] = {
        {"fits", {100, 100, 800, 400}, {}, small, {100, 100, 800, 400}},
        {"fits with its frame", {100, 100, 800, 400}, {4, 30, 4, 4}, small, {100, 100, 800, 400}},
        {"the log window on a low screen", {100, 100, 800, 600}, {}, small, {100, 0, 800, 600}},
        {"its frame's title bar kept on the screen", {100, 100, 800, 600}, {4, 30, 4, 4}, small, {100, 30, 800, 566}},
        {"below a panel at the top", {100, 100, 800, 600}, {}, {0, 28, 1200, 572}, {100, 28, 800, 572}},
        {"past the right edge", {1000, 50, 800, 300}, {}, small, {400, 50, 800, 300}},
        {"wider than the screen", {100, 100, 1500, 300}, {}, small, {0, 100, 1200, 300}},
        {"the debug window on a large screen",
         {100, 100, 900, 700},
         {4, 30, 4, 4},
         {0, 0, 1920, 1080},
         {100, 100, 900, 700}},
    };
    for (const Case &c : cases) {
        const QRect placed = SubWindowFacility::placeWithin(c.wanted, c.frame, c.available);
        EXPECT_EQ(placed, c.placed) << c.what;
        // Holds for each case whatever the exact place: (100, 30, 800, 566) with its frame is (96,
        // 0, 808, 600), which just fills the height of 600.
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(c.frame))) << c.what;
    }
}

TEST_F(SubWindowFacilityTest, TheNodeCommandsOpenTheDebugAndLogWindowsAndViewLogsNeedsTheLogFile) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath("debug.log");
    // The node menu's functions take no provider, so this one goes into the locator; SetUp keeps
    // its own only in a field. Its log path lies in an empty folder, so the file is missing at
    // first.
    locator().registerSingleton(awaitTask(WindowProvider::newInstance(logFile, dir.path())));
    QStringList labels;
    QStringList followLogFile;
    for (const ShellCommand &c : ShellCommands::all({}))
        if (c.menu == ShellMenu::thisNode) {
            labels << c.entryLabel();
            if (c.menuNeedsLogFile) followLogFile << c.entryLabel();
        }
    ASSERT_EQ(labels, QStringList({"Debug Window", "View Logs", openLogsLabel()}));
    EXPECT_EQ(followLogFile, QStringList{"View Logs"}) << "the other two are always enabled";
    EXPECT_FALSE(NodeMenu::logFileExists()) << "no log file yet";

    awaitTask(NodeMenu::openDebugWindow());
    // The window's content may be built after the command's task has ended, so the builder's call
    // is waited for.
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 1; }));
    EXPECT_TRUE(arguments[0].startsWith(R"({"window_type":"debug","window_title":"Debug Window")"));

    // Opening for writing creates the file. It stays empty, since its existence alone is what the
    // menu asks about.
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(NodeMenu::logFileExists()) << "checked again once the file exists";
    awaitTask(NodeMenu::openLogsWindow());
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 2; }));
    EXPECT_TRUE(arguments[1].startsWith(R"({"window_type":"logs","window_title":"Logs")"));
}

} // namespace
