/*
 * Checks the root route table of the shell: the order of its routes, the guards on the home route,
 * and the pages its entries build from their arguments. The page tests push entries straight onto
 * a RootRouter and inspect the page that ends up on top, so no guard has to pass first. The
 * service locator is emptied around each test and holds just a capturing logger.
 */
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/wallet/BackupWalletPage.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/RouteGuard.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/ShellRouteTable.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QStringList kRouteTableModuleTabs = {"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                                           "AmmTabRoute",      "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};

// The locator is global, so it is reset both before and after a test to keep services from leaking
// between tests.
class ShellRouteTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
    }
    void TearDown() override { locator().reset(); }

    // The page the table builds for route, placed without its guards.
    PlaceholderPage *build(RootRouter &router, RouteValue route) {
        EXPECT_TRUE(router.pushEntry(std::move(route)).id);
        return qobject_cast<PlaceholderPage *>(router.topPage());
    }

    // The app name of the backup page the table builds for route.
    std::string backupPage(RootRouter &router, RouteValue route) {
        EXPECT_TRUE(router.pushEntry(std::move(route)).id);
        // The cast gives null for a page of another class or for no page. The text returned then
        // names what was found, so a failed comparison shows it instead of crashing.
        auto *page = qobject_cast<BackupWalletPage *>(router.topPage());
        return page ? page->model().appName().toStdString()
                    : std::string("<no backup page: ") +
                          (router.topPage() ? router.topPage()->metaObject()->className() : "null") + ">";
    }

    CapturedLog log;
    ViewBuilder restoreOptions = [](QWidget *parent) {
        auto *panel = new QLabel(QStringLiteral("restore panel"), parent);
        panel->setObjectName(QStringLiteral("restorePanel"));
        return panel;
    };
};

TEST_F(ShellRouteTableTest, TheRootTableListsItsRoutesWithTheHomeRouteGuardedAndFirst) {
    const auto table = sidechainShellRoutes(kRouteTableModuleTabs, restoreOptions);
    QStringList names;
    for (const RouteEntry &e : table) names << e.name;
    // The whole list is compared, so adding, removing or moving a root route has to be matched
    // here.
    EXPECT_EQ(names, QStringList({"SidechainHomeRoute", "LogRoute", "UnlockWalletRoute", "VeskCreateWalletRoute",
                                  "BackupWalletRoute", "BitcoinConfEditorRoute", "EnforcerConfEditorRoute",
                                  "SidechainConfEditorRoute", "NetworkSwitchRoute"}));
    EXPECT_TRUE(table[0].initial);
    QStringList guards;
    for (const auto &guard : table[0].guards) guards << guard->name();
    // Order counts as well as membership: the network is checked before the wallet, and the wallet
    // before the password.
    EXPECT_EQ(guards, QStringList({"NetworkGuard", "WalletGuard", "PasswordGuard"}));
    // Four shell tabs, the six module tabs, then console and settings: 4 + 6 + 2 = 12.
    EXPECT_EQ(table[0].children.size(), 12u);
    // Starts at 1 because entry 0 is the home route, whose guards are checked above.
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_TRUE(table[i].guards.empty()) << table[i].name.toStdString();
}

TEST_F(ShellRouteTableTest, PagesAreBuiltFromTheirArgumentsAndTheBackupPageFallsBackToWallet) {
    RootRouter router(sidechainShellRoutes(kRouteTableModuleTabs, restoreOptions));

    EXPECT_EQ(backupPage(router, BackupWalletRoute("Ridovuvi")), "Ridovuvi");
    // This route carries a name and a path parameter but no typed arguments, so the page must take
    // its app name from the parameter.
    RouteValue restored(BackupWalletRoute::kName);
    restored.pathParams.insert("appName", "Cravel");
    EXPECT_EQ(backupPage(router, restored), "Cravel") << "the path parameter without arguments";
    // With neither arguments nor a parameter the name falls back to the fixed word.
    EXPECT_EQ(backupPage(router, RouteValue(BackupWalletRoute::kName)), "wallet");

    ASSERT_TRUE(router.pushEntry(LogRoute(std::nullopt, "/data/debug.log", "Ridovuvi Logs")).id);
    auto *logs = qobject_cast<LogPage *>(router.topPage());
    ASSERT_TRUE(logs);
    EXPECT_TRUE(logs->hasBackControl()) << "pushed onto the stack it has a way back";
    // A refused push shows as an entry whose id is empty, and the builder must refuse rather than
    // make a page with no path.
    EXPECT_FALSE(router.pushEntry(RouteValue(LogRoute::kName)).id) << "no page without the file it shows";
}

} // namespace
