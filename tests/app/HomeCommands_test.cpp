// The home page's menus and commands on the real page with the Ridovuvi
// module's six tabs: the menu bar's menus, the palette's commands and order,
// its one-at-a-time opening, the jump from a code-search hit, and the
// sub-windows and routes the actions open.
#include "app/RidovuviModule.h"

#include "core/providers/windows/WindowProvider.h"
#include "core/services/CodeSearchService.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/frame/homepage/TestHomepage.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/gallery/GalleryWindow.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/HomeCommands.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SubWindowFacility.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/palette/VeskCommandPalette.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the real home page in a 1300 by 800 window with fresh services for each test. A test first
// registers any extra singletons it needs, then calls open(), which sets page; the palette helpers
// work only after that, and type() and choose() need a palette that is already open.
class HomeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        // The section is static state that outlives a page, so it is put back to 0 here and again
        // in TearDown; otherwise one test's choice would decide where the next one starts.
        SidechainSettingsPage::setSection(0);
        locator().registerSingleton<Logger>(log.logger());
        locator().registerSingleton<SidechainModule>(module);
        logFile = dir.filePath("ridovuvi.log");
        window.reset(testWindow(1300, 800));
        // Instead of building a real sub-window, the callback records the argument it was given
        // and returns a plain label. Tests can then read the descriptor of each opened window from
        // subWindowArguments, in the order the windows were opened.
        facility =
            std::make_shared<SubWindowFacility>(window.get(), [this](QString argument) -> QCoro::Task<QWidget *> {
                subWindowArguments << argument;
                co_return new QLabel(argument);
            });
        locator().registerSingleton<WindowFacility>(facility);
        // Only the path of the log file is handed over; the file itself is not created, and the
        // menu test relies on its absence to see View Logs disabled.
        locator().registerSingleton(awaitTask(WindowProvider::newInstance(logFile, dir.path())));
        // The code-search sources of a test: a hit leads to its file's place.
        writeSource("settings_reset.cpp", "title(\"Reset everything\");\n");
        writeSource("amm_page.cpp", "// swap\nlabel(\"Swap assets\");\n");
        // This file matches the same query as amm_page.cpp, but its stem has no entry in the
        // navigation registry.
        writeSource("unknown_page.cpp", "label(\"Swap nothing\");\n");
        locator().registerSingleton(std::make_shared<CodeSearchService>(dir.filePath("sources")));
    }
    void TearDown() override {
        // The window goes first and pending deletions are flushed while the services are still
        // registered. With the locator reset earlier, widgets would be torn down after the
        // services they may still use.
        window.reset();
        flushDeletes();
        // The hook is static, so it is emptied to keep a later openPalette() from reaching into
        // this test's page.
        SidechainHomePage::setOpenPaletteHook({});
        SidechainSettingsPage::setSection(0);
        locator().reset();
    }
    // Must run before open(), where the index loads. The QFile closes when it leaves scope, so the
    // text is fully written on return. A failed ASSERT leaves only this helper, not the caller.
    void writeSource(const QString &name, const QByteArray &text) {
        QDir().mkpath(dir.filePath("sources"));
        QFile f(dir.filePath("sources/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Builds the page inside the current window and stores it in page, so it must be called again
    // after window is replaced.
    SidechainHomePage *open() {
        const QStringList routes = module->tabRoutes();
        // The pointer rests away from the menu bar, whose menus open on hover.
        // (Qt places a synthetic pointer entry at the cursor's position.)
        const QPoint rest(window->width() - 2, window->height() - 2);
        QCursor::setPos(window->mapToGlobal(rest));
        QTest::mouseMove(window->windowHandle(), rest);
        // The same module routes feed both the route table and the tab order, so the tab numbers
        // used in the tests follow from the module: its six tabs take 4 to 9, between Home at 3
        // and Console at 10.
        page = new SidechainHomePage(RouteValue("SidechainHomeRoute"), root, shellTabRouteConfig(routes),
                                     shellTabOrder(routes), {}, window.get());
        page->resize(window->size());
        page->show();
        QCoreApplication::processEvents(); // the code-search index loads
        return page;
    }
    // Returns a copy of the node. An unknown label records a failure without stopping the test and
    // yields a default node.
    VeskMenuNode menuNamed(const QString &label) {
        for (const VeskMenuNode &m : page->commands()->menus())
            if (m.label == label) return m;
        ADD_FAILURE() << "no menu " << label.toStdString();
        return {};
    }
    // Builds the items anew on each call, so their enabled state is that of the moment of the
    // call. Entries that are not a VeskMenuItem are dropped, so indices into the result count
    // items only.
    QList<VeskMenuItem *> panelItems(const QString &menu) {
        QList<VeskMenuItem *> out;
        for (VeskMenuEntity *e : VeskMenuBar::buildMenuItems(menuNamed(menu), [] {}))
            if (auto *item = qobject_cast<VeskMenuItem *>(e)) out << item;
        return out;
    }
    // Looks the palette up afresh each time and returns null when no dialog is open or the topmost
    // one holds no palette. A pointer kept from before a close must not be reused.
    VeskCommandPalette *palette() {
        const auto dialogs = VeskDialogRoute::openIn(window.get());
        return dialogs.isEmpty() ? nullptr : dialogs.last()->findChild<VeskCommandPalette *>();
    }
    void type(const QString &text) {
        QTest::keyClicks(palette()->queryField(), text);
        QCoreApplication::processEvents();
    }
    // Chooses the palette row with this label, from the keyboard.
    void choose(const QString &label) {
        VeskCommandPalette *p = palette();
        ASSERT_TRUE(p);
        // If several rows share the label, the last one wins. The count of Down presses assumes
        // the highlight starts on row 0: a label at index 2 takes two presses, then Return.
        int at = -1;
        for (int i = 0; i < p->results().size(); ++i)
            if (p->results()[i].label == label) at = i;
        ASSERT_GE(at, 0) << label.toStdString();
        for (int i = 0; i < at; ++i) QTest::keyClick(p->queryField(), Qt::Key_Down);
        QTest::keyClick(p->queryField(), Qt::Key_Return);
        // Two rounds of events let work queued during the first, such as an action that follows
        // the palette's closing, run before the caller checks its effect.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    CapturedLog log;
    QTemporaryDir dir;
    QString logFile;
    std::shared_ptr<RidovuviModule> module = std::make_shared<RidovuviModule>();
    std::shared_ptr<SubWindowFacility> facility;
    QStringList subWindowArguments;
    // Holds just the two routes that the Your Wallet commands push, so a test can read their
    // arguments from the stack.
    RootRouter root{{plainEntry(BackupWalletRoute::kName), plainEntry(VeskCreateWalletRoute::kName)}};
    std::unique_ptr<QWidget> window;
    // Not an owning pointer: it is valid only as long as the window it was opened in.
    SidechainHomePage *page = nullptr;
};

TEST_F(HomeCommandsTest, TheMenuBarHasTheFourMenusWithTheirItemsAndRules) {
    open();
    VeskMenuBar *bar = page->commands()->menuBar();
    ASSERT_EQ(bar->parentWidget(), page->menuBarSlot());
    QStringList titles;
    for (const MenuButton *b : bar->buttons()) titles << b->node().label;
    EXPECT_EQ(titles, QStringList({"Ridovuvi", "Your Wallet", "This Node", "Help"}));

    const auto node = panelItems("Ridovuvi");
    ASSERT_EQ(node.size(), 2);
    EXPECT_EQ(node[0]->accessibleText(), "About Ridovuvi");
    EXPECT_FALSE(node[0]->isEnabledEntry());
    EXPECT_EQ(node[1]->accessibleText(), "Quit Ridovuvi Ctrl+Q");
    const auto help = panelItems("Help");
    EXPECT_EQ(help[0]->accessibleText(), "Search Commands... Ctrl+K");

    auto thisNode = panelItems("This Node");
    ASSERT_EQ(thisNode.size(), 3);
    EXPECT_EQ(thisNode[1]->accessibleText(), "View Logs");
    EXPECT_FALSE(thisNode[1]->isEnabledEntry()) << "no log file yet";
    QFile f(logFile);
    // Opening for writing creates an empty file, and its existence alone is enough to enable the
    // item.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The items built earlier keep their old state, so the panel is built again to see the change.
    thisNode = panelItems("This Node");
    EXPECT_TRUE(thisNode[1]->isEnabledEntry()) << "checked again as the panel opens";

    // The sub-windows open with their descriptors.
    thisNode[0]->select();
    thisNode[1]->select();
    // The sub-windows are created through a coroutine, so the test polls until both arguments have
    // arrived: index 0 is the debug window, index 1 the logs.
    ASSERT_TRUE(pollUntil([&] { return subWindowArguments.size() == 2; }));
    // The checks compare raw JSON text, so they depend on the order of the keys and on there being
    // no spaces between them.
    EXPECT_TRUE(subWindowArguments[0].contains(R"("window_type":"debug","window_title":"Debug Window")"));
    // 900 wide, as far as the display allows (the headless one is 800 wide).
    EXPECT_TRUE(subWindowArguments[0].contains(R"("window_height":700)")) << subWindowArguments[0].toStdString();
    EXPECT_TRUE(subWindowArguments[1].contains(R"("window_type":"logs","window_title":"Logs")"));
    EXPECT_TRUE(subWindowArguments[1].contains(R"("window_x":100)")) << subWindowArguments[1].toStdString();
    EXPECT_TRUE(subWindowArguments[1].contains(R"("window_y":100)"));
    EXPECT_TRUE(subWindowArguments[1].contains(R"("window_width":800)")) << subWindowArguments[1].toStdString();
    EXPECT_TRUE(subWindowArguments[1].contains(R"("window_height":600)"));
}

TEST_F(HomeCommandsTest, YourWalletPushesBackupWithTheProductsKeyAndRestoreOnTheRestoreScreen) {
    open();
    auto wallet = panelItems("Your Wallet");
    ASSERT_EQ(wallet.size(), 2);
    wallet[0]->select();
    ASSERT_EQ(root.stackNames(), QStringList{BackupWalletRoute::kName});
    EXPECT_EQ(root.stack().back().route.argsAs<BackupWalletRouteArgs>()->appName, "ridovuvi");
    // Restore is pushed on top of the backup route, which stays on the stack, so back() below now
    // yields the restore route.
    wallet[1]->select();
    ASSERT_EQ(root.stackNames(), QStringList({BackupWalletRoute::kName, VeskCreateWalletRoute::kName}));
    const auto *args = root.stack().back().route.argsAs<VeskCreateWalletRouteArgs>();
    ASSERT_TRUE(args);
    EXPECT_EQ(args->initialScreen, WelcomeScreen::restore);
    EXPECT_TRUE(args->additionalRestoreOptionsBuilder) << "with the restore options";
}

TEST_F(HomeCommandsTest, TheEmptyPaletteListsEveryCommandInOrder) {
    open();
    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    ASSERT_TRUE(palette());
    QStringList labels;
    for (const auto &item : palette()->results()) labels << item.label;
    // Wallet commands come first, then the ten tabs in tab order, then the remaining actions. View
    // Logs is listed even though no log file exists here, while its menu item would be disabled.
    EXPECT_EQ(labels, QStringList({"Backup Wallet",
                                   "Restore Wallet",
                                   "Parent Chain",
                                   "Home",
                                   "Ridovuvi",
                                   "Messaging",
                                   "Dutch Auction",
                                   "AMM",
                                   "Asset Explorer",
                                   "Auction Browser",
                                   "Console",
                                   "Settings",
                                   "Edit Homepage",
                                   "Open Debug Window",
                                   "View Logs",
                                   openLogsLabel(),
                                   "Appearance Settings",
                                   "Theme Settings",
                                   "Font Settings",
                                   "Bitcoin Unit Settings",
                                   "Reset Ridovuvi Data",
                                   "About",
                                   "Quit Ridovuvi"}));
    EXPECT_EQ(palette()->results().last().category, "Ridovuvi");

    // No second palette while one is open, by any way in.
    QTest::keyClick(palette()->queryField(), Qt::Key_K, Qt::ControlModifier);
    // Together with the key press above and the call below, this makes three requests before the
    // events run; the count of dialogs must still be 1.
    SidechainHomePage::openPalette();
    page->commands()->openCommandPalette();
    QCoreApplication::processEvents();
    EXPECT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1);
}

TEST_F(HomeCommandsTest, ConsoleAndSettingsSwitchTabsAfterThePaletteClosed) {
    open();
    // A section other than the default 0 is set before the Settings page is built, so that keeping
    // it can be told apart from a reset.
    SidechainSettingsPage::setSection(2);
    page->tabRouter()->setActiveIndex(11);
    ASSERT_TRUE(SidechainSettingsPage::live()) << log.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(SidechainSettingsPage::live()->selectedIndex(), 2);
    // Leaves Settings for Home, so that the later switches to 10 and 11 are real changes of tab.
    page->tabRouter()->setActiveIndex(3);
    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    choose("Console");
    EXPECT_EQ(page->tabRouter()->activeIndex(), 10);
    EXPECT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty());
    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    ASSERT_TRUE(palette()) << "a new palette once the last closed";
    // The query also matches the line in settings_reset.cpp, so the command is picked by its full
    // label. The code hit would lead to section 1, whereas the command leaves section 2 in place.
    type("reset");
    choose("Reset Ridovuvi Data");
    EXPECT_EQ(page->tabRouter()->activeIndex(), 11);
    EXPECT_EQ(SidechainSettingsPage::live()->selectedIndex(), 2) << "the Settings commands keep the section";
}

TEST_F(HomeCommandsTest, EditHomepageSwitchesToTheDashboardAndStartsEditing) {
    // One object is registered under both interfaces, so the editing state that the page changes
    // is the one the test reads back.
    auto homepage = std::make_shared<TestHomepageProvider>(testHomepageLayout(kTestDefaultCards));
    locator().registerSingleton<HomepageProvider>(homepage);
    locator().registerSingleton<HomepageEditing>(homepage);
    ASSERT_TRUE(pollUntil([&] { return homepage->isLoaded(); }));
    open();
    // Starts from Console, since the page must be seen to move to the dashboard at 3.
    page->tabRouter()->setActiveIndex(10);
    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    choose("Edit Homepage");
    EXPECT_EQ(page->tabRouter()->activeIndex(), 3);
    EXPECT_TRUE(homepage->editing().has_value()) << "the dashboard is in edit mode";
    EXPECT_TRUE(VeskDialogRoute::openIn(window.get()).isEmpty());
}

TEST_F(HomeCommandsTest, ACodeHitLeadsToItsPlace) {
    open();
    ASSERT_FALSE(SidechainSettingsPage::live()) << "never built";
    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    // Among the three sources only settings_reset.cpp contains "ev", in "everything", and code
    // hits come after the commands, so the last row is that hit.
    type("ev");
    ASSERT_FALSE(palette()->results().isEmpty());
    const auto &hit = palette()->results().last();
    EXPECT_EQ(hit.label, "title(\"Reset everything\");");
    EXPECT_EQ(hit.category, "settings_reset");
    EXPECT_EQ(hit.subtitle, "Line 1");
    choose(hit.label);
    ASSERT_TRUE(pollUntil([] { return SidechainSettingsPage::live() != nullptr; }));
    EXPECT_EQ(page->tabRouter()->activeIndex(), 11);
    // The page can exist before its section is applied, so the section is polled for separately;
    // the registry maps settings_reset to tab 11, section 1.
    ASSERT_TRUE(pollUntil([] { return SidechainSettingsPage::live()->selectedIndex() == 1; }));

    SidechainHomePage::openPalette();
    QCoreApplication::processEvents();
    type("swap");
    choose("label(\"Swap assets\");");
    EXPECT_EQ(page->tabRouter()->activeIndex(), 7);

    // A file the registry does not know leads nowhere.
    page->commands()->navigateToFileContext(dir.filePath("sources/unknown_page.cpp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->tabRouter()->activeIndex(), 7);
}

// "This Node" open and the palette on "se", written headless in every look
// and palette for a person to look at; the pictures differ between looks.
TEST_F(HomeCommandsTest, PicturesOfTheOpenMenuAndThePaletteInEveryLook) {
    const QString out = buildPath(QStringLiteral("screenshots/home-menus"));
    ASSERT_TRUE(QDir().mkpath(out));
    KitTestLook restore(VeskThemeStyle::vesk);
    QSet<QByteArray> seen;
    const auto looks = GalleryWindow::looks();
    for (const auto &look : looks) {
        GalleryWindow::apply(look);
        // Each look gets a new window and page, so nothing styled under the previous look is
        // carried over.
        window.reset(testWindow(1300, 800));
        open();
        MenuButton *thisNode = page->commands()->menuBar()->buttons().at(2);
        thisNode->open();
        QCoreApplication::processEvents();
        const QImage menu = window->grab().toImage();
        ASSERT_TRUE(menu.save(out + "/" + look.name + "-this-node.png"));
        // The bytes are copied, so the set does not depend on the image staying alive. Two looks
        // with identical pixels would collapse into one entry and make the final count fall short.
        seen.insert(QByteArray(reinterpret_cast<const char *>(menu.constBits()), int(menu.sizeInBytes())));
        thisNode->close();
        SidechainHomePage::openPalette();
        QCoreApplication::processEvents();
        ASSERT_TRUE(palette());
        type("se");
        ASSERT_TRUE(window->grab().save(out + "/" + look.name + "-palette.png"));
        // The palette must be gone before the next round, which replaces the window and opens its
        // own.
        VeskDialogRoute::openIn(window.get()).last()->close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(seen.size(), looks.size());
}

// The registry maps a source file's stem to a tab and, for Settings files, a section. Tabs before
// the module's keep their numbers, while those after it move by the number of module tabs.
TEST(ShellNavigationRegistryTest, ModuleTabsMoveConsoleAndSettings) {
    RidovuviModule six;
    const auto map = shellNavigationRegistry(&six);
    EXPECT_EQ(map.value("settings_reset"), (NavigationTarget{11, 1}));
    EXPECT_EQ(map.value("settings_info"), (NavigationTarget{11, 2}));
    // Different files may share a target: both of these lead to the module's first tab, with no
    // section to choose.
    EXPECT_EQ(map.value("reserve_register_page"), (NavigationTarget{4, std::nullopt}));
    EXPECT_EQ(map.value("paymail_page"), (NavigationTarget{4, std::nullopt}));
    EXPECT_EQ(map.value("amm_page"), (NavigationTarget{7, std::nullopt}));
    EXPECT_EQ(map.value("console_tab"), (NavigationTarget{10, std::nullopt}));
    EXPECT_EQ(map.value("parent_chain_page"), (NavigationTarget{0, std::nullopt}));
    EXPECT_EQ(map.value("sidechain_homepage"), (NavigationTarget{3, std::nullopt}));
    // A null module is allowed and adds no tabs: Console is then 4 and Settings 5, which the six
    // module tabs shift to 10 and 11. The section within Settings stays the same.
    const auto none = shellNavigationRegistry(nullptr);
    EXPECT_EQ(none.value("settings_reset"), (NavigationTarget{5, 1}));
    EXPECT_EQ(none.value("console_tab"), (NavigationTarget{4, std::nullopt}));
}

} // namespace
