#pragma once

#include "core/settings/KeyValueStore.h"
#include "core/utils/Async.h"

#include <memory>
#include <vector>

class QTimer;

// Called with "written", "flushed" and "renamed" as a write passes those steps
// of replacing the store; a test stops a writer there to kill it.
using StoreWriteStepHook = void (*)(const char *step);
void setStoreWriteStepHook(StoreWriteStepHook hook);

// The settings.json of one folder. Changes are saved behind the caller: they
// collect for a moment (kSaveDelayMs) and then go to disk together in one
// write, in call order, so a burst of changes costs one write and the input
// that made them never waits for the disk. A write takes the exclusive lock on
// settings.json.lock (trying again on a timer while another writer holds it,
// so the event loop keeps running), reads the current map, applies the
// changes, writes settings.json.<pid>.tmp, flushes it to disk and renames it
// over settings.json. Reads see the changes not yet saved; flushAll() saves
// every store's at once, before the process ends.
// A store that was read and is no store (or is no regular file) is set aside
// as settings.json.unreadable-<ms> before a fresh one is written; one the
// system refused to read fails the write and stays as it is. Temporary files
// of writers that died are removed by the next write.
class FileStorage : public KeyValueStore {
public:
    // Logs why the store reads as empty once, not on every read.
    class Report {
    public:
        void note(const QString &why);

    private:
        QString last_;
    };

    // How long changes collect before they are saved: past the frame that
    // shows them.
    static constexpr int kSaveDelayMs = 20;

    explicit FileStorage(QString settingsPath);
    ~FileStorage() override;
    FileStorage(const FileStorage &) = delete;
    FileStorage &operator=(const FileStorage &) = delete;

    // Saves what every store of the process still holds, waiting for the
    // lock: for an orderly end of the process, which runs no destructors.
    static void flushAll();

    const QString &path() const { return path_; }

    QCoro::Task<std::optional<QString>> getString(QString key) override;
    QCoro::Task<void> setString(QString key, QString text) override;
    QCoro::Task<void> update(QString key, Transform transform) override;

private:
    struct Change {
        QString key;
        Transform transform;
        std::shared_ptr<Completion> done;
    };

    // Saves the collected changes; without wait, a busy lock is tried again
    // on the timer.
    void save(bool wait);

    QString path_;
    std::shared_ptr<Report> report_;
    std::vector<Change> pending_;
    std::unique_ptr<QTimer> timer_;
    int lockPauseMs_ = 1;
};
