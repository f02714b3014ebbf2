// Every command of the command palette (opened with Ctrl+K, chosen from the
// keyboard) and of the menu bar (clicked) run in the started program and land
// where they should: a tab, a page pushed over the home page, a window of its
// own, the dashboard in edit mode, the log folder in the file manager, the
// palette; Quit ends the program after telling the daemon.
#include "tests/support/program/StartedProgram.h"

#include "core/providers/HomepageProvider.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/pages/wallet/VeskCreateWalletPage.h"
#include "ui/routing/AppRouter.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/menubar/VeskMenuBar.h"
#include "ui/widgets/nav/BottomNav.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

// Where a command lands.
struct Landing {
    int tab = -1;                  // the home page's tab it switches to
    const char *route = nullptr;   // a route pushed over the home page
    const char *window = nullptr;  // the title of a window of its own
    bool editing = false;          // the dashboard in edit mode
    bool logFolder = false;        // the log file's folder in the file manager
    bool palette = false;          // the command palette
};

struct Command {
    const char *label;
    Landing landing;
};

const Command kPaletteCommands[] = {
    {"Backup Wallet", {.route = "BackupWalletRoute"}},
    {"Restore Wallet", {.route = "VeskCreateWalletRoute"}},
    {"Parent Chain", {.tab = 0}},
    {"Home", {.tab = 3}},
    {"Ridovuvi", {.tab = 4}},
    {"Messaging", {.tab = 5}},
    {"Dutch Auction", {.tab = 6}},
    {"AMM", {.tab = 7}},
    {"Asset Explorer", {.tab = 8}},
    {"Auction Browser", {.tab = 9}},
    {"Console", {.tab = 10}},
    {"Settings", {.tab = 11}},
    {"Edit Homepage", {.tab = 3, .editing = true}},
    {"Open Debug Window", {.window = "Debug Window | Ridovuvi"}},
    {"View Logs", {.window = "Logs | Ridovuvi"}},
    {"Open Logs in File Manager", {.logFolder = true}},
    {"Appearance Settings", {.tab = 11}},
    {"Theme Settings", {.tab = 11}},
    {"Font Settings", {.tab = 11}},
    {"Bitcoin Unit Settings", {.tab = 11}},
    {"Reset Ridovuvi Data", {.tab = 11}},
    {"About", {.tab = 11}},
};

// Menu, then the entry as the menu shows it.
struct MenuCommand {
    const char *menu;
    const char *entry;
    Landing landing;
};

const MenuCommand kMenuCommands[] = {
    {"Your Wallet", "Backup Wallet", {.route = "BackupWalletRoute"}},
    {"Your Wallet", "Restore Wallet", {.route = "VeskCreateWalletRoute"}},
    {"This Node", "Debug Window", {.window = "Debug Window | Ridovuvi"}},
    {"This Node", "View Logs", {.window = "Logs | Ridovuvi"}},
    {"This Node", "Open Logs in File Manager", {.logFolder = true}},
    {"Help", "Search Commands... Ctrl+K", {.palette = true}},
};

class CommandsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        // The file manager as the program starts it.
        savedRunner = openUrlProcessRunner();
        openUrlProcessRunner() = [this](const QString &program, const QStringList &args) -> QCoro::Task<ProcessResult> {
            opened << (QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
            co_return ProcessResult{};
        };
        home = program.openHome(QSize(1300, 800));
        ASSERT_TRUE(home);
        ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
    }
    void TearDown() override { openUrlProcessRunner() = savedRunner; }

    VeskCommandPalette *palette() const {
        const auto dialogs = VeskDialogRoute::openIn(program.window());
        return dialogs.isEmpty() ? nullptr : dialogs.last()->findChild<VeskCommandPalette *>();
    }
    QStringList windowTitles() const {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != program.window() && w->isVisible()) out << w->windowTitle();
        return out;
    }
    // Opens the palette with Ctrl+K, types the label and moves to its row.
    void runFromPalette(const QString &label) {
        program.press(Qt::Key_K, Qt::ControlModifier);
        ASSERT_TRUE(program.waitFor([&] { return palette() != nullptr; })) << "Ctrl+K opens no palette";
        program.type(palette()->queryField(), label);
        int at = -1;
        for (int i = 0; i < palette()->results().size(); ++i)
            if (palette()->results()[i].label == label) at = i;
        ASSERT_GE(at, 0) << "the palette offers no " << label.toStdString();
        for (int i = 0; i < at; ++i) program.press(Qt::Key_Down);
        program.press(Qt::Key_Return);
    }
    void runFromMenu(const QString &menu, const QString &entry) {
        MenuButton *button = nullptr;
        for (MenuButton *b : home->commands()->menuBar()->buttons())
            if (b->node().label == menu) button = b;
        ASSERT_TRUE(button) << "no menu " << menu.toStdString();
        // The bar's menus open under the pointer.
        program.hover(button);
        VeskMenuItem *item = nullptr;
        ASSERT_TRUE(program.waitFor([&] {
            item = program.findShowing<VeskMenuItem>(entry);
            return item != nullptr;
        })) << "the menu " << menu.toStdString() << " shows no " << entry.toStdString();
        program.click(item);
    }
    // Checks the landing, then puts the program back on the home page's console tab.
    void expectLanding(const Landing &l) {
        const auto router = program.router();
        if (l.tab >= 0) {
            EXPECT_TRUE(program.waitFor([&] { return program.tabs()->activeIndex() == l.tab; }))
                << "tab " << program.tabs()->activeIndex() << ", not " << l.tab;
            EXPECT_TRUE(program.tabs()->currentWidget()->isVisible());
        }
        if (l.route) {
            EXPECT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QString::fromLatin1(l.route)}));
            if (QString::fromLatin1(l.route) == VeskCreateWalletRoute::kName) {
                const auto *args = router->stack().back().route.argsAs<VeskCreateWalletRouteArgs>();
                ASSERT_TRUE(args);
                EXPECT_EQ(args->initialScreen, WelcomeScreen::restore);
                EXPECT_TRUE(program.waitForText(QStringLiteral("Paste your seed phrase")));
            }
            while (router->stack().size() > 1) router->pop();
        }
        if (l.window) {
            EXPECT_TRUE(program.waitFor([&] { return windowTitles().contains(QString::fromLatin1(l.window)); }))
                << windowTitles().join(", ").toStdString();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != program.window() && w->isVisible()) w->close();
        }
        if (l.editing) {
            const auto homepage = locator().get<HomepageProvider>();
            EXPECT_TRUE(program.waitFor([&] { return homepage->isEditingHomepage(); })) << "not in edit mode";
            EXPECT_TRUE(program.waitFor([&] { return !program.bottomBar() || !program.bottomBar()->isVisible(); }))
                << "the bottom bar leaves while the dashboard is edited";
            awaitTask(homepage->finishEdit());
        }
        if (l.logFolder) {
            ASSERT_TRUE(program.waitFor([&] { return !opened.isEmpty(); })) << "no file manager";
            EXPECT_EQ(opened.takeFirst(), QStringLiteral("xdg-open ") + QFileInfo(program.startup().logFile).absolutePath());
        }
        if (l.palette) {
            EXPECT_TRUE(program.waitFor([&] { return palette() != nullptr; })) << "no palette";
            program.press(Qt::Key_Escape);
            EXPECT_TRUE(program.waitFor([&] { return palette() == nullptr; }));
        }
        EXPECT_EQ(router->stackNames(), QStringList({QStringLiteral("SidechainHomeRoute")}));
        EXPECT_TRUE(VeskDialogRoute::openIn(program.window()).isEmpty());
        program.tabs()->setActiveIndex(l.tab == 10 ? 0 : 10);
    }

    StartedProgram program;
    SidechainHomePage *home = nullptr;
    ProcessRunner savedRunner;
    QStringList opened;
};

TEST_F(CommandsJourney, EveryPaletteAndMenuCommandLandsWhereItShouldAndQuitEndsTheProgram) {
    ASSERT_EQ(openLogsLabel(), QStringLiteral("Open Logs in File Manager"));
    program.tabs()->setActiveIndex(10);
    for (const Command &c : kPaletteCommands) {
        SCOPED_TRACE(std::string("palette: ") + c.label);
        ASSERT_NO_FATAL_FAILURE(runFromPalette(QString::fromLatin1(c.label)));
        ASSERT_TRUE(program.waitFor([&] { return palette() == nullptr; })) << "the palette closes";
        expectLanding(c.landing);
    }
    for (const MenuCommand &c : kMenuCommands) {
        SCOPED_TRACE(std::string("menu: ") + c.menu + " > " + c.entry);
        ASSERT_NO_FATAL_FAILURE(runFromMenu(QString::fromLatin1(c.menu), QString::fromLatin1(c.entry)));
        expectLanding(c.landing);
    }

    // Quit, last: the daemon is told once, then the program ends with 0.
    program.daemon().control("DELETE", QStringLiteral("/calls"));
    const int code = program.runUntilExit([&] { runFromPalette(QStringLiteral("Quit Ridovuvi")); }, 30000);
    EXPECT_EQ(code, 0);
    const auto farewell = program.calls(QStringLiteral("Shutdown"));
    ASSERT_EQ(farewell.size(), 1u);
    EXPECT_EQ(farewell[0]["payload"].value("onlyIfLast", false), true);
    EXPECT_FALSE(program.window()->isVisible());
}

} // namespace
