/*
 * Checks the shell's root route table in two ways: as data, by reading names, guards and children,
 * and in use, by pushing routes onto a RootRouter and inspecting the page that ends up on top.
 * Pushing goes through pushEntry, which places a page without asking the guards, so no wallet or
 * network has to be set up. The fixture empties the service locator around each test and registers
 * only a logger that captures its output.
 */
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/RouteGuard.h"
#include "ui/routing/ShellRouteTable.h"
#include "ui/routing/ShellRoutes.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QStringList kModuleTabs = {"RidovuviTabRoute",      "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                                 "AmmTabRoute",           "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};

class ShellRouteTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
    }
    void TearDown() override { locator().reset(); }

    // The page the table builds for route, placed without its guards.
    PlaceholderPage *build(RootRouter &router, RouteValue route) {
        // A falsy id means no page was placed, which fails the test here. The cast below gives
        // null when the top page is of another type, so use this only for routes whose page is a
        // PlaceholderPage.
        EXPECT_TRUE(router.pushEntry(std::move(route)).id);
        return qobject_cast<PlaceholderPage *>(router.topPage());
    }

    CapturedLog log;
    ViewBuilder restoreOptions = [](QWidget *parent) {
        auto *panel = new QLabel(QStringLiteral("restore panel"), parent);
        panel->setObjectName(QStringLiteral("restorePanel"));
        return panel;
    };
};

TEST_F(ShellRouteTableTest, TheRootTableListsItsRoutesWithTheHomeRouteGuardedAndFirst) {
    const auto table = sidechainShellRoutes(kModuleTabs, restoreOptions);
    QStringList names;
    for (const RouteEntry &e : table) names << e.name;
    EXPECT_EQ(names, QStringList({"SidechainHomeRoute", "LogRoute", "UnlockWalletRoute", "VeskCreateWalletRoute",
                                  "BackupWalletRoute", "BitcoinConfEditorRoute", "EnforcerConfEditorRoute",
                                  "SidechainConfEditorRoute", "NetworkSwitchRoute"}));
    EXPECT_TRUE(table[0].initial);
    QStringList guards;
    for (const auto &guard : table[0].guards) guards << guard->name();
    EXPECT_EQ(guards, QStringList({"NetworkGuard", "WalletGuard", "PasswordGuard"}));
    // The children include more than the module's own tabs: six names are passed in and twelve
    // entries come out.
    EXPECT_EQ(table[0].children.size(), 12u);
    // Starts at 1 because the home route at index 0 is the guarded one. A guard on the create or
    // unlock page would stand in the way of the very pages the home guards lead to.
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_TRUE(table[i].guards.empty()) << table[i].name.toStdString();
}

TEST_F(ShellRouteTableTest, PagesAreBuiltFromTheirArgumentsAndTheBackupPageFallsBackToWallet) {
    RootRouter router(sidechainShellRoutes(kModuleTabs, restoreOptions));

    EXPECT_EQ(build(router, BackupWalletRoute("Ridovuvi"))->detail(), "Ridovuvi");
    // A bare RouteValue has the name but no argument object. The page then takes its name from the
    // path parameter, here "Cravel", and with neither of them it shows "wallet".
    RouteValue restored(BackupWalletRoute::kName);
    restored.pathParams.insert("appName", "Cravel");
    EXPECT_EQ(build(router, restored)->detail(), "Cravel") << "the path parameter without arguments";
    EXPECT_EQ(build(router, RouteValue(BackupWalletRoute::kName))->detail(), "wallet");

    ASSERT_TRUE(router.pushEntry(LogRoute(std::nullopt, "/data/debug.log", "Ridovuvi Logs")).id);
    auto *logs = qobject_cast<LogPage *>(router.topPage());
    ASSERT_TRUE(logs);
    EXPECT_TRUE(logs->hasBackControl()) << "pushed onto the stack it has a way back";
    // Unlike the backup page, the log page has no fallback: without arguments nothing is pushed
    // and the returned id is empty.
    EXPECT_FALSE(router.pushEntry(RouteValue(LogRoute::kName)).id) << "no page without the file it shows";

    // The create-wallet and unlock pages are real pages: tests/ui/pages/wallet drives them through this table.
    for (const char *route : {"NetworkSwitchRoute"})
        EXPECT_EQ(build(router, RouteValue(route))->pageName(), QString(route).replace("Route", "Page"));
}

} // namespace
