#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/providers/chain/SyncInfo.h"
#include "core/providers/network/NetworkScoped.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Binary;
class Logger;
class OrchestratorRPC;

// The orchestrator's sync status for the interface (mainchain node, enforcer,
// remote chain source, each sidechain, the wallet-scan text) and the one
// source of the new-block signal. Outside test mode WatchSyncStatus pushes it
// while healthy, else GetSyncStatus is polled every second. One per process.
class SyncProvider : public ChangeNotifier, public NetworkScoped {
    Q_OBJECT
public:
    using SidechainType = orchestrator::v1::SidechainType;

    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    explicit SyncProvider(SyncConnection connection, QObject *parent = nullptr);
    ~SyncProvider() override;

    const SyncConnection &connection() const { return connection_; }
    const std::optional<SyncInfo> &mainchainSyncInfo() const { return mainchainSyncInfo_; }
    const std::optional<QString> &mainchainError() const { return mainchainError_; }
    const std::optional<SyncInfo> &enforcerSyncInfo() const { return enforcerSyncInfo_; }
    const std::optional<QString> &enforcerError() const { return enforcerError_; }
    const std::optional<SyncInfo> &chainSourceSyncInfo() const { return chainSourceSyncInfo_; }
    const std::optional<QString> &chainSourceError() const { return chainSourceError_; }
    const std::map<SidechainType, SyncInfo> &sidechains() const { return sidechains_; }
    const std::map<SidechainType, std::optional<QString>> &sidechainErrors() const { return sidechainErrors_; }
    const QString &walletSyncStatus() const { return walletSyncStatus_; }
    bool fetching() const { return fetching_; }
    int lastBlockHeight() const { return lastBlockHeight_; }

    // One GetSyncStatus unless the stream is healthy. Single-flight: a call
    // while one runs returns at once. A failed call is applied as an error,
    // never thrown.
    QCoro::Task<void> fetch();
    void applyWatchFrame(const orchestrator::v1::WatchSyncStatusResponse &frame);

    // Connects a slot to newBlock for as long as the receiver lives. A slot
    // that throws is logged and the others still hear the height, so connect
    // through here rather than to the signal itself.
    QMetaObject::Connection onNewBlock(QObject *receiver, std::function<void(int height)> slot);
    // How many slots newBlock reaches.
    int newBlockReceiverCount() const { return receivers(SIGNAL(newBlock(int))); }

    // The sync state of the sidechain a descriptor stands for, or nothing.
    std::optional<SyncInfo> sidechainSyncInfo(const Binary &binary) const;
    // Backends run here and the mainchain knows fewer than 10 headers (or nothing yet).
    bool inHeaderSync() const;

    // The mainchain's and the enforcer's indicators; their clients must be registered.
    static SyncConnection mainchain();
    static SyncConnection enforcer();

    QCoro::Task<void> onNetworkChanged() override;
    // Back to no chain state (the next status signals its height again), then one fetch.
    void reset();
    void dispose() override;

    bool isWatching() const { return watch_ != nullptr; }

signals:
    // Each mainchain height above every one signalled before, once per status
    // (stream frame or poll answer) and only after that whole status is stored
    // and changed() has been emitted. Slots run synchronously in the order
    // they were connected; one connected meanwhile hears the next height.
    void newBlock(int height);

private:
    using Watch = StreamOrPoll<orchestrator::v1::WatchSyncStatusResponse, orchestrator::v1::GetSyncStatusResponse>;

    QCoro::Task<void> fetchOnce();
    void applyStatus(const orchestrator::v1::GetSyncStatusResponse &response);
    bool applyOrchestrator(const orchestrator::v1::GetSyncStatusResponse &response);
    bool applyOrchestratorError(const QString &text);
    void notifyIf(bool changed);
    void maybeFireNewBlock(int height);
    void logNewBlockFailure(std::exception_ptr error) const;

    SyncConnection connection_;
    std::shared_ptr<Logger> log_;
    std::shared_ptr<OrchestratorRPC> orchestrator_;
    std::optional<SyncInfo> mainchainSyncInfo_;
    std::optional<QString> mainchainError_;
    std::optional<SyncInfo> enforcerSyncInfo_;
    std::optional<QString> enforcerError_;
    std::optional<SyncInfo> chainSourceSyncInfo_;
    std::optional<QString> chainSourceError_;
    std::map<SidechainType, SyncInfo> sidechains_;
    std::map<SidechainType, std::optional<QString>> sidechainErrors_;
    QString walletSyncStatus_;
    bool fetching_ = false;
    int lastBlockHeight_ = 0;
    Watch *watch_ = nullptr;
};
