/*
 * Holds a navigation until the wallet's state allows it. WalletGuard asks whether a wallet exists
 * and redirects to creation if not; PasswordGuard asks whether one must be unlocked and opens the
 * unlock page. Both put the question through a DaemonAsk, answer through the resolver, and check
 * that the router still lives after that wait, before they go on.
 */
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/DaemonAsk.h"
#include "ui/routing/NavigationResolver.h"
#include "ui/routing/PasswordGuard.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/UnlockPrompt.h"
#include "ui/routing/WalletGuard.h"

namespace {

DaemonAsk hasWalletAsk(std::shared_ptr<WalletReaderProvider> reader) {
    return {[reader] { return reader->hasWallet(); }, [reader] { return reader->lastError(); }};
}

QCoro::Task<void> resumeAfterCreation(std::shared_ptr<WalletReaderProvider> reader,
                                      std::shared_ptr<NavigationResolver> resolver, QPointer<RootRouter> router) {
    const DaemonAsk ask = hasWalletAsk(reader);
    const std::optional<bool> found = co_await ask.untilKnown(resolver, router);
    // No answer leaves the resolver untouched; a known "no wallet" refuses the navigation instead
    // of redirecting again.
    if (found) resolver->next(*found);
}

} // namespace

QCoro::Task<void> WalletGuard::onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) {
    const auto reader = locator().get<WalletReaderProvider>();
    const QPointer<RootRouter> alive(&router);
    const DaemonAsk ask = hasWalletAsk(reader);
    const std::optional<bool> found = co_await ask.untilKnown(resolver, alive);
    if (!found || !alive) co_return;
    if (*found) {
        resolver->next(true);
        co_return;
    }
    // Weak, so a creation page that keeps the callback does not keep the navigation alive with it.
    const std::weak_ptr<NavigationResolver> pending = resolver;
    // Shared by all copies of the callback. The flag is needed beside isResolved(), which stays
    // false while the first call is still asking.
    auto called = std::make_shared<bool>(false);
    auto resume = [pending, called, reader, alive] {
        const auto held = pending.lock();
        if (*called || !held || held->isResolved()) return;
        *called = true;
        detach(resumeAfterCreation(reader, held, alive), QStringLiteral("WalletGuard.resume"));
    };
    resolver->redirectUntil(createWalletRoute_(std::make_shared<const std::function<void()>>(std::move(resume))));
}

QCoro::Task<void> PasswordGuard::onNavigation(std::shared_ptr<NavigationResolver> resolver, RootRouter &router) {
    const auto reader = locator().get<WalletReaderProvider>();
    if (reader->isWalletUnlocked()) {
        resolver->next(true);
        co_return;
    }
    const QPointer<RootRouter> alive(&router);
    // Loaded wallets settle it whatever the status says.
    const DaemonAsk needsUnlock{[reader]() -> QCoro::Task<std::optional<bool>> {
                                    // Checked anew at each ask, so an unlock that happens during
                                    // the wait ends it.
                                    if (reader->isWalletUnlocked()) co_return false;
                                    co_return co_await reader->isWalletEncrypted();
                                },
                                [reader] { return reader->lastError(); }};
    const std::optional<bool> locked = co_await needsUnlock.untilKnown(resolver, alive);
    if (!locked || !alive) co_return;
    if (!*locked || reader->isWalletUnlocked()) {
        resolver->next(true);
        co_return;
    }
    // The unlocked page stays shown until the route comes in over it.
    if (const std::optional<quint64> page = co_await openUnlockPage(router)) resolver->keepUntilPlaced(*page);
    // Leaving the unlock page is no proof of unlocking, so the reader decides: still locked means
    // the navigation is refused.
    resolver->next(reader->isWalletUnlocked());
}
