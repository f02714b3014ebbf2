#pragma once

#include "core/settings/KeyValueStore.h"
#include "core/utils/Async.h"

// Called with "written", "flushed" and "renamed" as a write passes those steps
// of replacing the store; a test stops a writer there to kill it.
using StoreWriteStepHook = void (*)(const char *step);
void setStoreWriteStepHook(StoreWriteStepHook hook);

// The settings.json of one folder. Each write runs as a job of this store's
// queue, its disk work on the program's background pool (Behind::pool(), one
// thread that stays) so that the input that made the change never waits for
// the disk: take the exclusive
// lock on settings.json.lock (a busy lock is tried again on a timer), read
// the current map, change one key, write settings.json.<pid>.tmp, flush it
// to disk and rename it over settings.json. A change's transform runs on that
// thread, so it uses only what it holds. The queue outlives the store: a
// write asked for is made also when the store goes first.
// A store that was read and is no store (or is no regular file) is set aside
// as settings.json.unreadable-<ms> before a fresh one is written; one the
// system refused to read fails the write and stays as it is. Temporary files
// of writers that died are removed by the next write.
// A read answers from the store last read whole while the file keeps the
// identity it had then (inode, size, modification and change times), so a
// read of an unchanged store opens nothing; a store changed within moments
// of its read is read again next time, since file times tick coarsely.
class FileStorage : public KeyValueStore {
public:
    // Logs why the store reads as empty once, not on every read.
    class Report {
    public:
        void note(const QString &why);

    private:
        QString last_;
    };

    explicit FileStorage(QString settingsPath);

    const QString &path() const { return path_; }

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<void> setString(QString key, QString text) override;
    QCoro::Task<void> update(QString key, Transform transform) override;

    // For the end of the program, which leaves without running its event
    // loop again: waits for the writes on their way and makes those still
    // queued, in order, on this thread, giving up after limitMs. Their
    // callers are not resumed.
    static void finishWrites(int limitMs = 3000);

    struct Writes;

private:
    QString path_;
    std::shared_ptr<Report> report_;
    std::shared_ptr<Writes> writes_;
};
