#pragma once

#include "core/config/BinaryTables.h"
#include "core/config/DirectoryConfig.h"
#include "core/config/DownloadInfo.h"
#include "core/config/MetadataConfig.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Binary;
using BinaryPtr = std::shared_ptr<Binary>;

// The process-wide choice between a descriptor's two download recipes: clear
// (the default) prefers the maker's test builds where a descriptor has them;
// the dependency set-up sets it once the shipped executables are staged.
bool isSidechainApp();
void setSidechainApp(bool value);

// One captured start-up line of a process.
struct ProcessLogEntry {
    QString message;
};

// Optional constructor arguments of the executable classes; an absent one
// takes the class default. `extraBootArgs` is honoured by sidechains only.
struct BinaryArgs {
    std::optional<QString> name;
    std::optional<QString> version;
    std::optional<QString> description;
    std::optional<QString> repoUrl;
    std::shared_ptr<const DirectoryConfig> directories;
    std::shared_ptr<const MetadataConfig> metadata;
    std::optional<qint64> port;
    std::optional<int> chainLayer;
    std::optional<QStringList> extraBootArgs;
    std::optional<DownloadInfo> downloadInfo;
};

// A class's defaults; folders and recipes are built anew for each object.
struct BinaryDefaults {
    QString name;
    QString version;
    QString description;
    QString repoUrl;
    qint64 port = 0;
    int chainLayer = 0;
    std::function<DirectoryConfig()> directories;
    std::function<MetadataConfig()> metadata;
};

// One executable the daemon can run for us: identity, folders, download
// recipes, port, chain layer, boot arguments and the installed file's state.
class Binary {
public:
    static constexpr int kMaxStartupLogs = 1000;

    virtual ~Binary() = default;

    virtual BinaryType type() const = 0;
    // The class's own name ("Ridovuvi"), for messages.
    virtual QString className() const = 0;
    // Start-up lines worth capturing from the process's output; built anew on each call.
    virtual QList<QRegularExpression> startupLogPatterns() const { return {}; }

    // A new object of the same class with this one's identity, folders (the
    // same object), port and layer. Sidechains pass their boot arguments on;
    // the other classes start the copy without any.
    BinaryPtr copyWith(std::optional<MetadataConfig> metadata = std::nullopt,
                       std::optional<DownloadInfo> downloadInfo = std::nullopt) const;

    const QString &name() const { return name_; }
    const QString &version() const { return version_; }
    const QString &description() const { return description_; }
    const QString &repoUrl() const { return repoUrl_; }
    const DirectoryConfig &directories() const { return *directories_; }
    const std::shared_ptr<const DirectoryConfig> &directoriesPtr() const { return directories_; }
    const MetadataConfig &metadata() const { return *metadata_; }
    const std::shared_ptr<const MetadataConfig> &metadataPtr() const { return metadata_; }
    qint64 port() const { return port_; }
    int chainLayer() const { return chainLayer_; }
    const QStringList &extraBootArgs() const { return extraBootArgs_; }
    const DownloadInfo &downloadInfo() const { return downloadInfo_; }
    const QList<ProcessLogEntry> &startupLogs() const { return startupLogs_; }

    // The recipe that counts under isSidechainApp().
    const DownloadConfig &effectiveDownload() const;
    // The executable's file name in the effective recipe.
    QString binary() const;
    // True when an installed file is known and a newer remote build exists.
    bool updateAvailable() const;

    void addBootArg(const QString &arg);
    // Replaces the boot arguments of this object (one-shot entries consumed).
    void setExtraBootArgs(QStringList args) { extraBootArgs_ = std::move(args); }
    void addStartupLog(const QString &message);

    bool operator==(const Binary &other) const;
    size_t hashCode() const;

protected:
    Binary(BinaryArgs args, const BinaryDefaults &defaults);
    // A new object of this class from the given arguments.
    virtual BinaryPtr make(BinaryArgs args) const = 0;

private:
    QString name_;
    QString version_;
    QString description_;
    QString repoUrl_;
    std::shared_ptr<const DirectoryConfig> directories_;
    std::shared_ptr<const MetadataConfig> metadata_;
    qint64 port_ = 0;
    int chainLayer_ = 0;
    QStringList extraBootArgs_;
    DownloadInfo downloadInfo_;
    QList<ProcessLogEntry> startupLogs_;
};
