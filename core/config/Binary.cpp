/*
 * Implements the descriptor of a program: construction from optional arguments over defaults,
 * copying with replacements, and comparison. Directories and metadata are held through shared
 * pointers to const, so copies share them until copyWith() puts new metadata in place. Which
 * download applies, and with it the executable's name, depends on a process-wide flag, so binary()
 * can change its answer when the flag is set.
 */
#include "core/config/Binary.h"

namespace {
bool g_isSidechainApp = false;
} // namespace

bool isSidechainApp() { return g_isSidechainApp; }
void setSidechainApp(bool value) { g_isSidechainApp = value; }

// An argument that is present wins even if it is an empty string; only an absent one takes the
// default. The directory and metadata defaults are built only when no pointer was given.
Binary::Binary(BinaryArgs args, const BinaryDefaults &defaults)
    : name_(args.name.value_or(defaults.name)), version_(args.version.value_or(defaults.version)),
      description_(args.description.value_or(defaults.description)), repoUrl_(args.repoUrl.value_or(defaults.repoUrl)),
      directories_(args.directories ? std::move(args.directories)
                                    : std::make_shared<const DirectoryConfig>(defaults.directories())),
      metadata_(args.metadata ? std::move(args.metadata) : std::make_shared<const MetadataConfig>(defaults.metadata())),
      port_(args.port.value_or(defaults.port)), chainLayer_(args.chainLayer.value_or(defaults.chainLayer)),
      extraBootArgs_(args.extraBootArgs.value_or(QStringList())),
      downloadInfo_(args.downloadInfo.value_or(DownloadInfo())) {}

// Sets every argument the constructor reads; one left out would fall back to its default. Startup
// logs are not handed over to the copy.
BinaryPtr Binary::copyWith(std::optional<MetadataConfig> metadata, std::optional<DownloadInfo> downloadInfo) const {
    BinaryArgs a;
    a.name = name_;
    a.version = version_;
    a.description = description_;
    a.repoUrl = repoUrl_;
    a.directories = directories_;
    a.metadata = metadata ? std::make_shared<const MetadataConfig>(std::move(*metadata)) : metadata_;
    a.port = port_;
    a.chainLayer = chainLayer_;
    a.extraBootArgs = extraBootArgs_;
    a.downloadInfo = downloadInfo ? std::move(*downloadInfo) : downloadInfo_;
    return make(std::move(a));
}

const DownloadConfig &Binary::effectiveDownload() const {
    const MetadataConfig &m = metadata();
    // The alternative download applies only outside a sidechain app and only if the metadata has
    // one.
    if (!isSidechainApp() && m.alternativeDownload()) return *m.alternativeDownload();
    return m.download();
}

QString Binary::binary() const { return effectiveDownload().binary; }

bool Binary::updateAvailable() const {
    const MetadataConfig &m = metadata();
    // Without a local binary or either timestamp there is nothing to compare; equal timestamps
    // mean no update.
    if (!m.binaryPath || !m.remoteTimestamp || !m.downloadedTimestamp) return false;
    return *m.remoteTimestamp > *m.downloadedTimestamp;
}

void Binary::addBootArg(const QString &arg) {
    if (extraBootArgs_.contains(arg)) return;
    // A new list: copies and defaults may share the old one.
    QStringList next = extraBootArgs_;
    next.append(arg);
    extraBootArgs_ = std::move(next);
}

void Binary::addStartupLog(const QString &message) {
    startupLogs_.append(ProcessLogEntry{message});
    // Trimmed after each append, so the list never exceeds the limit and the oldest entry goes
    // first.
    if (startupLogs_.size() > kMaxStartupLogs) startupLogs_.removeFirst();
}

bool Binary::operator==(const Binary &other) const {
    if (this == &other) return true;
    return name_ == other.name_ && version_ == other.version_ && description_ == other.description_ &&
           repoUrl_ == other.repoUrl_ && binary() == other.binary() && port_ == other.port_ &&
           chainLayer_ == other.chainLayer_ &&
           (directories_ == other.directories_ || *directories_ == *other.directories_) &&
           (metadata_ == other.metadata_ || *metadata_ == *other.metadata_) && extraBootArgs_ == other.extraBootArgs_ &&
           downloadInfo_ == other.downloadInfo_;
}

size_t Binary::hashCode() const {
    // Directories are compared above but not hashed: equal binaries still hash alike, and those
    // differing only there collide. addBootArg() changes the hash.
    return qHashMulti(0, name_, version_, description_, repoUrl_, binary(), port_, chainLayer_, extraBootArgs_,
                      metadata_->hashCode(), downloadInfo_.hashCode());
}
