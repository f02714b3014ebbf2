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
#include <gtest/gtest.h>

namespace {

class SubWindowFacilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        mainWindow = std::make_unique<QWidget>();
        facility =
            std::make_shared<SubWindowFacility>(mainWindow.get(), [this](QString argument) -> QCoro::Task<QWidget *> {
                arguments << argument;
                auto *root = new QLabel(argument);
                root->setWindowTitle(QStringLiteral("Logs | Ridovuvi"));
                co_return root;
            });
        locator().registerSingleton<WindowFacility>(facility);
        provider = awaitTask(WindowProvider::newInstance("/data/debug.log", "/data"));
    }
    void TearDown() override {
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
    const auto info = awaitTask(provider->open({"Logs", {800, 600}, {100, 100}, "logs"}));
    ASSERT_TRUE(info);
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
    ASSERT_TRUE(pollUntil([&] { return provider->windows().isEmpty(); })) << "window_closed with its id";
    EXPECT_FALSE(facility->window(info->id));

    // The main window takes the open ones with it, and each still reports.
    ASSERT_TRUE(awaitTask(provider->open({"Debug Window", {900, 700}, {100, 100}, "debug"})));
    ASSERT_EQ(provider->windows().size(), 1);
    mainWindow.reset();
    EXPECT_TRUE(provider->windows().isEmpty());
}

TEST_F(SubWindowFacilityTest, TheNodeCommandsOpenTheDebugAndLogWindowsAndViewLogsNeedsTheLogFile) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath("debug.log");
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
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 1; }));
    EXPECT_TRUE(arguments[0].startsWith(R"({"window_type":"debug","window_title":"Debug Window")"));

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(NodeMenu::logFileExists()) << "checked again once the file exists";
    awaitTask(NodeMenu::openLogsWindow());
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 2; }));
    EXPECT_TRUE(arguments[1].startsWith(R"({"window_type":"logs","window_title":"Logs")"));
}

} // namespace
