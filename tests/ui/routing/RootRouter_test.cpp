/*
 * Tests the route stack, the order in which guards decide, and the widget that shows the result,
 * with scripted guards and no daemon. A navigation runs the guards of its route one after another
 * and changes the stack only when all of them agree, while a guard may put a detour page in front
 * until its resolver is answered. Tests that need to look in between keep the resolver outside the
 * guard, start the navigation detached and answer it later. The outlet follows the router: it
 * shows the top page, the waiting page or an empty filler.
 */
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/routing/WaitingForDaemonPage.h"

#include "core/utils/ServiceLocator.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class RootRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locator is shared by the whole process, so leftovers are cleared before the logger
        // goes in. The router's errors then land in log, where the tests look for them.
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
    }
    void TearDown() override { locator().reset(); }

    // "Home" (initial, guarded by guards, built as a RecordingHostPage), "Detour", "Other".
    std::shared_ptr<RootRouter> makeRouter(std::vector<std::shared_ptr<RouteGuard>> guards = {}) {
        std::vector<RouteEntry> table;
        RouteEntry home;
        home.name = "Home";
        // The outlet starts this route by itself, so tests with an outlet do not call navigate for
        // it.
        home.initial = true;
        home.guards = std::move(guards);
        home.page = [this](const RouteValue &route, RootRouter &) {
            auto *page = new RecordingHostPage;
            page->setObjectName("Home");
            // One entry for each build, so its size tells a page that was built again from one
            // that was returned to.
            homeBuilds.push_back(route);
            return page;
        };
        table.push_back(home);
        table.push_back(plainEntry("Detour"));
        table.push_back(plainEntry("Other"));
        return std::make_shared<RootRouter>(std::move(table));
    }

    CapturedLog log;
    std::vector<RouteValue> homeBuilds;
};

TEST_F(RootRouterTest, PushPopAndNavigateBackToARouteOnTheStack) {
    auto router = makeRouter();
    ASSERT_TRUE(awaitTask(router->navigate(RouteValue("Home"))));
    // push returns a handle that is done once its page has left the stack, however that comes
    // about.
    auto other = router->push(RouteValue("Other"));
    auto detour = router->push(RouteValue("Detour"));
    EXPECT_EQ(router->stackNames(), QStringList({"Home", "Other", "Detour"}));
    EXPECT_EQ(router->topPage()->objectName(), "Detour");

    EXPECT_TRUE(router->pop());
    // Only the page that was popped is done. The one below it is on the stack and still open.
    EXPECT_TRUE(detour->isDone());
    EXPECT_FALSE(other->isDone());

    // Navigating to a route that is already on the stack takes away what lies above it and hands
    // the new child routes to the existing page.
    RouteValue withChild("Home");
    withChild.initialChildren.push_back(RouteValue("Tab0"));
    EXPECT_TRUE(awaitTask(router->navigate(withChild)));
    EXPECT_EQ(router->stackNames(), QStringList({"Home"})) << "returned to the page, not pushed again";
    EXPECT_TRUE(other->isDone());
    EXPECT_EQ(homeBuilds.size(), 1u);
    auto *home = dynamic_cast<RecordingHostPage *>(router->topPage());
    ASSERT_TRUE(home);
    ASSERT_EQ(home->received.size(), 1u);
    // The first index is the delivery and the second the route within it.
    EXPECT_EQ(home->received[0][0].name, "Tab0");

    EXPECT_TRUE(router->pop());
    EXPECT_FALSE(router->pop()) << "nothing left";
}

