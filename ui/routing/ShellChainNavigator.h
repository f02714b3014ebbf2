#pragma once

#include "ui/routing/ChainNavigator.h"

#include <memory>

class RootRouter;

// Opens a tab by navigating the root router to the home route with that tab
// as its only child: back to the home page when it is on the stack, through
// the home route's guards as any navigation to it.
class ShellChainNavigator : public ChainNavigator {
public:
    explicit ShellChainNavigator(std::shared_ptr<RootRouter> router) : router_(std::move(router)) {}

    const std::shared_ptr<RootRouter> &router() const { return router_; }
    QCoro::Task<void> openTab(RouteValue tabRoute) override;

private:
    std::shared_ptr<RootRouter> router_;
};
