/*
 * Keeps settings as a list of key and text pairs; setString() goes through update() with a
 * transform that ignores the old text, so both share one path.
 */
#include "tests/support/MemoryStore.h"

#include "core/utils/Errors.h"

#include <QPointer>

QCoro::Task<std::optional<QString>> MemoryStore::getString(QString key) {
    ++reads;
    readKeys.append(key);
    if (readGate) co_await readGate->wait();
    if (!failReadsWith.isEmpty()) throw FileSystemError(failReadsWith.toStdString());
    co_return value(key);
}

std::optional<QString> MemoryStore::value(const QString &key) const {
    for (const auto &[k, v] : values_)
        if (k == key) return v;
    return std::nullopt;
}

QCoro::Task<void> MemoryStore::setString(QString key, QString text) {
    return update(std::move(key), [text](const std::optional<QString> &) { return text; });
}

QCoro::Task<void> MemoryStore::update(QString key, Transform transform) {
    ++started;
    if (gate) co_await gate->wait();
    // With failingWrites at 2, the first two writes throw and the third lands.
    if (!failWritesWith.isEmpty() && failingWrites > 0) {
        --failingWrites;
        throw FileSystemError(failWritesWith.toStdString());
    }
    // The old text is read after the gate, so of two held updates to one key, the later one builds
    // on the earlier one's result.
    const QString text = transform(value(key));
    written.append(qMakePair(key, text));
    for (auto &entry : values_) {
        if (entry.first == key) {
            entry.second = text;
            co_return;
        }
    }
    values_.append(qMakePair(key, text));
}
