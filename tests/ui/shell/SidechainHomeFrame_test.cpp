// The home page's frame on a module of six tabs and one of two: the top bar's
// entries and indices, dashboard editing, and the palette keys.
#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/HomepageEditing.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"

#include <QCursor>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A dashboard reduced to its editing flag. It is its own notifier, so set() reaches the home
// page's listeners directly, and it notifies even if the value stays the same.
class EditableHomepage : public ChangeNotifier, public HomepageEditing {
public:
    bool isEditingHomepage() const override { return editing; }
    ChangeNotifier &editingNotifier() override { return *this; }
    void set(bool value) {
        editing = value;
        notifyListeners();
    }
    bool editing = false;
};

// The two lists run in parallel: labels[i] is the text shown for routes[i].
struct Module {
    QStringList routes;
    QStringList labels;
};

const Module kSix{{"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute", "AmmTabRoute",
                   "AssetExplorerTabRoute", "AuctionBrowserTabRoute"},
                  {"Ridovuvi", "Messaging", "Dutch Auction", "AMM", "Explorer", "Auctions"}};
// A second size of module, so that an index fixed for six tabs fails the test.
const Module kTwo{{"FirstTabRoute", "SecondTabRoute"}, {"First", "Second"}};

// Builds the real home page in a window of chosen width and drives it with mouse and key events.
// The page is constructed directly, not through the root router, so the router's stack starts
// empty and holds only what the page pushes. The router is declared before the window and so
// outlives it, as the page keeps using it.
class SidechainHomeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        // The explorer tab reads the chain through these; nothing answers on port 1.
        locator().registerSingleton<OrchestratorRPC>(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), 1));
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        homepage = std::make_shared<EditableHomepage>();
        locator().registerSingleton<HomepageEditing>(homepage);
    }
    void TearDown() override {
        // The page goes first, while the services it was built on are still registered.
        window.reset();
        // The hook is static and may hold a reference to a test's local counter, so it must not
        // outlive the test.
        SidechainHomePage::setOpenPaletteHook({});
        locator().reset();
    }
    SidechainHomePage *open(const Module &m, int width = 1300) {
        // Destroys the window of an earlier open() together with its page. Pointers into that
        // page, such as its TopNav, must be fetched again afterwards.
        window.reset(testWindow(width, 700));
        // The pointer rests away from the menu bar, whose menus open on hover.
        // (Qt places a synthetic pointer entry at the cursor's position.)
        QCursor::setPos(window->mapToGlobal(QPoint(width - 2, 698)));
        // For the default width of 1300 this is (1298, 698), just inside the bottom right corner.
        QTest::mouseMove(window->windowHandle(), QPoint(width - 2, 698));
        page = new SidechainHomePage(RouteValue("SidechainHomeRoute"), root, shellTabRouteConfig(m.routes),
                                     shellTabOrder(m.routes), m.labels, window.get());
        // The window has no layout for the page, so the page has to be given its size by hand.
        page->resize(window->size());
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    void click(QWidget *target) {
        // The click is sent to the window at the target's centre, not to the target itself. Qt
        // then decides which widget gets it, so a tab that is covered or takes no mouse input does
        // not react, as for a person.
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    CapturedLog log;
    std::shared_ptr<EditableHomepage> homepage;
    // Plain entries for the four pages the bottom bar's actions push; without an entry of that
    // name the router would have nothing to place.
    RootRouter root{{plainEntry(LogRoute::kName), plainEntry(BitcoinConfEditorRoute::kName),
                     plainEntry(EnforcerConfEditorRoute::kName), plainEntry(SidechainConfEditorRoute::kName)}};
    std::unique_ptr<QWidget> window;
    SidechainHomePage *page = nullptr;
};

TEST_F(SidechainHomeFrameTest, TopBarMatchesTheRouterForEitherTabCount) {
    for (const Module &m : {kSix, kTwo}) {
        // Console and settings follow the module's tabs, which start at 4.
        const int console = int(m.routes.size()) + 4;
        // Six module tabs give console 10 and settings 11; two give 6 and 7.
        const int settings = console + 1;
        open(m);
        TopNav *nav = page->topNav();
        // Indices start at 0 and settings comes last, so the bar has 12 entries or 8.
        ASSERT_EQ(int(nav->routes().size()), settings + 1);
        EXPECT_EQ(nav->routes()[4].label, m.labels[0]);
        EXPECT_EQ(nav->routes()[std::size_t(console)].label, "Console");
        EXPECT_TRUE(nav->tab(settings)->showsIcon()) << "the settings entry is drawn as its picture";

        click(nav->tab(settings));
        EXPECT_EQ(page->tabRouter()->activeIndex(), settings);
        EXPECT_EQ(page->tabRouter()->currentWidget()->objectName(), "SidechainSettingsPage");
        click(nav->tab(console));
        // Looks the active index up by name, which shows that the bar and the router agree on the
        // order and not just on a number.
        EXPECT_EQ(page->tabRouter()->tabRoutes().at(page->tabRouter()->activeIndex()), "ConsoleTabRoute");
        EXPECT_TRUE(nav->isUnderlined(console));
    }
}

TEST_F(SidechainHomeFrameTest, GapFollowsTheWindowWidth) {
    // One pixel below the limit: the wide gap begins at exactly 1200.
    open(kSix, 1199);
    EXPECT_EQ(page->topNav()->row()->layout()->spacing(), 16);
    open(kSix, 1200);
    EXPECT_EQ(page->topNav()->row()->layout()->spacing(), 30);
}

TEST_F(SidechainHomeFrameTest, EditingTheDashboardMakesTheTopBarInertAndRemovesTheBottomBar) {
    open(kSix);
    EXPECT_TRUE(page->bottomBar()->isVisible());
    // The page must react within this call, as no event is processed before the next check.
    homepage->set(true);
    EXPECT_FALSE(page->bottomBar()->isVisible());
    click(page->topNav()->tab(1));
    // 3 is the tab the page starts on, so the click on tab 1 changed nothing.
    EXPECT_EQ(page->tabRouter()->activeIndex(), 3) << "still the dashboard";
    homepage->set(false);
    EXPECT_TRUE(page->bottomBar()->isVisible());
    click(page->topNav()->tab(1));
    EXPECT_EQ(page->tabRouter()->activeIndex(), 1) << "the explorer";
}

TEST_F(SidechainHomeFrameTest, PaletteKeysOpenThePaletteOnAnyTab) {
    int opened = 0;
    SidechainHomePage::setOpenPaletteHook([&opened] { ++opened; });
    open(kTwo);
    for (int tab : {3, 7}) { // the dashboard and, with two module tabs, the settings
        page->tabRouter()->setActiveIndex(tab);
        // Sent to the tab's page and not to the window, since the keys have to work wherever the
        // focus is.
        QTest::keyClick(page->tabRouter()->currentWidget(), Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(page->tabRouter()->currentWidget(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Two combinations on each of two tabs.
    EXPECT_EQ(opened, 4);
}

// The bar's Reset button runs openResetSettings (the bar itself needs the
// daemon clients; the click on it is tested against the stand-in).
TEST_F(SidechainHomeFrameTest, TheResetActionLandsOnTheResetSection) {
    for (const Module &m : {kSix, kTwo}) {
        open(m);
        page->openResetSettings();
        // The settings tab again: 6 + 5 = 11, or 2 + 5 = 7.
        EXPECT_EQ(page->tabRouter()->activeIndex(), int(m.routes.size()) + 5);
        // The page is built when its tab is first opened, and the lines below dereference it.
        ASSERT_TRUE(SidechainSettingsPage::live());
        EXPECT_EQ(SidechainSettingsPage::live()->selectedIndex(), 1);
        // The request for a section has been used up; left pending, it could steer a settings page
        // built later.
        EXPECT_FALSE(SidechainSettingsPage::pendingSection());
        // Again with the settings tab already built and on another section.
        SidechainSettingsPage::live()->setSelectedIndex(2);
        // Leaves the settings tab, so the second call has to switch the tab as well as the
        // section.
        page->tabRouter()->setActiveIndex(3);
        page->openResetSettings();
        // The living page must move from section 2 back to 1, although this time it is not being
        // built.
        EXPECT_EQ(SidechainSettingsPage::live()->selectedIndex(), 1);
    }
}

TEST_F(SidechainHomeFrameTest, TheBottomBarsActionsPushTheLogPageAndTheEditorsOnTheRootRouter) {
    open(kSix);
    page->openLogs("Ridovuvi Logs", "/tmp/ridovuvi.log", BinaryType::BINARY_TYPE_RIDOVUVI);
    // The log page is the only entry because the home page itself is not on this router.
    ASSERT_EQ(root.stackNames(), QStringList{LogRoute::kName});
    const auto *args = root.stack().back().route.argsAs<LogRouteArgs>();
    // argsAs gives null if the route carries arguments of another type, so this guards the reads
    // below.
    ASSERT_TRUE(args);
    EXPECT_EQ(args->title, "Ridovuvi Logs");
    EXPECT_EQ(args->logPath, "/tmp/ridovuvi.log");
    EXPECT_EQ(args->binaryType, BinaryType::BINARY_TYPE_RIDOVUVI);
    page->openBitcoinConf();
    page->openEnforcerConf();
    page->openSidechainConf();
    // Each editor lies on top of the one before; none replaces the log page or another editor.
    EXPECT_EQ(root.stackNames(), QStringList({LogRoute::kName, BitcoinConfEditorRoute::kName,
                                              EnforcerConfEditorRoute::kName, SidechainConfEditorRoute::kName}));
}

} // namespace
