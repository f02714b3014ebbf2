#pragma once

#include "ui/routing/RouteGuard.h"
#include "ui/routing/ShellRouteArgs.h"

#include <functional>

// Lets the home route through when a wallet exists; otherwise it shows wallet
// creation and keeps the navigation pending until the creation page calls the
// resume callback, which asks once more (a second call does nothing).
//
// A daemon that does not answer is no "no wallet": the guard waits on the
// waiting page and asks again every 500 ms, so a slow start never sends an
// existing user to wallet creation.
class WalletGuard : public RouteGuard {
public:
    // The wallet-creation route for a resume callback.
    using CreateWalletRoute = std::function<RouteValue(SharedCallback resume)>;

    explicit WalletGuard(CreateWalletRoute createWalletRoute) : createWalletRoute_(std::move(createWalletRoute)) {}

    QString name() const override { return QStringLiteral("WalletGuard"); }
    QCoro::Task<void> onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) override;

private:
    CreateWalletRoute createWalletRoute_;
};
