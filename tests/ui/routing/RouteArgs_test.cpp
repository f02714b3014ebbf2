/*
 * Pins down when two routes count as the same and how their arguments print. The tests build
 * routes, compare them with == and through the args object they carry, and check toString()
 * character for character. Where two routes are equal their hashes must agree, and one differing
 * argument is enough to make them unequal, the view builder excepted. No router is needed, since
 * the routes are used here as plain values.
 */
#include "ui/routing/ShellRoutes.h"

#include <gtest/gtest.h>

namespace {

using orchestrator::v1::BINARY_TYPE_BITCOIND;
using orchestrator::v1::BINARY_TYPE_ENFORCER;

TEST(RouteArgsTest, LogArgumentsCompareByPathTitleAndBinaryType) {
    const LogRoute bitcoind(BINARY_TYPE_BITCOIND, "/data/debug.log", "Bitcoin Core");
    const LogRoute again(BINARY_TYPE_BITCOIND, "/data/debug.log", "Bitcoin Core");
    const LogRoute enforcer(BINARY_TYPE_ENFORCER, "/data/debug.log", "Bitcoin Core");
    const LogRoute none(std::nullopt, "/data/debug.log", "Bitcoin Core");

    EXPECT_EQ(bitcoind, again);
    EXPECT_EQ(bitcoind.args->hash(), again.args->hash());
    EXPECT_FALSE(bitcoind == enforcer);
    EXPECT_FALSE(bitcoind == none);
    // Both sides hold the text "Bitcoin Core", so only the type of the arguments can make equals()
    // answer false.
    EXPECT_FALSE(bitcoind.args->equals(BackupWalletRouteArgs("Bitcoin Core")));

    EXPECT_EQ(bitcoind.args->toString(), "LogRouteArgs{key: null, logPath: /data/debug.log, title: Bitcoin Core, "
                                         "binaryType: BINARY_TYPE_BITCOIND}");
    EXPECT_EQ(none.args->toString(),
              "LogRouteArgs{key: null, logPath: /data/debug.log, title: Bitcoin Core, binaryType: null}");
}

TEST(RouteArgsTest, CreateWalletArgumentsAreEqualForTheSameCallbackObjectAndScreen) {
    // A std::function has no equality of its own, so what counts is the shared object: lookalike
    // wraps the same empty body in a second object and must make the routes differ.
    const SharedCallback resume = std::make_shared<const std::function<void()>>([] {});
    const SharedCallback lookalike = std::make_shared<const std::function<void()>>([] {});
    const ViewBuilder one = [](QWidget *) { return nullptr; };
    const ViewBuilder other = [](QWidget *) { return nullptr; };

    const VeskCreateWalletRoute a(one, resume);
    const VeskCreateWalletRoute b(other, resume);
    EXPECT_EQ(a, b) << "the builders are not compared";
    EXPECT_EQ(a.args->hash(), b.args->hash());
    EXPECT_FALSE(a == VeskCreateWalletRoute(one, lookalike));
    EXPECT_FALSE(a == VeskCreateWalletRoute(one, resume, WelcomeScreen::restore));

    const auto *args = a.argsAs<VeskCreateWalletRouteArgs>();
    ASSERT_TRUE(args);
    EXPECT_EQ(args->appName, "Cravel");
    EXPECT_EQ(args->homeRoute, SidechainHomeRoute());
    EXPECT_EQ(args->toString(),
              "VeskCreateWalletRouteArgs{key: null, appName: Cravel, onWalletCreated: Closure, onBack: null, "
              "showFileRestore: false, additionalRestoreOptionsBuilder: Closure, onRestoreFromFile: null, "
              "successActionsBuilder: null, initialScreen: WelcomeScreen.initial, homeRoute: SidechainHomeRoute}");
}

TEST(RouteArgsTest, BackupArgumentsCarryTheAppNameAsArgumentAndPathParameter) {
    const BackupWalletRoute route("Ridovuvi");
    ASSERT_TRUE(route.argsAs<BackupWalletRouteArgs>());
    EXPECT_EQ(route.argsAs<BackupWalletRouteArgs>()->appName, "Ridovuvi");
    // The name travels twice, so it can still be read from the path when a route carries no
    // argument object.
    EXPECT_EQ(route.pathParams.value("appName"), "Ridovuvi");
    EXPECT_EQ(route.args->toString(), "BackupWalletRouteArgs{key: null, appName: Ridovuvi}");
    EXPECT_EQ(route, BackupWalletRoute("Ridovuvi"));
    EXPECT_FALSE(route == BackupWalletRoute("wallet"));
}

} // namespace
