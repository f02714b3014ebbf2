/*
 * Drives the wallet and password guards through a real RootRouter and wallet reader, with the
 * daemon's wallet state set over its test endpoints. A navigation to the home route passes the
 * wallet guard first and the password guard second; either may put a page of its own on the stack
 * and hold the navigation until that page is resolved. The tests start navigations in the
 * background, wait for the expected stack, act as the user would, and then read whether home was
 * shown. Because the navigation stays pending meanwhile, a test must wait for done before it
 * trusts shown.
 */
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/PasswordGuard.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/routing/WalletGuard.h"

namespace {

// The wallet and password guards against the stand-in's wallet manager, on
// the fake clock.
class WalletGuardsTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
        router = makeRouter();
    }
    // Undoes SetUp in reverse: the router and its guards are released before the reader is
    // disposed, and the base fixture comes down last.
    void TearDown() override {
        router.reset();
        reader->dispose();
        StandinProviderTest::TearDown();
    }

    std::shared_ptr<RootRouter> makeRouter() {
        std::vector<RouteEntry> table;
        RouteEntry home = plainEntry(SidechainHomeRoute::kName);
        // The guard hands over a resume callback, which travels inside the create route's
        // arguments. Counting here lets a test prove that the create page was never even asked
        // for, not merely that it is absent from the stack.
        home.guards.push_back(std::make_shared<WalletGuard>([this](SharedCallback resume) -> RouteValue {
            ++createRoutes;
            return VeskCreateWalletRoute(nullptr, std::move(resume));
        }));
        // Order matters: the password guard is reached only once the wallet guard has let the
        // navigation through. The two detour entries below carry no guards, so they can be shown
        // while home is still held back.
        home.guards.push_back(std::make_shared<PasswordGuard>());
        table.push_back(home);
        table.push_back(plainEntry(VeskCreateWalletRoute::kName));
        table.push_back(plainEntry(UnlockWalletRoute::kName));
        return std::make_shared<RootRouter>(std::move(table));
    }

    // Two flags, since shown alone is false both for a pending navigation and for a rejected one.
    struct Navigation {
        bool done = false;
        bool shown = false;
    };
    std::shared_ptr<Navigation> navigateHome() {
        auto nav = std::make_shared<Navigation>();
        // The lambda captures nothing and takes its pointers as parameters. Parameters are copied
        // into the coroutine's frame, while captures would die with this temporary closure at the
        // first suspension.
        detach([](std::shared_ptr<RootRouter> r, std::shared_ptr<Navigation> n) -> QCoro::Task<void> {
            n->shown = co_await r->navigate(SidechainHomeRoute());
            // Set last, so that whoever sees done can rely on shown.
            n->done = true;
        }(router, nav));
        return nav;
    }
    bool shows(const QStringList &names) {
        return pollUntil([&] { return router->stackNames() == names; });
    }
    void wallets(const char *action, const Json &body = Json::object()) {
        daemon.post(QStringLiteral("/state/wallets/") + action, body);
    }
    // The resume callback of the create-wallet page on top.
    SharedCallback resumeOnTop() const {
        // Needs a non-empty stack, as back() on an empty one is undefined. Wait with shows()
        // first; a top page with other arguments gives null.
        const auto *args = router->stack().back().route.argsAs<VeskCreateWalletRouteArgs>();
        return args ? args->onWalletCreated : nullptr;
    }

    FakeClock clock;
    std::shared_ptr<WalletReaderProvider> reader;
    std::shared_ptr<RootRouter> router;
    int createRoutes = 0;
};

TEST_F(WalletGuardsTest, WithoutAWalletTheCreatePageResumesTheNavigationOnceAWalletExists) {
    auto nav = navigateHome();
    ASSERT_TRUE(shows({"VeskCreateWalletRoute"}));
    EXPECT_EQ(createRoutes, 1);
    const SharedCallback resume = resumeOnTop();
    ASSERT_TRUE(resume);

    // The wallet has to exist before resume is called, because the callback carries no result: it
    // only lets the held navigation go on.
    WalletWriterProvider writer(instance.dorvaneDir());
    awaitTask(writer.init());
    NewWalletArgs args;
    args.name = QStringLiteral("Main");
    awaitTask(writer.createBitcoinCoreWallet(args));
    (*resume)();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_TRUE(nav->shown);
    EXPECT_EQ(router->stackNames().first(), "SidechainHomeRoute");
    EXPECT_FALSE(router->stackNames().contains("VeskCreateWalletRoute")) << "the detour went with the decision";

    (*resume)(); // a late call changes nothing
    settle();
    EXPECT_TRUE(nav->shown);
    writer.dispose();
}

