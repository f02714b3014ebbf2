#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/providers/downloads/DownloadProgress.h"
#include "core/rpcs/streams/StreamOrPoll.h"

#include <map>
#include <memory>
#include <optional>

// Mirrors the daemon's running downloads, keyed by executable: pushed by
// WatchDownloadStatus while that stream is healthy, else polled (every 2 s,
// every 100 ms while something downloads). Starts nothing in test mode.
class DownloadProvider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit DownloadProvider(QObject *parent = nullptr);
    ~DownloadProvider() override;

    std::optional<DownloadProgress> statusFor(orchestrator::v1::BinaryType binary) const;
    bool hasActiveDownloads() const { return !table_.empty(); }
    // Every running download, one per executable, in executable order.
    QList<DownloadProgress> downloads() const {
        QList<DownloadProgress> out;
        for (const auto &entry : table_) out.append(entry.second);
        return out;
    }
    const std::optional<QString> &lastPollError() const { return lastError_; }

    void applyWatchFrame(const orchestrator::v1::WatchDownloadStatusResponse &frame);
    void dispose() override;

    static constexpr int kPollIntervalMs = 2000;
    static constexpr int kActivePollIntervalMs = 100;

private:
    void apply(const google::protobuf::RepeatedPtrField<orchestrator::v1::DownloadStatus> &downloads);
    void applyError(const std::exception_ptr &error);

    std::map<int, DownloadProgress> table_;
    std::optional<QString> lastError_;
    std::shared_ptr<Logger> log_;
    // A child object, absent in test mode.
    StreamOrPoll<orchestrator::v1::WatchDownloadStatusResponse, orchestrator::v1::GetDownloadStatusResponse> *watch_ =
        nullptr;
};
