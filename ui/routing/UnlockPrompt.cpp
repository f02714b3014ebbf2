#include "ui/routing/UnlockPrompt.h"

#include "core/utils/Async.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"

#include <QHash>
#include <QPointer>

namespace {

// The unlock page open on each router; an entry goes when its page closes or
// its router is destroyed.
QHash<const RootRouter *, std::shared_ptr<Completion>> &openUnlockPages() {
    static QHash<const RootRouter *, std::shared_ptr<Completion>> pages;
    return pages;
}

std::shared_ptr<Completion> unlockPageOn(RootRouter &router) {
    auto &pages = openUnlockPages();
    if (const auto open = pages.value(&router)) return open;

    const RootRouter::Pushed pushed = router.pushEntry(UnlockWalletRoute());
    if (!pushed.id) {
        auto none = std::make_shared<Completion>();
        none->complete();
        return none;
    }
    const RootRouter *key = &router;
    pages.insert(key, pushed.left);
    const auto forget = [key] { openUnlockPages().remove(key); };
    QObject::connect(pushed.left.get(), &Completion::finished, forget);
    QObject::connect(&router, &QObject::destroyed, pushed.left.get(), forget);
    return pushed.left;
}

} // namespace

QCoro::Task<void> openUnlockPage(RootRouter &router) {
    // Not held: the router's stack owns the page's completion, and a router
    // destroyed with the page open must end this wait instead of leaving it
    // (and its caller) suspended for good.
    std::shared_ptr<Completion> page = unlockPageOn(router);
    const QPointer<Completion> closed = page.get();
    page.reset();
    if (closed) co_await closed->wait();
}
