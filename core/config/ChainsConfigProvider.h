#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/config/Binary.h"
#include "core/config/ChainsConfigAssets.h"
#include "core/utils/Logger.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class QFileSystemWatcher;

// Called at each step of replacing the file ("written", "flushed", "renamed");
// tests stop a writer there to kill it.
using ChainsConfigWriteStepHook = void (*)(const char *step);
void setChainsConfigWriteStepHook(ChainsConfigWriteStepHook hook);
class Timer;

// The chains configuration, chains_config.json in the sibling wallet's
// folder, shared with it: seeded from the packaged copy when missing,
// brought up to date by the packaged migrations, held in memory and re-read
// (debounced) when the file changes on disk. Every write replaces the file in
// one rename, so the sibling never reads half a document.
class ChainsConfigProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;
    // A larger file is unreadable, and no migration writes one.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Seeds, migrates (unless paranoidMode), loads and starts watching.
    // Throws only when not even the fallback document can be written.
    static QCoro::Task<std::shared_ptr<ChainsConfigProvider>> create(QString folder, bool paranoidMode,
                                                                     ChainsConfigAssets assets = ChainsConfigAssets(),
                                                                     std::shared_ptr<Logger> logger = nullptr);

    ~ChainsConfigProvider() override;

    const QString &file() const { return file_; }
    const nlohmann::ordered_json &document() const { return document_; }

    // The entry of key under "binaries", or nothing. Throws FormatError when
    // "binaries" or the entry is present but not an object.
    std::optional<nlohmann::ordered_json> getConfig(const QString &key) const;
    // The configured descriptor of key, or nothing when absent or malformed (logged).
    BinaryPtr buildBinary(const QString &key) const;
    BinaryPtr buildBinaryByType(BinaryType type) const;
    // Every configured descriptor not marked external, in document order;
    // malformed entries are logged and left out.
    QList<BinaryPtr> buildBinaries() const;

    // How many times the file was re-read after a change on disk.
    int reloadCount() const { return reloadCount_; }

    void dispose() override;

    // The document held when the file cannot be read or seeded.
    static QByteArray fallbackText();

private:
    ChainsConfigProvider(QString file, std::shared_ptr<Logger> logger);

    void loadConfig();
    void setupFileWatcher();
    void onDirectoryChanged();
    void onFileChanged(const QString &path);
    void scheduleReload();
    void reloadConfig();
    void watchFileIfPresent();
    BinaryPtr parseEntry(const QString &key, const nlohmann::ordered_json &entry) const;

    struct FileStamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    FileStamp stampOfFile() const;

    std::shared_ptr<Logger> logger_;
    QString file_;
    QPointer<QFileSystemWatcher> watcher_;
    Timer *debounce_ = nullptr;
    nlohmann::ordered_json document_ = nlohmann::ordered_json::object();
    FileStamp lastStamp_;
    int reloadCount_ = 0;
};
