#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// Text values under text keys, kept in <folder>/settings.json. Reads tolerate
// any damage; writes are atomic and serialised inside the process and, through
// a lock file, between processes (this program and the sibling wallet share a
// store).
class KeyValueStore {
public:
    using Transform = std::function<QString(const std::optional<QString> &current)>;

    virtual ~KeyValueStore() = default;

    // A store over <folder>/settings.json. Touches nothing on disk; the folder
    // must exist before the first write.
    static std::shared_ptr<KeyValueStore> create(const QString &folder);

    // The text under key, or nothing. Does not wait for queued writes.
    virtual QCoro::Task<std::optional<QString>> getString(QString key) = 0;
    // Completes when the value is on disk; throws FileSystemError when the
    // file system refuses the write.
    virtual QCoro::Task<void> setString(QString key, QString text) = 0;
    // Sets key to transform(current text) as one read-modify-write under the
    // store's lock, so concurrent writers never overwrite each other's change.
    virtual QCoro::Task<void> update(QString key, Transform transform) = 0;
};
