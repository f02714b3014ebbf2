/*
 * The waiting page goes up only after a first unanswered try, so a daemon that answers at once
 * never brings it up.
 */
#include "ui/routing/DaemonAsk.h"

#include "core/utils/Clock.h"
#include "ui/routing/NavigationResolver.h"
#include "ui/routing/RouterWait.h"

QCoro::Task<std::optional<bool>> DaemonAsk::untilKnown(std::shared_ptr<NavigationResolver> resolver,
                                                       QPointer<RootRouter> router) const {
    // Copied into the coroutine's frame, because this DaemonAsk may be gone when the coroutine
    // resumes after a wait.
    const auto askOnce = ask;
    const auto errorText = lastError;
    std::unique_ptr<RouterWait> wait;
    while (router && !resolver->isResolved()) {
        const std::optional<bool> answer = co_await askOnce();
        if (!router || resolver->isResolved()) break;
        if (answer) co_return answer;
        if (!wait) wait = std::make_unique<RouterWait>(*router);
        wait->setError(errorText ? errorText() : QString());
        co_await delay(kRetryMs);
    }
    co_return std::nullopt;
}
