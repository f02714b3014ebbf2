// Every command of the command palette (opened with Ctrl+K, chosen from the
// keyboard) and of the menu bar (clicked) run in the started program and land
// where they should: a tab, a page pushed over the home page, a window of its
// own, the dashboard in edit mode, the log folder in the file manager, the
// palette; Quit ends the program after telling the daemon. Commands are named
// by their id in the home page's command list, which gives their words.
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/pages/wallet/VeskCreateWalletPage.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/ShellCommands.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/menubar/VeskMenuBar.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include "ui/widgets/feedback/VeskToastCard.h"

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

// Where a command lands.
struct Landing {
    int tab = -1;                 // the home page's tab it switches to
    const char *route = nullptr;  // a route pushed over the home page
    const char *window = nullptr; // the title of a window of its own
    bool editing = false;         // the dashboard in edit mode
    bool logFolder = false;       // the log file's folder in the file manager
    bool palette = false;         // the command palette
};

struct Command {
    const char *id;
    Landing landing;
};

const Command kPaletteCommands[] = {
    {"wallet.backup", {.route = "BackupWalletRoute"}},
    {"wallet.restore", {.route = "VeskCreateWalletRoute"}},
    {"tab.ParentChainRoute", {.tab = 0}},
    {"tab.SidechainHomepageRoute", {.tab = 3}},
    {"tab.RidovuviTabRoute", {.tab = 4}},
    {"tab.RidovuviMessagingRoute", {.tab = 5}},
    {"tab.DutchAuctionTabRoute", {.tab = 6}},
    {"tab.AmmTabRoute", {.tab = 7}},
    {"tab.AssetExplorerTabRoute", {.tab = 8}},
    {"tab.AuctionBrowserTabRoute", {.tab = 9}},
    {"tab.ConsoleTabRoute", {.tab = 10}},
    {"tab.SidechainSettingsRoute", {.tab = 11}},
    {"home.edit", {.tab = 3, .editing = true}},
    {"node.debugWindow", {.window = "Debug Window | Ridovuvi"}},
    {"node.viewLogs", {.window = "Logs | Ridovuvi"}},
    {"node.logFolder", {.logFolder = true}},
    {"settings.appearance", {.tab = 11}},
    {"settings.theme", {.tab = 11}},
    {"settings.font", {.tab = 11}},
    {"settings.bitcoinUnit", {.tab = 11}},
    {"settings.reset", {.tab = 11}},
    {"settings.about", {.tab = 11}},
};

// The menu bar's commands that run something ("About" runs nothing).
const Command kMenuCommands[] = {
    {"wallet.backup", {.route = "BackupWalletRoute"}},
    {"wallet.restore", {.route = "VeskCreateWalletRoute"}},
    {"node.debugWindow", {.window = "Debug Window | Ridovuvi"}},
    {"node.viewLogs", {.window = "Logs | Ridovuvi"}},
    {"node.logFolder", {.logFolder = true}},
    {"palette.open", {.palette = true}},
};

const char *const kQuit = "app.quit";

class CommandsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        // The file manager as the program starts it.
        savedRunner = openUrlProcessRunner();
        openUrlProcessRunner() = [this](const QString &program, const QStringList &args) -> QCoro::Task<ProcessResult> {
            opened << (QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
            co_return noFileManager ? ProcessResult{-1, QStringLiteral("execvp: No such file or directory")}
                                    : ProcessResult{};
        };
        home = program.startJourney({.size = QSize(1300, 800), .homeOnly = true});
        ASSERT_TRUE(home);
    }
    void TearDown() override { openUrlProcessRunner() = savedRunner; }

    // A machine where xdg-open finds no file manager (a server's desktop).
    bool noFileManager = false;

    bool paletteOpen() const { return program.paletteField() != nullptr; }
    QStringList windowTitles() const {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != program.window() && w->isVisible()) out << w->windowTitle();
        return out;
    }
    ShellCommand command(const QString &id) const {
        const auto found = ShellCommands::find(home->commands()->registry(), id);
        if (!found) ADD_FAILURE() << "no command " << id.toStdString();
        return found.value_or(ShellCommand{});
    }
    // Opens the palette with Ctrl+K, types the command's label and moves to its row.
    void runFromPalette(const QString &id) {
        const QString label = command(id).label;
        ASSERT_FALSE(label.isEmpty()) << id.toStdString();
        QWidget *field = program.openPalette();
        ASSERT_TRUE(field) << "Ctrl+K opens no palette";
        program.type(field, label);
        const QStringList results = program.paletteResults();
        const int at = int(results.lastIndexOf(VeskCommandPalette::shownLabel(label)));
        ASSERT_GE(at, 0) << "the palette offers no " << label.toStdString() << ": "
                         << results.join(QStringLiteral(", ")).toStdString();
        for (int i = 0; i < at; ++i) program.press(Qt::Key_Down);
        program.press(Qt::Key_Return);
    }
    // Opens the command's menu under the pointer and clicks its entry as the
    // menu shows it (with its shortcut label).
    void runFromMenu(const QString &id) {
        const ShellCommand c = command(id);
        const QString menu = ShellCommands::menuTitle(c.menu, home->commands()->context());
        ASSERT_FALSE(menu.isEmpty()) << id.toStdString() << " is in no menu";
        QString entry = c.entryLabel();
        if (const auto shortcut = c.shortcut()) entry += QLatin1Char(' ') + VeskMenuBar::shortcutLabel(*shortcut);
        auto *button = program.findNamed<MenuButton>(menu);
        ASSERT_TRUE(button) << "no menu " << menu.toStdString();
        // The bar's menus open under the pointer.
        program.hover(button);
        VeskMenuItem *item = nullptr;
        ASSERT_TRUE(program.waitFor([&] {
            item = program.findShowing<VeskMenuItem>(entry);
            return item != nullptr;
        })) << "the menu "
            << menu.toStdString() << " shows no " << entry.toStdString();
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
            // The dashboard in edit mode offers Done in place of Edit.
            VeskButton *done = nullptr;
            EXPECT_TRUE(program.waitFor([&] {
                return (done = program.find<VeskButton>(QStringLiteral("HomepageDone")));
            })) << "not in edit mode";
            EXPECT_TRUE(program.waitFor([&] { return !program.bottomBar() || !program.bottomBar()->isVisible(); }))
                << "the bottom bar leaves while the dashboard is edited";
            if (done) program.click(done);
            EXPECT_TRUE(program.waitFor([&] { return program.find(QStringLiteral("HomepageEdit")) != nullptr; }))
                << "Done leaves edit mode";
        }
        if (l.logFolder) {
            ASSERT_TRUE(program.waitFor([&] { return !opened.isEmpty(); })) << "no file manager";
            EXPECT_EQ(opened.takeFirst(),
                      QStringLiteral("xdg-open ") + QFileInfo(program.startup().logFile).absolutePath());
        }
        if (l.palette) {
            EXPECT_TRUE(program.waitFor([&] { return paletteOpen(); })) << "no palette";
            program.press(Qt::Key_Escape);
            EXPECT_TRUE(program.waitFor([&] { return !paletteOpen(); }));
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
    // The journey covers every command that runs: a new one needs its landing here.
    QStringList paletteIds, menuIds, coveredPalette, coveredMenu;
    for (const ShellCommand &c : home->commands()->registry()) {
        if (c.inPalette() && c.id != QLatin1String(kQuit)) paletteIds << c.id;
        if (c.menu != ShellMenu::none && c.runs() && c.id != QLatin1String(kQuit)) menuIds << c.id;
    }
    for (const Command &c : kPaletteCommands) coveredPalette << QString::fromLatin1(c.id);
    for (const Command &c : kMenuCommands) coveredMenu << QString::fromLatin1(c.id);
    ASSERT_EQ(coveredPalette, paletteIds);
    ASSERT_EQ(coveredMenu, menuIds);

    program.tabs()->setActiveIndex(10);
    for (const Command &c : kPaletteCommands) {
        SCOPED_TRACE(std::string("palette: ") + c.id);
        ASSERT_NO_FATAL_FAILURE(runFromPalette(QString::fromLatin1(c.id)));
        ASSERT_TRUE(program.waitFor([&] { return !paletteOpen(); })) << "the palette closes";
        expectLanding(c.landing);
    }
    for (const Command &c : kMenuCommands) {
        SCOPED_TRACE(std::string("menu: ") + c.id);
        ASSERT_NO_FATAL_FAILURE(runFromMenu(QString::fromLatin1(c.id)));
        expectLanding(c.landing);
    }

    // Quit, last: the daemon is told once, then the program ends with 0.
    program.daemon().control("DELETE", QStringLiteral("/calls"));
    const int code = program.runUntilExit([&] { runFromPalette(QString::fromLatin1(kQuit)); }, 30000);
    EXPECT_EQ(code, 0);
    const auto farewell = program.calls(QStringLiteral("Shutdown"));
    ASSERT_EQ(farewell.size(), 1u);
    EXPECT_EQ(farewell[0]["payload"].value("onlyIfLast", false), true);
    EXPECT_FALSE(program.window()->isVisible());
}

// Where no file manager can be opened, "Open Logs in File Manager" says so
// in the window, with the folder the person can open by other means, and
// writes a line to the log.
TEST_F(CommandsJourney, OpenLogsWhereNoFileManagerExistsSaysSoAndLogsALine) {
    noFileManager = true;
    const QString folder = QFileInfo(program.startup().logFile).absolutePath();
    runFromMenu(QStringLiteral("node.logFolder"));
    ASSERT_TRUE(program.waitFor([&] { return !opened.isEmpty(); })) << "xdg-open was not asked";
    const QString told = QStringLiteral("No file manager could be opened; the folder is ") + folder;
    const auto toasts = [&] {
        QStringList out;
        for (VeskToastCard *card : program.window()->findChildren<VeskToastCard *>()) out << card->message();
        return out;
    };
    EXPECT_TRUE(program.waitFor([&] { return toasts().contains(told); })) << toasts().join('|').toStdString();
    EXPECT_TRUE(program.logTail(1000).contains(QStringLiteral("execvp: No such file or directory")))
        << program.logTail().toStdString();
}

} // namespace
