#pragma once

#include "core/settings/KeyValueStore.h"
#include "core/utils/Async.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <limits>

// A settings store in memory whose reads and writes can be made to fail, and
// whose writes can be held until a gate opens.
class MemoryStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<void> setString(QString key, QString text) override;
    QCoro::Task<void> update(QString key, Transform transform) override;

    std::optional<QString> value(const QString &key) const;

    // Non-empty: reads throw this text.
    QString failReadsWith;
    // Non-empty: writes throw this text (after the gate, when one is set),
    // as many as failingWrites says (all by default).
    QString failWritesWith;
    int failingWrites = std::numeric_limits<int>::max();
    // Set: every write waits for it before it lands or fails.
    Completion *gate = nullptr;
    // Set: every read waits for it.
    Completion *readGate = nullptr;
    // Writes that landed, in order: key and text.
    QList<QPair<QString, QString>> written;
    // Writes that started (reached the store), landed or not.
    int started = 0;
    // Reads asked for, answered or not, and the key of each.
    int reads = 0;
    QStringList readKeys;

private:
    QList<QPair<QString, QString>> values_;
};
