#pragma once

#include "core/settings/KeyValueStore.h"
#include "core/utils/Logger.h"

#include <memory>
#include <optional>

// Typed access to a settings store through SettingValue objects. A value that
// is missing, unreadable or does not decode reads as the setting's default.
class ClientSettings {
public:
    ClientSettings(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log);
    virtual ~ClientSettings() = default;

    const std::shared_ptr<KeyValueStore> &store() const { return store_; }

    // A new setting of the same class holding the stored value (or its default).
    template <class S>
    QCoro::Task<S> getValue(S setting) const {
        return read(store_, log_, std::move(setting));
    }

    // Stores setting.toJson() under its key, then reads the value back. A
    // write failure reaches the caller.
    template <class S>
    QCoro::Task<S> setValue(S setting) const {
        return write(store_, log_, std::move(setting));
    }

    // Stores setting.toJson() under its key and reads nothing back: for a
    // caller that already shows the value. A write failure reaches the caller.
    template <class S>
    QCoro::Task<void> storeValue(S setting) const {
        return put(store_, setting.key(), setting.toJson());
    }

    // Read-modify-write of one setting under the store's lock: merge receives
    // the stored value (its default when missing or undecodable) and gives
    // the value to store. Another program adding to the same key meanwhile
    // is never overwritten.
    template <class S, class Merge>
    QCoro::Task<S> mergeValue(S setting, Merge merge) const {
        KeyValueStore::Transform step = mergeStep(setting, std::move(merge));
        return merged(store_, log_, std::move(setting), std::move(step));
    }

    // mergeValue for a caller that already shows the value: nothing is read
    // back after the write.
    template <class S, class Merge>
    QCoro::Task<void> storeMerged(S setting, Merge merge) const {
        return transform(store_, setting.key(), mergeStep(setting, std::move(merge)));
    }

private:
    // The stored text, or nothing when absent or when the read failed (logged).
    static QCoro::Task<std::optional<QString>> readText(std::shared_ptr<KeyValueStore> store,
                                                        std::shared_ptr<Logger> log, QString key, QString description);

    static QCoro::Task<void> put(std::shared_ptr<KeyValueStore> store, QString key, QString text);
    static QCoro::Task<void> transform(std::shared_ptr<KeyValueStore> store, QString key,
                                       KeyValueStore::Transform step);

    // These hold their own references to the store and logger, so they never
    // touch the ClientSettings after an await.
    template <class S>
    static QCoro::Task<S> read(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log, S setting) {
        const std::optional<QString> text = co_await readText(store, log, setting.key(), setting.description());
        std::optional<typename S::ValueType> decoded;
        if (text) decoded = setting.fromJson(*text);
        co_return setting.withValue(std::move(decoded));
    }

    template <class S>
    static QCoro::Task<S> write(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log, S setting) {
        co_await store->setString(setting.key(), setting.toJson());
        co_return co_await read(store, log, std::move(setting));
    }

    template <class S>
    static QCoro::Task<S> merged(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log, S setting,
                                 KeyValueStore::Transform step) {
        co_await store->update(setting.key(), std::move(step));
        co_return co_await read(store, log, std::move(setting));
    }

    template <class S, class Merge>
    static KeyValueStore::Transform mergeStep(const S &setting, Merge merge) {
        return [setting, merge = std::move(merge)](const std::optional<QString> &text) {
            std::optional<typename S::ValueType> start;
            if (text) start = setting.fromJson(*text);
            typename S::ValueType base = start ? std::move(*start) : setting.defaultValue();
            return setting.withValue(merge(std::move(base))).toJson();
        };
    }

    std::shared_ptr<KeyValueStore> store_;
    std::shared_ptr<Logger> log_;
};