TEST_F(RootRouterTest, GuardsDecideInOrderAndAFailingOneRejects) {
    struct Case {
        const char *what;
        std::vector<bool> decisions; // continue/reject per guard
        // When set, the second guard throws and its entry in decisions is not used.
        bool throwsSecond;
        bool shown;
        int secondCalls;
        int thirdCalls;
    };
    // Each row gives the decisions, whether the second guard throws, whether the page comes up,
    // and the calls of the second and third guards. In "the second rejects" the first agrees, the
    // second is asked once and refuses, and the third is not asked at all, hence 1 and 0.
    const Case cases[] = {
        {"all continue", {true, true, true}, false, true, 1, 1},
        {"the first rejects", {false, true, true}, false, false, 0, 0},
        {"the second rejects", {true, false, true}, false, false, 1, 0},
        {"the second throws", {true, true, true}, true, false, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        homeBuilds.clear();
        auto first = decidingGuard("FirstGuard", c.decisions[0]);
        std::shared_ptr<ScriptedGuard> second =
            c.throwsSecond ? std::make_shared<ScriptedGuard>("SecondGuard",
                                                             [](auto, RootRouter &) -> QCoro::Task<void> {
                                                                 throw std::runtime_error("status unreadable");
                                                                 // Never reached, but it makes the lambda a
                                                                 // coroutine. The exception is therefore stored in
                                                                 // the task and met when the guard is awaited, not
                                                                 // thrown out of the call itself.
                                                                 co_return;
                                                             })
                           : decidingGuard("SecondGuard", c.decisions[1]);
        auto third = decidingGuard("ThirdGuard", c.decisions[2]);
        auto router = makeRouter({first, second, third});
        // Gives the stack a page that a rejected navigation has to leave in place.
        router->pushEntry(RouteValue("Other"));

        EXPECT_EQ(awaitTask(router->navigate(RouteValue("Home"))), c.shown);
        EXPECT_EQ(second->calls, c.secondCalls);
        EXPECT_EQ(third->calls, c.thirdCalls);
        EXPECT_EQ(router->stackNames(), c.shown ? QStringList({"Other", "Home"}) : QStringList({"Other"}));
        // Only a guard that throws is logged as failed. A plain refusal is a normal answer and
        // leaves no such error.
        EXPECT_EQ(log.has(Logger::Level::Error, "SecondGuard failed, navigation to Home rejected"), c.throwsSecond);
    }
}

TEST_F(RootRouterTest, ARedirectStaysUntilTheGuardDecidesAndLeavingItRejects) {
    std::shared_ptr<NavigationResolver> held;
    auto redirecting =
        std::make_shared<ScriptedGuard>("RedirectingGuard", [&held](auto resolver, RootRouter &) -> QCoro::Task<void> {
            // The guard's coroutine returns without a decision, so the navigation now hangs on the
            // resolver kept here. The test plays the part of whatever answers it later.
            held = resolver;
            resolver->redirectUntil(RouteValue("Detour"));
            co_return;
        });
    auto router = makeRouter({redirecting});

    // Decided while the detour is shown: the detour goes, the route comes.
    bool shown = false;
    bool done = false;
    // The locals are passed as reference parameters, not captured, because the lambda object does
    // not outlive this statement. The test has to see the navigation end before they go out of
    // scope.
    detach([](std::shared_ptr<RootRouter> r, bool &shown, bool &done) -> QCoro::Task<void> {
        shown = co_await r->navigate(RouteValue("Home"));
        done = true;
    }(router, shown, done));
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Detour"}); }));
    EXPECT_FALSE(done);
    // Letting the route through also removes the detour, which the test does not pop itself.
    held->next(true);
    ASSERT_TRUE(pollUntil([&] { return done; }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(router->stackNames(), QStringList({"Home"}));
    held->next(false); // a late decision changes nothing
    EXPECT_EQ(router->stackNames(), QStringList({"Home"}));

    // The detour closed before any decision: nothing else could resolve it.
    router->pop();
    done = false;
    detach([](std::shared_ptr<RootRouter> r, bool &shown, bool &done) -> QCoro::Task<void> {
        shown = co_await r->navigate(RouteValue("Home"));
        done = true;
    }(router, shown, done));
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Detour"}); }));
    router->pop();
    ASSERT_TRUE(pollUntil([&] { return done; }));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(router->stack().empty());
    // held was overwritten by the second run of the guard, so this is the resolver of the
    // navigation that was just rejected.
    EXPECT_TRUE(held->isResolved());
}

// A detour let through while a later guard still decides stays on screen
// until that guard has: the window never drops to the waiting page or the
// empty filler in between, each of which would take the focus of the page.
TEST_F(RootRouterTest, ADetourLetThroughStaysOnScreenUntilTheLaterGuardsDecide) {
    // shown lists the pages in the order the outlet displays them. A refusal leaves nothing on the
    // stack, so the filler follows the detour.
    const struct {
        const char *what;
        bool laterPasses;
        QStringList stack;
        QStringList shown;
    } cases[] = {
        {"the route comes in", true, {"Home"}, {"Detour", "Home"}},
        {"a later guard refuses it", false, {}, {"Detour", "routerEmptyPage"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<NavigationResolver> first;
        std::shared_ptr<NavigationResolver> later;
        auto redirecting = std::make_shared<ScriptedGuard>("RedirectingGuard",
                                                           [&first](auto resolver, RootRouter &) -> QCoro::Task<void> {
                                                               first = resolver;
                                                               resolver->redirectUntil(RouteValue("Detour"));
                                                               co_return;
                                                           });
        auto holding =
            std::make_shared<ScriptedGuard>("HoldingGuard", [&later](auto resolver, RootRouter &) -> QCoro::Task<void> {
                // This guard only hands out its resolver. A non-null later therefore proves that
                // the first guard's answer was taken and the second guard has been asked.
                later = resolver;
                co_return;
            });
        auto router = makeRouter({redirecting, holding});
        QStringList shown;
        RouterOutlet outlet(router);
        // The outlet has started the initial route, and the first guard has already sent it to the
        // detour.
        ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Detour"}); }));
        // The page on screen is noted before the signal is connected, and every change after that
        // adds a name. A brief switch to the waiting page or the filler would leave an extra entry
        // and fail the comparison.
        shown << outlet.currentWidget()->objectName();
        QObject::connect(&outlet, &QStackedWidget::currentChanged, &outlet,
                         [&] { shown << outlet.currentWidget()->objectName(); });

        first->next(true);
        ASSERT_TRUE(pollUntil([&] { return later != nullptr; }));
        // The first guard has agreed, but the detour may go only when the last decision is in.
        EXPECT_EQ(router->stackNames(), QStringList({"Detour"}));
        later->next(c.laterPasses);
        ASSERT_TRUE(pollUntil([&] { return router->stackNames() == c.stack; }));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(RootRouterTest, ANavigationPendingOnADetourEndsRejectedWhenItsRouterIsDestroyed) {
    auto redirecting =
        std::make_shared<ScriptedGuard>("RedirectingGuard", [](auto resolver, RootRouter &) -> QCoro::Task<void> {
            resolver->redirectUntil(RouteValue("Detour"));
            co_return;
        });
    auto router = makeRouter({redirecting});
    std::optional<bool> shown;
    // Uses a plain pointer so that the coroutine does not own the router. The reset below then
    // really destroys it while the navigation is suspended.
    detach([](RootRouter *r, std::optional<bool> &out) -> QCoro::Task<void> {
        out = co_await r->navigate(RouteValue("Home"));
    }(router.get(), shown));
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Detour"}); }));
    router.reset();
    // Ending with false is what lets the caller go on. Without it the coroutine would wait on a
    // detour that no longer exists.
    ASSERT_TRUE(pollUntil([&] { return shown.has_value(); })) << "the navigation never ended";
    EXPECT_FALSE(*shown);
}

TEST_F(RootRouterTest, TheOutletStartsTheInitialRouteOnceAndShowsTheWaitingPageAboveTheStack) {
    auto router = makeRouter();
    RouterOutlet outlet(router);
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Home"}); }));
    // The outlet has already started the router, so a second start must not push Home again.
    router->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(router->stackNames(), QStringList({"Home"}));
    EXPECT_EQ(outlet.currentWidget(), router->topPage());

    // beginWait returns a number that names this wait, and the error text and the end of the wait
    // are both given with it.
    const quint64 wait = router->beginWait();
    EXPECT_EQ(outlet.currentWidget(), outlet.waitingPage());
    router->setWaitError(wait, "[unavailable] connection refused");
    EXPECT_EQ(outlet.waitingPage()->error(), "[unavailable] connection refused");
    router->endWait(wait);
    // The wait only covered the stack, so the same top page comes back when it ends.
    EXPECT_EQ(outlet.currentWidget(), router->topPage());

    router->pop();
    // With no page and no wait the outlet falls back to its filler.
    EXPECT_EQ(outlet.currentWidget()->objectName(), "routerEmptyPage");
}

TEST_F(RootRouterTest, WhileGuardsDecideTheFirstRouteTheOutletShowsTheWaitingPage) {
    std::shared_ptr<NavigationResolver> held;
    auto holding =
        std::make_shared<ScriptedGuard>("HoldingGuard", [&held](auto resolver, RootRouter &) -> QCoro::Task<void> {
            held = resolver;
            co_return;
        });
    auto router = makeRouter({holding});
    RouterOutlet outlet(router);
    // The guard has been asked but has not answered, so the stack is empty and the router is still
    // deciding.
    ASSERT_TRUE(pollUntil([&] { return held != nullptr; }));
    EXPECT_EQ(outlet.currentWidget(), outlet.waitingPage()) << "nothing else to show yet";
    held->next(true);
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Home"}); }));
    EXPECT_EQ(outlet.currentWidget(), router->topPage());

    // Guards of a later navigation leave the page on screen.
    held.reset();
    // Home is already on the stack, yet its guard is asked again. The continuation drops the bool,
    // which nobody reads here.
    detach(router->navigate(RouteValue("Home")).then([](bool) {}));
    ASSERT_TRUE(pollUntil([&] { return held != nullptr; }));
    // The first route is on screen by now, so an undecided guard no longer brings up the waiting
    // page.
    EXPECT_EQ(outlet.currentWidget(), router->topPage());
    // Answers the guard so that the navigation does not stay pending at the end of the test.
    held->next(false);
}

// The waiting page is made only for a wait: a start whose guards decide at
// once builds none (it watches the daemon's state from its making on).
TEST_F(RootRouterTest, TheOutletMakesTheWaitingPageOnlyOnceAGuardWaits) {
    auto router = makeRouter();
    RouterOutlet outlet(router);
    ASSERT_TRUE(pollUntil([&] { return router->stackNames() == QStringList({"Home"}); }));
    // Searched for among the outlet's children by type, so a page that was made but is not shown
    // would be found too.
    EXPECT_EQ(outlet.findChild<WaitingForDaemonPage *>(), nullptr);

    const quint64 wait = router->beginWait();
    router->setWaitError(wait, "[unavailable] connection refused");
    const auto *made = outlet.findChild<WaitingForDaemonPage *>();
    // The wait alone, begun here by hand without any guard, is enough to have the page made, and
    // the error reaches it as well.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(outlet.currentWidget(), made);
    EXPECT_EQ(made->error(), "[unavailable] connection refused");
    router->endWait(wait);
    EXPECT_EQ(outlet.currentWidget(), router->topPage());
}

TEST_F(RootRouterTest, APageThatCannotBeBuiltIsNotPlaced) {
    std::vector<RouteEntry> table;
    RouteEntry broken;
    broken.name = "Broken";
    // The return type has to be written out, as the body only throws and leaves nothing to deduce
    // it from.
    broken.page = [](const RouteValue &, RootRouter &) -> QWidget * { throw std::runtime_error("no data"); };
    table.push_back(broken);
    RootRouter router(std::move(table));
    auto left = router.push(RouteValue("Broken"));
    // The handle is done although the page never reached the stack, so a caller waiting for the
    // page to close is not left hanging.
    ASSERT_TRUE(pollUntil([&] { return left->isDone(); }));
    EXPECT_TRUE(router.stack().empty());
    EXPECT_TRUE(log.has(Logger::Level::Error, "RootRouter: could not build the page of Broken"));
}

} // namespace
