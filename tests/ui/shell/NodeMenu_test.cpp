/*
 * Triggers the node menu's actions and checks which sub-windows they ask for, and that View Logs
 * is enabled only if the log file exists when the items are built. The fixture puts a logger, a
 * window facility and a window provider in the service locator, where the menu's actions find
 * them. The facility's callback stores each window's JSON argument and returns a plain label, so a
 * test reads the effect of an action from that list.
 */
#include "ui/shell/NodeMenu.h"

#include "core/providers/WindowProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Polling.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/shell/SubWindowFacility.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NodeMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        mainWindow = std::make_unique<QWidget>();
        facility = std::make_shared<SubWindowFacility>(mainWindow.get(), [this](QString argument) -> QCoro::Task<QWidget *> {
            arguments << argument;
            co_return new QLabel(argument);
        });
        locator().registerSingleton<WindowFacility>(facility);
        // Only the path is set here; no file is created, so the test begins without a log.
        logFile = dir.filePath("debug.log");
        locator().registerSingleton(awaitTask(WindowProvider::newInstance(logFile, dir.path())));
    }
    void TearDown() override {
        mainWindow.reset();
        locator().reset();
    }
    static QStringList labels(const QList<QAction *> &items) {
        QStringList out;
        for (const QAction *a : items) out << a->text();
        return out;
    }

    CapturedLog log;
    QTemporaryDir dir;
    QString logFile;
    std::unique_ptr<QWidget> mainWindow;
    std::shared_ptr<SubWindowFacility> facility;
    QStringList arguments;
};

TEST_F(NodeMenuTest, TheItemsOpenTheDebugAndLogWindowsAndViewLogsNeedsTheLogFile) {
    QObject menu;
    QList<QAction *> items = NodeMenu::items(&menu);
    ASSERT_EQ(labels(items), QStringList({"Debug Window", "View Logs", openLogsLabel()}));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled()) << "no log file yet";
    EXPECT_TRUE(items[2]->isEnabled());

    items[0]->trigger();
    // The window is opened by a coroutine, so its argument may arrive after trigger() has
    // returned.
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 1; }));
    // Only the leading type and title are compared; the fields after them are left free.
    EXPECT_TRUE(arguments[0].startsWith(R"({"window_type":"debug","window_title":"Debug Window")"));

    QFile f(logFile);
    // Opening for writing creates the file, and an empty one is enough to enable the item.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    items = NodeMenu::items(&menu);
    ASSERT_TRUE(items[1]->isEnabled()) << "built again once the file exists";
    items[1]->trigger();
    ASSERT_TRUE(pollUntil([&] { return arguments.size() == 2; }));
    EXPECT_TRUE(arguments[1].startsWith(R"({"window_type":"logs","window_title":"Logs")"));
}

} // namespace
