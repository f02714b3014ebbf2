#include "core/providers/config/BitcoinConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/NetworkGuard.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/UnlockPrompt.h"
#include "ui/routing/WaitingForDaemonPage.h"

#include <QAccessible>

namespace {

// The network guard against the stand-in's Bitcoin configuration.
class NetworkGuardTest : public ConfigStandinTest {
protected:
    void SetUp() override {
        ConfigStandinTest::SetUp();
        // The provider is registered in the locator because the guard is built without arguments
        // and has to find it there. It needs the daemon's endpoint, so the base has to be set up
        // first.
        conf = std::make_shared<BitcoinConfProvider>(endpoint());
        BitcoinConfProvider::registerInLocator(conf);
    }
    void TearDown() override {
        conf->dispose();
        ConfigStandinTest::TearDown();
    }

    std::shared_ptr<RootRouter> makeRouter() {
        std::vector<RouteEntry> table;
        RouteEntry home = plainEntry(SidechainHomeRoute::kName);
        home.initial = true;
        // Only the home route is guarded. The switch page has no guard, so the redirect to it
        // cannot be held up in turn.
        home.guards.push_back(std::make_shared<NetworkGuard>());
        table.push_back(home);
        table.push_back(plainEntry(NetworkSwitchRoute::kName));
        return std::make_shared<RootRouter>(std::move(table));
    }

    // Navigates home on its own; done and shown once it returns.
    struct Navigation {
        bool done = false;
        bool shown = false;
    };
    static std::shared_ptr<Navigation> navigateHome(std::shared_ptr<RootRouter> router) {
        auto nav = std::make_shared<Navigation>();
        // The lambda captures nothing and takes all it needs as parameters. Those are copied into
        // the coroutine's frame, while the lambda object itself is gone once this statement ends.
        // The copied pointer also keeps the router alive until the navigation returns.
        detach([](std::shared_ptr<RootRouter> r, std::shared_ptr<Navigation> n) -> QCoro::Task<void> {
            n->shown = co_await r->navigate(SidechainHomeRoute());
            n->done = true;
        }(std::move(router), nav));
        return nav;
    }

    std::shared_ptr<BitcoinConfProvider> conf;
};

TEST_F(NetworkGuardTest, AnAllowedNetworkPassesAndAnyOtherGetsTheSwitchPageFirst) {
    FakeClock clock;
    awaitTask(conf->loadConfig(true));
    auto router = makeRouter();
    EXPECT_TRUE(awaitTask(router->navigate(SidechainHomeRoute())));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));

    // Empties the stack, so the next navigation has to pass the guard and place the page anew.
    // Regtest then goes through without the switch page, as the first network did.
    router->pop();
    QObject context;
    awaitTask(conf->swapNetworkById(&context, "regtest"));
    ASSERT_EQ(conf->network(), orchestrator::v1::BITCOIN_NETWORK_REGTEST);
    EXPECT_TRUE(awaitTask(router->navigate(SidechainHomeRoute())));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
}

class MainnetGuardTest : public NetworkGuardTest {
protected:
    QStringList extraArgs() const override { return {"--network", "mainnet"}; }
};

TEST_F(MainnetGuardTest, SwitchingToSignetOnTheSwitchPageLetsTheNavigationOnAndClosingWithoutRejects) {
    FakeClock clock;
    awaitTask(conf->loadConfig(true));
    ASSERT_EQ(conf->network(), orchestrator::v1::BITCOIN_NETWORK_MAINNET);
    auto router = makeRouter();

    // Closed without a switch: rejected, nothing shown.
    auto nav = navigateHome(router);
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"NetworkSwitchRoute"}); }));
    // The page closes with the network still on mainnet, so the guard rejects and the stack stays
    // empty.
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_FALSE(nav->shown);
    EXPECT_TRUE(router->stack().empty());

    // Switched to signet on the page, then closed: on to the home page.
    nav = navigateHome(router);
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"NetworkSwitchRoute"}); }));
    QObject context;
    awaitTask(conf->swapNetworkById(&context, "signet"));
    ASSERT_EQ(conf->network(), orchestrator::v1::BITCOIN_NETWORK_SIGNET);
    // The network is already signet, but the switch page has to close before the home page takes
    // its place.
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_TRUE(nav->shown);
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
}

TEST_F(MainnetGuardTest, ARouterDestroyedWhileTheSwitchPageIsOpenEndsTheNavigationRejected) {
    FakeClock clock;
    awaitTask(conf->loadConfig(true));
    auto router = makeRouter();
    // The optional keeps a navigation that has not ended apart from one that ended with false.
    std::optional<bool> shown;
    // Takes a plain pointer on purpose: a shared one in the coroutine would keep the router alive,
    // and the reset below would destroy nothing.
    detach([](RootRouter *r, std::optional<bool> &out) -> QCoro::Task<void> {
        out = co_await r->navigate(SidechainHomeRoute());
    }(router.get(), shown));
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"NetworkSwitchRoute"}); }));
    router.reset();
    ASSERT_TRUE(pollUntil([&] { return shown.has_value(); })) << "the guard still waits on a page that is gone";
    EXPECT_FALSE(*shown);
}

