/*
 * Takes the orchestrator's status rows, from a pushed frame or a polled list, and spreads each
 * into two places: the client registered under the row's daemon name and the matching entry of the
 * binary list. Both sources meet in onStatuses(), which resets the failure count and hands the
 * rows to apply(). Failed polls go to onPollError() instead, which at the fifth in a row writes an
 * unreachable state into the clients. The rows held in statuses_ answer statusOf() and are also
 * the baseline that decides whether listeners are told.
 */
#include "core/providers/chain/BackendStateProvider.h"

#include "core/config/Binary.h"
#include "core/config/KnownChains.h"
#include "core/interfaces/BinaryListEditor.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QTimeZone>

using namespace orchestrator::v1;

namespace {

const QString kBackendStatePrefix = QStringLiteral("BackendStateProvider: ");

// The daemon names of the status rows and the executables they stand for.
// Names of daemons the orchestrator does not manage (its own among them) map to nothing.
std::optional<BinaryType> binaryTypeOfRow(const QString &name) {
    const KnownChain *row = knownChainByDaemonName(name);
    if (!row || !row->orchestratorManaged) return std::nullopt;
    return row->type;
}

// An unset protobuf string reads as empty, so empty becomes nothing here and compares equal to a
// descriptor that holds no value.
std::optional<QString> textOrNothing(const std::string &text) {
    if (text.empty()) return std::nullopt;
    return QString::fromStdString(text);
}

// Uptime grows while a daemon runs, so comparing it would make nearly every poll look like a
// change. Rows with uptime 10 and 11 but otherwise alike count as the same. The copies are needed
// because the inputs are const.
bool sameIgnoringUptime(const BinaryStatusMsg &a, const BinaryStatusMsg &b) {
    BinaryStatusMsg x = a;
    BinaryStatusMsg y = b;
    x.clear_uptime_seconds();
    y.clear_uptime_seconds();
    return ProtoEquality::equal(x, y);
}

} // namespace

BackendStateProvider::BackendStateProvider(std::shared_ptr<OrchestratorRPC> orchestrator, QObject *parent)
    : BackendStateSource(parent), orchestrator_(std::move(orchestrator)), log_(Logger::fromLocator()),
      binaries_(locator().maybeGet<BinaryListEditor>()) {
    // Only these client types exist in this product; the other sidechains'
    // rows touch no client.
    if (auto c = locator().maybeGet<BitcoindConnection>()) clients_[knownDaemonName(BINARY_TYPE_BITCOIND)] = c;
    // A client that is not registered gets no entry, and clientFor() then answers null for its
    // rows.
    if (auto c = locator().maybeGet<EnforcerRPC>()) clients_[knownDaemonName(BINARY_TYPE_ENFORCER)] = c;
    if (auto c = locator().maybeGet<RidovuviRPC>()) clients_[knownDaemonName(BINARY_TYPE_RIDOVUVI)] = c;
}

BackendStateProvider::~BackendStateProvider() = default;

BackendStateFactory BackendStateProvider::factory() {
    BackendStateFactory f;
    f.create = [](std::shared_ptr<OrchestratorRPC> orchestrator) -> std::shared_ptr<BackendStateSource> {
        // Created without a QObject parent, so the returned shared pointer alone owns the
        // provider.
        return std::make_shared<BackendStateProvider>(std::move(orchestrator));
    };
    return f;
}

std::optional<QDateTime> BackendStateProvider::timeOrNull(qint64 seconds) {
    // 9999-12-31T23:59:59Z: later counts are no real time (and would overflow milliseconds).
    constexpr qint64 kLastSecond = 253'402'300'799;
    // 0 is also what an unset protobuf number reads as, so it means "no time" rather than 1970.
    if (seconds <= 0 || seconds > kLastSecond) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, QTimeZone::utc());
}

std::optional<BackendStateProvider::Row> BackendStateProvider::statusOf(const QString &name) const {
    for (const auto &[n, row] : statuses_)
        if (n == name) return row;
    return std::nullopt;
}

void BackendStateProvider::startWatching() {
    if (Environment::isInTest()) return;
    // A second call replaces the running watch instead of leaving two that both write into the
    // clients.
    dropWatch();
    // Captured by value below, so the callbacks that use only the client keep it alive without
    // going through this provider.
    const auto rpc = orchestrator_;
    const bool forceBackend = isSidechainApp();
    Watch::Options o;
    o.fetch = [rpc, forceBackend] {
        return withUnaryTimeLimit(kListLimitMs, [&] { return rpc->listBinaries(forceBackend); });
    };
    o.isHeartbeat = [](const WatchBinariesResponse &frame) { return frame.heartbeat(); };
    o.log = log_;
    o.onFrame = [this](const WatchBinariesResponse &frame) { applyWatchFrame(frame); };
    o.onPoll = [this](const ListBinariesResponse &response) { onStatuses(response.binaries()); };
    o.onPollError = [this](std::exception_ptr error) { onPollError(error); };
    o.onTransportDeath = [rpc] { rpc->recreateConnection(); };
    o.pollIntervalMs = kPollIntervalMs;
    o.stream = [rpc, forceBackend] { return rpc->watchBinaries(forceBackend); };
    o.name = QStringLiteral("BackendStateProvider");
    watch_ = new Watch(std::move(o));
    watch_->setParent(this);
    watch_->start();
}

