/*
 * Checks how the home page's tabs are numbered for modules of different sizes, and that moving
 * between tabs reuses the one home page. The fixture builds a root router with a home route and
 * one plain route, and its page builder counts how often a home page is made. Tests navigate there
 * first and then switch tabs through ShellChainNavigator, reading the outcome from the tab router
 * and the root stack.
 */
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/routing/ShellChainNavigator.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"

#include <gtest/gtest.h>

namespace {

const QStringList kModuleTabs = {"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                                 "AmmTabRoute",      "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};

class SidechainHomePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        // The explorer tab reads the chain through these; nothing answers on port 1.
        locator().registerSingleton<OrchestratorRPC>(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), 1));
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        std::vector<RouteEntry> table;
        RouteEntry home;
        home.name = SidechainHomeRoute::kName;
        home.initial = true;
        // Runs each time the router needs a new home page, so homeBuilds tells a reused page from
        // a rebuilt one.
        home.page = [this](const RouteValue &route, RootRouter &r) {
            ++homeBuilds;
            return new SidechainHomePage(route, r, shellTabRouteConfig(kModuleTabs), shellTabOrder(kModuleTabs));
        };
        table.push_back(home);
        table.push_back(plainEntry("Other"));
        router = std::make_shared<RootRouter>(std::move(table));
    }
    void TearDown() override { locator().reset(); }

    // The cast is unchecked: call this only while the home page is on top, not while "Other"
    // covers it.
    TabRouter *tabs() const { return static_cast<SidechainHomePage *>(router->topPage())->tabRouter(); }
    QString activePage() const { return tabs()->currentWidget()->objectName(); }

    CapturedLog log;
    std::shared_ptr<RootRouter> router;
    int homeBuilds = 0;
};

TEST_F(SidechainHomePageTest, TabIndicesFollowTheModulesTabCount) {
    const QStringList order = shellTabOrder(kModuleTabs);
    EXPECT_EQ(order.indexOf("ParentChainRoute"), 0);
    EXPECT_EQ(order.indexOf("SidechainHomepageRoute"), 3);
    EXPECT_EQ(order.indexOf("RidovuviTabRoute"), 4);
    // The last module tab is at 4 + 6 - 1 = 9, and the console and the settings follow at 10 and
    // 11.
    EXPECT_EQ(order.indexOf("AuctionBrowserTabRoute"), 9);
    EXPECT_EQ(order.indexOf("ConsoleTabRoute"), 10);
    EXPECT_EQ(order.indexOf("SidechainSettingsRoute"), 11);
    // With two module tabs the console and the settings move up by four.
    const QStringList two = shellTabOrder({"OneRoute", "TwoRoute"});
    EXPECT_EQ(two.indexOf("OneRoute"), 4);
    EXPECT_EQ(two.indexOf("ConsoleTabRoute"), 6);
    EXPECT_EQ(two.indexOf("SidechainSettingsRoute"), 7);

    const auto table = shellTabRouteConfig(kModuleTabs);
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[3].name, "SidechainHomepageRoute");
    EXPECT_TRUE(table[3].initial);
    // Position in this table is not the tab index: settings is entry 10 here but tab 11 in
    // shellTabOrder. An index from one must not be used in the other.
    EXPECT_EQ(table[10].name, "SidechainSettingsRoute") << "the child table lists settings before the console";
    // The page's object name is the route's name with its Route ending exchanged for Page;
    // activePage() is compared with names of this form.
    EXPECT_EQ(pageNameOf("AuctionBrowserTabRoute"), "AuctionBrowserTabPage");
}

TEST_F(SidechainHomePageTest, StartsOnTheHomeTabAndOpenTabSwitchesWithoutASecondHomePage) {
    // Must come before tabs(), which needs a home page on top.
    ASSERT_TRUE(awaitTask(router->navigate(SidechainHomeRoute())));
    EXPECT_EQ(tabs()->activeIndex(), 3);
    EXPECT_EQ(activePage(), "SidechainHomepagePage");

    ShellChainNavigator navigator(router);
    awaitTask(navigator.openTab(SidechainSettingsRoute()));
    EXPECT_EQ(tabs()->activeIndex(), 11);
    awaitTask(navigator.openTab(RouteValue("RidovuviMessagingRoute")));
    EXPECT_EQ(tabs()->activeIndex(), 5);
    EXPECT_EQ(activePage(), "RidovuviMessagingPage");
    // Tabs switch inside the home page, so the root stack does not grow.
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
    EXPECT_EQ(homeBuilds, 1);

    // Opening a tab while another page is on top returns to the home page.
    ASSERT_TRUE(router->pushEntry(RouteValue("Other")).id);
    // Has to remove "Other" from the stack as well as switch the tab.
    awaitTask(navigator.openTab(RouteValue("AmmTabRoute")));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
    EXPECT_EQ(activePage(), "AmmTabPage");
    // The home page stayed alive beneath "Other" and was uncovered, not built a second time.
    EXPECT_EQ(homeBuilds, 1);
}

TEST_F(SidechainHomePageTest, AHomeRouteWithATabChildStartsOnThatTabAndBuildsNoOther) {
    // The child route names the tab to start on, in place of the table's initial one at index 3.
    SidechainHomeRoute withChild({ExplorerRoute()});
    ASSERT_TRUE(awaitTask(router->navigate(withChild)));
    EXPECT_EQ(tabs()->activeIndex(), 1);
    // Tabs are built when first shown, so the default tab must not be built and then left.
    EXPECT_EQ(tabs()->builtCount(), 1);
}

} // namespace
