#pragma once

#include "ui/routing/RouteGuard.h"

// Lets the home route through when wallets are loaded or the wallet is not
// encrypted; an encrypted, locked wallet gets the unlock page first, and the
// navigation goes on only when it left the wallet unlocked.
//
// An encryption status the daemon cannot report is not "not encrypted": the
// guard waits on the waiting page and asks again every 500 ms, so the home
// page never opens over a locked wallet.
class PasswordGuard : public RouteGuard {
public:
    QString name() const override { return QStringLiteral("PasswordGuard"); }
    QCoro::Task<void> onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) override;
};
