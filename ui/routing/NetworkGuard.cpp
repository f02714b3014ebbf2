/*
 * Holds a navigation in up to two stages. It first loads the Bitcoin configuration until there is
 * one; then, on a network that is not allowed, it pushes the switch page and waits until that page
 * is left. The wait object is confined to the first stage, so it has ended before the switch page
 * is pushed.
 */
#include "ui/routing/NetworkGuard.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/NavigationResolver.h"
#include "ui/routing/RouterWait.h"
#include "ui/routing/ShellRoutes.h"

std::optional<QString> NetworkGuard::daemonStartFailure() {
    const auto binaries = locator().maybeGet<BinaryProvider>();
    if (!binaries) return std::nullopt;
    for (const BinaryPtr &b : binaries->binaries()) {
        if (b->type() != orchestrator::v1::BINARY_TYPE_CRAVELD) continue;
        if (const auto failure = binaries->startFailure(*b)) return *failure;
    }
    return std::nullopt;
}

bool NetworkGuard::isAllowed(BitcoinNetwork network) {
    return network == orchestrator::v1::BITCOIN_NETWORK_YSSEL || network == orchestrator::v1::BITCOIN_NETWORK_SIGNET ||
           network == orchestrator::v1::BITCOIN_NETWORK_REGTEST;
}

QCoro::Task<void> NetworkGuard::onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) {
    const auto conf = locator().get<BitcoinConfProvider>();
    QPointer<RootRouter> alive(&router);
    if (!conf->hasConfig()) {
        RouterWait wait(router);
        wait.setError(kWaitText);
        while (!conf->hasConfig()) {
            co_await conf->loadConfig();
            // Checked after each suspension: the router may have been destroyed, or the navigation
            // decided elsewhere, in the meantime.
            if (!alive || resolver->isResolved()) co_return;
            if (conf->hasConfig()) break;
            // A daemon that cannot start says why; the person waits for nothing otherwise.
            wait.setError(daemonStartFailure().value_or(kWaitText));
            co_await delay(kRetryMs);
            if (!alive || resolver->isResolved()) co_return;
        }
    }
    if (isAllowed(conf->network())) {
        resolver->next(true);
        co_return;
    }
    RootRouter::Pushed page = router.pushEntry(NetworkSwitchRoute());
    // Without a page there is nothing to wait for, so the navigation is refused rather than left
    // pending.
    if (!page.id) {
        resolver->next(false);
        co_return;
    }
    // The router's stack owns the page's completion; held here it would keep
    // this wait (and all it holds) alive after a router destroyed meanwhile.
    const QPointer<Completion> left = page.left.get();
    page.left.reset();
    co_await left->wait();
    if (!alive) co_return;
    // Leaving the page does not prove a switch, so the network is read again: if it is unchanged,
    // the navigation is rejected.
    resolver->next(isAllowed(conf->network()));
}
