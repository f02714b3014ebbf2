/*
 * Runs a write and the reload after it as one coroutine that owns its steps by value, so they
 * outlast the caller's own frame.
 */
#include "core/providers/config/ConfigProviderSteps.h"

#include "core/providers/config/ConfigSecrets.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Logger.h"

SendThenReload SendThenReload::of(QObject *owner, std::function<QCoro::Task<void>()> reload,
                                  std::shared_ptr<Logger> log, QString failurePrefix, QStringList secrets) {
    SendThenReload steps;
    steps.owner = owner;
    steps.reload = std::move(reload);
    steps.log = std::move(log);
    steps.failurePrefix = std::move(failurePrefix);
    steps.secrets = std::move(secrets);
    return steps;
}

QCoro::Task<void> sendThenReload(SendThenReload steps) {
    std::exception_ptr failure;
    try {
        co_await steps.send();
        // The owner can be destroyed while the send is awaited. The reload may use it, so it is
        // skipped once the QPointer is null.
        if (steps.owner) co_await steps.reload();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    steps.log->e(steps.failurePrefix + scrubSecrets(errorText(failure), steps.secrets));
    if (steps.rethrow) std::rethrow_exception(failure);
}
