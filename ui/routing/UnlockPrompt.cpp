#include "ui/routing/UnlockPrompt.h"

#include "core/utils/Async.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRoutes.h"

#include <QHash>
#include <QPointer>

namespace {

// The unlock page open on each router; an entry goes when its page closes or
// its router is destroyed.
QHash<const RootRouter *, RootRouter::Pushed> &openUnlockPages() {
    static QHash<const RootRouter *, RootRouter::Pushed> pages;
    return pages;
}

RootRouter::Pushed unlockPageOn(RootRouter &router) {
    auto &pages = openUnlockPages();
    if (const auto open = pages.value(&router); open.left) return open;

    const RootRouter::Pushed pushed = router.pushEntry(UnlockWalletRoute());
    if (!pushed.id) {
        auto none = std::make_shared<Completion>();
        none->complete();
        return {0, none};
    }
    const RootRouter *key = &router;
    router.keepOnLeave(pushed.id);
    pages.insert(key, pushed);
    const auto forget = [key] { openUnlockPages().remove(key); };
    QObject::connect(pushed.left.get(), &Completion::finished, forget);
    QObject::connect(&router, &QObject::destroyed, pushed.left.get(), forget);
    return pushed;
}

} // namespace

QCoro::Task<std::optional<quint64>> openUnlockPage(RootRouter &router) {
    // Not held: the router's stack owns the page's completion, and a router
    // destroyed with the page open must end this wait instead of leaving it
    // (and its caller) suspended for good.
    RootRouter::Pushed page = unlockPageOn(router);
    const quint64 id = page.id;
    const QPointer<Completion> closed = page.left.get();
    const QPointer<RootRouter> alive(&router);
    page.left.reset();
    if (closed) co_await closed->wait();
    if (!alive || !id || !alive->contains(id)) co_return std::nullopt;
    co_return id;
}
