/*
 * Turns the daemon's download reports into a table keyed by executable and notifies listeners when
 * the table or the error state changes. Pushed frames and polled answers both end in apply(),
 * which replaces the whole table, so a download absent from a report disappears. A failed poll
 * keeps the last table and records its text until the next applied report clears it.
 */
#include "core/providers/downloads/DownloadProvider.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"

using namespace orchestrator::v1;

DownloadProvider::DownloadProvider(QObject *parent) : ChangeNotifier(parent), log_(Logger::fromLocator()) {
    // Leaves watch_ null in test mode, which is why dispose() checks it; the RPC client need not
    // be registered then.
    if (Environment::isInTest()) return;
    auto rpc = locator().get<OrchestratorRPC>();
    using Watch = StreamOrPoll<WatchDownloadStatusResponse, GetDownloadStatusResponse>;
    Watch::Options o;
    o.fetch = [rpc] { return rpc->getDownloadStatus(); };
    o.isHeartbeat = [](const WatchDownloadStatusResponse &frame) { return frame.heartbeat(); };
    o.log = log_;
    o.onFrame = [this](const WatchDownloadStatusResponse &frame) { applyWatchFrame(frame); };
    o.onPoll = [this](const GetDownloadStatusResponse &response) { apply(response.downloads()); };
    o.onPollError = [this](std::exception_ptr error) { applyError(error); };
    o.onTransportDeath = [rpc] { rpc->recreateConnection(); };
    o.pollIntervalMs = kPollIntervalMs;
    o.stream = [rpc] { return rpc->watchDownloadStatus(); };
    o.name = QStringLiteral("DownloadProvider");
    // Reads the table at the time of the call, so a report that fills it shortens the wait from
    // 2000 ms to 100 ms, and an empty one lengthens it again.
    o.nextPollIntervalMs = [this] { return hasActiveDownloads() ? kActivePollIntervalMs : kPollIntervalMs; };
    watch_ = new Watch(std::move(o));
    watch_->setParent(this);
    watch_->start();
}

DownloadProvider::~DownloadProvider() = default;

std::optional<DownloadProgress> DownloadProvider::statusFor(BinaryType binary) const {
    auto it = table_.find(int(binary));
    if (it == table_.end()) return std::nullopt;
    return it->second;
}

void DownloadProvider::applyWatchFrame(const WatchDownloadStatusResponse &frame) {
    // A heartbeat is no report: handing one with an empty list to apply() would clear the table.
    if (frame.heartbeat()) return;
    apply(frame.downloads());
}

void DownloadProvider::apply(const google::protobuf::RepeatedPtrField<DownloadStatus> &downloads) {
    std::map<int, DownloadProgress> next;
    for (const auto &d : downloads) {
        if (d.binary() == BINARY_TYPE_UNSPECIFIED) continue;
        DownloadProgress p;
        p.binary = d.binary();
        p.mbDownloaded = d.mb_downloaded();
        p.mbTotal = d.mb_total();
        p.message = QString::fromStdString(d.message());
        // Should a report name an executable twice, the later entry wins.
        next[int(d.binary())] = p;
    }
    // An unchanged table still has to go through when an error is recorded, or the error would
    // outlive the recovery.
    if (next == table_ && !lastError_) return;
    table_ = std::move(next);
    lastError_.reset();
    notifyListeners();
}

void DownloadProvider::applyError(const std::exception_ptr &error) {
    const QString text = errorText(error);
    // Repeated polls failing with the same text log and notify once; after a successful report the
    // same text counts as new.
    if (lastError_ == text) return;
    log_->e(QStringLiteral("DownloadProvider: getDownloadStatus failed: ") + text);
    lastError_ = text;
    notifyListeners();
}

void DownloadProvider::dispose() {
    if (watch_) detach(watch_->dispose());
    ChangeNotifier::dispose();
}