TEST_F(MainnetGuardTest, BeforeTheFirstConfigurationTheGuardWaitsInsteadOfTakingTheDefaultSignet) {
    FakeClock clock;
    // With connections refused the provider keeps its default, signet, which the guard would let
    // through. Only hasConfig() tells the default from a network that was really read.
    daemon->post("/connections/refuse", Json{{"on", true}});
    ASSERT_FALSE(conf->hasConfig());
    ASSERT_EQ(conf->network(), orchestrator::v1::BITCOIN_NETWORK_SIGNET) << "the provider's default";
    auto router = makeRouter();
    RouterOutlet outlet(router);

    ASSERT_TRUE(pollUntil([&] { return router->isWaiting(); }));
    EXPECT_EQ(outlet.currentWidget(), outlet.waitingPage());
    EXPECT_EQ(outlet.waitingPage()->error(), NetworkGuard::kWaitText);
    // A wait that passes by itself is shown, not called out as a fault.
    auto *words = outlet.waitingPage()->findChild<QWidget *>(QStringLiteral("waitingForDaemonError"));
    ASSERT_TRUE(words);
    EXPECT_NE(QAccessible::queryAccessibleInterface(words)->role(), QAccessible::AlertMessage);
    // 2 s of fake time with the daemon still away must not bring up a page.
    advance(clock, 2000);
    EXPECT_TRUE(router->stack().empty()) << "no page while the configuration is unknown";

    daemon->post("/reset", Json::object());
    // Retry rounds until the guard has read the configuration, however slow the machine.
    pollUntil(
        [&] {
            // Each round first looks at the stack and then moves the clock by one retry interval,
            // so a slow answer just costs more rounds. The result is not checked here, as the
            // stack is compared right below.
            if (!router->stack().empty()) return true;
            advance(clock, NetworkGuard::kRetryMs);
            return false;
        },
        20000);
    EXPECT_EQ(router->stackNames(), QStringList({"NetworkSwitchRoute"})) << "mainnet, once known";
    EXPECT_FALSE(router->isWaiting());
    EXPECT_EQ(outlet.currentWidget(), router->topPage());
}

TEST(UnlockPromptTest, TwoCallsOnOneRouterShareOnePageAndBothEndWhenItCloses) {
    std::vector<RouteEntry> table{plainEntry(UnlockWalletRoute::kName)};
    RootRouter router(std::move(table));
    RootRouter other({plainEntry(UnlockWalletRoute::kName)});
    int closed = 0;
    // This lambda does capture, so its coroutines reach the counter through the lambda object. It
    // is a named local and outlives them, which a temporary would not.
    const auto open = [&closed](RootRouter &r) -> QCoro::Task<void> {
        co_await openUnlockPage(r);
        ++closed;
    };
    // A call runs up to its first suspension at once, so the stacks can be compared without
    // polling.
    detach(open(router));
    detach(open(router));
    detach(open(other));
    EXPECT_EQ(router.stackNames(), QStringList({"UnlockWalletRoute"}));
    EXPECT_EQ(other.stackNames(), QStringList({"UnlockWalletRoute"})) << "one page per router";

    router.pop();
    // One pop ends both calls on this router. The call on the other router is still waiting, so
    // the count is 2 and not 3.
    ASSERT_TRUE(pollUntil([&] { return closed == 2; }));
    detach(open(router));
    EXPECT_EQ(router.stackNames(), QStringList({"UnlockWalletRoute"})) << "a new page once the first closed";
    router.pop();
    other.pop();
    // The earlier 2, the new call on this router and the one on the other make 4.
    ASSERT_TRUE(pollUntil([&] { return closed == 4; }));
}

TEST(UnlockPromptTest, ARouterDestroyedWithThePageOpenEndsEveryCall) {
    auto router = std::make_unique<RootRouter>(std::vector<RouteEntry>{plainEntry(UnlockWalletRoute::kName)});
    int closed = 0;
    const auto open = [&closed](RootRouter &r) -> QCoro::Task<void> {
        co_await openUnlockPage(r);
        ++closed;
    };
    detach(open(*router));
    detach(open(*router));
    ASSERT_EQ(router->stackNames(), QStringList({"UnlockWalletRoute"}));
    // No page is popped here. Destroying the router has to wake both waiting calls, or their
    // coroutines would stay suspended for good.
    router.reset();
    EXPECT_TRUE(pollUntil([&] { return closed == 2; })) << closed << " of 2 calls ended";
}

} // namespace
