/*
 * Holds two shared recipes that are read-only here beside four changeable facts about the
 * installed file; copies share the recipe objects, while comparison looks into the recipes and not
 * just at their addresses.
 */
#include "core/config/MetadataConfig.h"

// A null primary recipe becomes an empty one, because download(), operator== and hashCode()
// dereference it unchecked.
MetadataConfig::MetadataConfig(std::shared_ptr<const DownloadConfig> download,
                               std::shared_ptr<const DownloadConfig> alternativeDownload)
    : download_(download ? std::move(download) : std::make_shared<DownloadConfig>()),
      alternativeDownload_(std::move(alternativeDownload)) {}

MetadataConfig MetadataConfig::copyWith(std::optional<QString> path, std::optional<QDateTime> downloaded,
                                        std::optional<QDateTime> remote, bool inApp) const {
    MetadataConfig copy(download_, alternativeDownload_);
    copy.binaryPath = std::move(path);
    copy.downloadedTimestamp = std::move(downloaded);
    copy.remoteTimestamp = std::move(remote);
    copy.inAppFolder = inApp;
    return copy;
}

bool MetadataConfig::operator==(const MetadataConfig &other) const {
    // The primary recipes compare by value: two descriptors built from equal
    // defaults or equal configuration entries describe the same download.
    if (download_ != other.download_ && !(*download_ == *other.download_)) return false;
    if (inAppFolder != other.inAppFolder || remoteTimestamp != other.remoteTimestamp ||
        downloadedTimestamp != other.downloadedTimestamp || binaryPath != other.binaryPath)
        return false;
    // Past this line both alternatives are set or both are null, so the next line may dereference
    // the other one after testing only its own.
    if (bool(alternativeDownload_) != bool(other.alternativeDownload_)) return false;
    return !alternativeDownload_ || alternativeDownload_->files == other.alternativeDownload_->files;
}

size_t MetadataConfig::hashCode() const {
    // An absent path hashes like an empty one, and an absent time like the epoch; operator== tells
    // them apart.
    return qHashMulti(0, download_->binary, inAppFolder, binaryPath.value_or(QString()), bool(alternativeDownload_),
                      downloadedTimestamp ? downloadedTimestamp->toMSecsSinceEpoch() : 0,
                      remoteTimestamp ? remoteTimestamp->toMSecsSinceEpoch() : 0);
}