void BackendStateProvider::dropWatch() {
    if (!watch_) return;
    // Cleared before the old watch is disposed, so isWatching() is false at once and a nested call
    // finds nothing left to drop.
    Watch *old = std::exchange(watch_, nullptr);
    // The disposal runs detached and is not awaited, hence deleteLater() below rather than a
    // direct delete.
    detach(old->dispose());
    old->deleteLater();
}

void BackendStateProvider::dispose() {
    // The watch goes first because its callbacks hold a raw pointer to this provider and end in
    // notifyListeners().
    dropWatch();
    BackendStateSource::dispose();
}

void BackendStateProvider::applyWatchFrame(const WatchBinariesResponse &frame) {
    // A heartbeat must not reach onStatuses(): that would set hasStatuses_ and reset the failure
    // count although no list had come.
    if (frame.heartbeat()) return;
    onStatuses(frame.binaries());
}

void BackendStateProvider::onStatuses(const Rows &rows) {
    failedPolls_ = 0;
    // Worked out before the flags are overwritten, so the first list, and the first one after an
    // outage, notifies even when its rows equal the held ones.
    const bool changed = !orchestratorReachable_ || !hasStatuses_;
    orchestratorReachable_ = true;
    hasStatuses_ = true;
    apply(rows, changed);
}

// Merges the rows into statuses_; a daemon missing from this list keeps its last row. The client
// and the binary list are written for each row, changed or not: markAllDisconnected() alters
// clients but not statuses_, so an identical row after an outage still has to restore them.
void BackendStateProvider::apply(const Rows &rows, bool changed) {
    for (const Row &row : rows) {
        const QString name = QString::fromStdString(row.name());
        auto held = std::find_if(statuses_.begin(), statuses_.end(), [&](const auto &e) { return e.first == name; });
        if (held == statuses_.end()) {
            statuses_.emplace_back(name, row);
            changed = true;
        } else {
            if (!sameIgnoringUptime(held->second, row)) changed = true;
            // Stored even when only the uptime differs, so statusOf() stays current without a
            // notification.
            held->second = row;
        }
        // A client notifies as its state is written (setState), in row order.
        syncConnectionState(row);
        syncBinaryPath(row);
    }
    // One notification for the whole list, sent after the clients and descriptors have been
    // written.
    if (changed) notifyListeners();
}

RPCConnection *BackendStateProvider::clientFor(const QString &name) const {
    const auto it = clients_.find(name);
    return it == clients_.end() ? nullptr : it->second.get();
}

RPCConnection *BackendStateProvider::syncConnectionState(const Row &row) {
    RPCConnection *client = clientFor(QString::fromStdString(row.name()));
    if (!client) return nullptr;
    return writeFromRow(*client, ConnectionState::fromStatusRow(row)) ? client : nullptr;
}

void BackendStateProvider::syncBinaryPath(const Row &row) {
    if (!binaries_) return;
    const std::optional<BinaryType> type = binaryTypeOfRow(QString::fromStdString(row.name()));
    if (!type) return;
    const std::optional<QString> path = textOrNothing(row.binary_path());
    const std::optional<QDateTime> remote = timeOrNull(row.remote_timestamp_unix());
    const std::optional<QDateTime> local = timeOrNull(row.downloaded_timestamp_unix());
    const std::optional<QString> hash = textOrNothing(row.sha256());
    binaries_->updateBinary(*type, [&](const BinaryPtr &binary) -> BinaryPtr {
        const MetadataConfig &m = binary->metadata();
        // All four facts must match for the held descriptor to go back as it is. One difference,
        // such as a new path, builds a copy that keeps only the in-app-folder flag from the old
        // facts.
        if (m.binaryPath == path && m.remoteTimestamp == remote && m.downloadedTimestamp == local &&
            binary->downloadInfo().hash == hash)
            return binary;
        // A new hash is a new file: any download progress held for the old one goes.
        return binary->copyWith(m.copyWith(path, local, remote, m.inAppFolder), DownloadInfo().withHash(hash));
    });
}

void BackendStateProvider::onPollError(const std::exception_ptr &error) {
    ++failedPolls_;
    const QString text = errorText(error);
    // Tested for equality, not "at least", because the count keeps rising: failures 1 to 4 are
    // only logged, the fifth warns and marks the clients, and the sixth onwards are only logged
    // again. A list that arrives sets the count back to 0 and arms this once more.
    if (failedPolls_ == kFailedPollsBeforeUnreachable) {
        log_->w(kBackendStatePrefix + QStringLiteral("orchestrator unreachable, marking binaries disconnected: ") +
                text);
        orchestratorReachable_ = false;
        markAllDisconnected();
    }
    // A poll held back from a port that is not our daemon's sent nothing:
    // supervision has said why, once, and says when it changes.
    if (!DaemonAdmission::isRefusal(error))
        log_->d(kBackendStatePrefix + QStringLiteral("listBinaries failed: ") + text);
}

void BackendStateProvider::markAllDisconnected() {
    for (const auto &[name, row] : statuses_) {
        RPCConnection *client = clientFor(name);
        if (!client) continue;
        // A client that is already down keeps its own state and error text; only one that is
        // connected, starting or stopping is overwritten.
        if (!client->connected() && !client->initializingBinary() && !client->stoppingBinary()) continue;
        writeUnreachable(*client, kUnreachableText);
    }
    // Sent even if no client was written, because orchestratorReachable_ has just turned false.
    notifyListeners();
}
