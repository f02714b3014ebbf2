/*
 * Turns a tab into the home route's child and awaits that navigation, on a router reference the
 * coroutine itself holds.
 */
#include "ui/routing/ShellChainNavigator.h"

#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"

QCoro::Task<void> ShellChainNavigator::openTab(RouteValue tabRoute) {
    std::vector<RouteValue> children;
    children.push_back(std::move(tabRoute));
    const auto router = router_;
    SidechainHomeRoute home(std::move(children));
    co_await router->navigate(std::move(home));
}
