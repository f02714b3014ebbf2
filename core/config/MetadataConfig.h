#pragma once

#include "core/config/DownloadConfig.h"

#include <QDateTime>
#include <memory>
#include <optional>

// The download recipes of an executable plus what is known of its installed file.
class MetadataConfig {
public:
    MetadataConfig() = default;
    MetadataConfig(std::shared_ptr<const DownloadConfig> download,
                   std::shared_ptr<const DownloadConfig> alternativeDownload = nullptr);

    // The primary recipe; never null.
    const DownloadConfig &download() const { return *download_; }
    // The maker's test builds, when there are any.
    const DownloadConfig *alternativeDownload() const { return alternativeDownload_.get(); }
    const std::shared_ptr<const DownloadConfig> &downloadPtr() const { return download_; }
    const std::shared_ptr<const DownloadConfig> &alternativeDownloadPtr() const { return alternativeDownload_; }

    std::optional<QDateTime> remoteTimestamp;
    std::optional<QDateTime> downloadedTimestamp;
    std::optional<QString> binaryPath;
    bool inAppFolder = false;

    // Keeps both recipes (the same objects) and takes the four other fields
    // from the arguments, absent ones included.
    MetadataConfig copyWith(std::optional<QString> binaryPath, std::optional<QDateTime> downloadedTimestamp,
                            std::optional<QDateTime> remoteTimestamp, bool inAppFolder) const;

    bool operator==(const MetadataConfig &other) const;
    size_t hashCode() const;

private:
    std::shared_ptr<const DownloadConfig> download_ = std::make_shared<DownloadConfig>();
    std::shared_ptr<const DownloadConfig> alternativeDownload_;
};
