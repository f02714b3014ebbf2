/*
 * Carries out the store calls behind the typed templates of the class. A failed read is logged and
 * becomes nothing, which the templates turn into the setting's default, while a failed write goes
 * on to the caller. The coroutines take their arguments by value, so these outlive a suspension
 * even if the caller's objects do not.
 */
#include "core/settings/ClientSettings.h"

ClientSettings::ClientSettings(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log)
    : store_(std::move(store)), log_(log ? std::move(log) : Logger::fromLocator()) {}

QCoro::Task<std::optional<QString>> ClientSettings::readText(std::shared_ptr<KeyValueStore> store,
                                                             std::shared_ptr<Logger> log, QString key,
                                                             QString description) {
    std::exception_ptr failure;
    try {
        co_return co_await store->getString(key);
    } catch (...) {
        failure = std::current_exception();
    }
    log->e(QStringLiteral("could not get ") + description + QStringLiteral(" value"), LogError(failure));
    // An absent key also gives nothing, but through the return above and without a log line.
    co_return std::nullopt;
}

QCoro::Task<void> ClientSettings::put(std::shared_ptr<KeyValueStore> store, QString key, QString text) {
    co_await store->setString(std::move(key), std::move(text));
}

QCoro::Task<void> ClientSettings::transform(std::shared_ptr<KeyValueStore> store, QString key,
                                            KeyValueStore::Transform step) {
    co_await store->update(std::move(key), std::move(step));
}