TEST_F(WalletGuardsTest, ClosingTheCreatePageWithoutAWalletRejects) {
    auto nav = navigateHome();
    ASSERT_TRUE(shows({"VeskCreateWalletRoute"}));
    // Closing the page also answers the navigation, so it ends rejected instead of waiting for a
    // callback that will not come.
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_FALSE(nav->shown);
    EXPECT_TRUE(router->stack().empty());
}

TEST_F(WalletGuardsTest, AnUnansweredStatusShowsTheWaitingPageNeverCreationNorHome) {
    RouterOutlet outlet(router);
    // Makes the status call fail, which is a different case from an answer that says there is no
    // wallet. Only the latter may lead to the create page.
    daemon.post("/faults", Json{{"method", "GetWalletStatus"},
                                {"error", {{"code", "unavailable"}, {"message", "wallet manager starting"}}}});
    auto nav = navigateHome();
    // Steps the fake clock in 500s, at most 40 times or 20,000 in all, and stops as soon as the
    // router reports waiting. The bound keeps a regression from hanging the test.
    for (int i = 0; i < 40 && !router->isWaiting(); ++i) advance(clock, 500);
    ASSERT_TRUE(router->isWaiting());
    EXPECT_EQ(outlet.currentWidget(), outlet.waitingPage());
    EXPECT_TRUE(outlet.waitingPage()->error().contains("wallet manager starting"))
        << outlet.waitingPage()->error().toStdString();
    // More time passes while the fault lasts, to show that waiting does not run out into creation
    // or home.
    advance(clock, 3000);
    EXPECT_TRUE(router->stack().empty()) << router->stackNames().join(',').toStdString();
    EXPECT_EQ(createRoutes, 0);

    // A wallet exists but its store is locked: still never home over it.
    wallets("create", Json{{"name", "Main"}});
    wallets("encrypt", Json{{"password", "hunter22"}});
    daemon.post("/reset", Json::object());
    // No second navigation is started: the one already waiting must notice by itself that the
    // status is answered again, and move on to the unlock page.
    for (int i = 0; i < 40 && router->stack().empty(); ++i) advance(clock, 500);
    EXPECT_EQ(router->stackNames(), QStringList({"UnlockWalletRoute"}));
    EXPECT_FALSE(router->isWaiting());
    EXPECT_EQ(createRoutes, 0);
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_FALSE(nav->shown);
}

TEST_F(WalletGuardsTest, ALockedWalletGetsOneUnlockPageForTwoNavigationsAndGoesHomeOnceUnlocked) {
    wallets("create", Json{{"name", "Main"}});
    wallets("encrypt", Json{{"password", "hunter22"}});

    auto first = navigateHome();
    // Started while the first is still pending, so both need an unlock at the same moment and have
    // to share one page.
    auto second = navigateHome();
    ASSERT_TRUE(shows({"UnlockWalletRoute"}));
    settle();
    EXPECT_EQ(router->stackNames(), QStringList({"UnlockWalletRoute"})) << "one unlock page";
    // The unlock comes before the pop. Closing the page with the wallet still locked would reject
    // both navigations.
    ASSERT_TRUE(awaitTask(reader->unlockWallet("hunter22")));
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return first->done && second->done; }));
    EXPECT_TRUE(first->shown);
    EXPECT_TRUE(second->shown);
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));

    // Encrypted and loaded: no unlock page.
    router->pop();
    // The first visit to home was popped above, so this is a fresh run through both guards and not
    // a leftover page.
    EXPECT_TRUE(awaitTask(router->navigate(SidechainHomeRoute())));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
}

TEST_F(WalletGuardsTest, ClosingTheUnlockPageLockedRejectsAndAnUnencryptedWalletNeedsNoPage) {
    wallets("create", Json{{"name", "Main"}});
    wallets("encrypt", Json{{"password", "hunter22"}});
    auto nav = navigateHome();
    ASSERT_TRUE(shows({"UnlockWalletRoute"}));
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return nav->done; }));
    EXPECT_FALSE(nav->shown);
    EXPECT_TRUE(router->stack().empty());

    wallets("encrypt", Json{{"password", ""}}); // no password: not encrypted
    // The reader's flag is false although nothing is locked. The navigation below must succeed all
    // the same, so the guard cannot decide by this flag alone.
    ASSERT_FALSE(reader->isWalletUnlocked()) << "no wallets loaded in test mode";
    EXPECT_TRUE(awaitTask(router->navigate(SidechainHomeRoute())));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
}

} // namespace
