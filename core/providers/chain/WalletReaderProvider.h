#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/interfaces/WalletReaderSource.h"
#include "core/models/WalletData.h"
#include "core/models/WalletMetadata.h"
#include "core/providers/network/NetworkScoped.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class Logger;
class OrchestratorRPC;
class StreamSupervisorBase;

// The unlock went through but the wallets did not arrive in time.
class WalletUnlockException : public std::runtime_error {
public:
    WalletUnlockException() : std::runtime_error("the wallet unlocked, but its wallets did not load") {}
};

// The interface's view of the daemon's wallets: the list (a wallet counts as
// unlocked when the list is not empty), the active one, whether a wallet
// exists and whether it is encrypted. Kept current by WatchWalletData, filled
// once directly while empty, reset on a network switch. Every wallet frame
// carries every wallet's mnemonics: nothing here logs a frame or a wallet.
// Created before the orchestrator client exists; init() starts it once the
// daemon answers. One per process.
class WalletReaderProvider : public ChangeNotifier, public NetworkScoped, public WalletReaderSource {
    Q_OBJECT
public:
    static constexpr int kSeedLimitMs = 3'000;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;
    static constexpr int kWalletLoadWaitMs = 3'000;
    static constexpr int kWalletLoadWaitInTestMs = 10;
    static constexpr int kHasWalletAttempts = 10;
    static constexpr int kHasWalletRetryMs = 500;

    explicit WalletReaderProvider(QObject *parent = nullptr);
    ~WalletReaderProvider() override;

    // Not in test mode: starts the stream once and seeds an empty list.
    QCoro::Task<void> init() override;
    void applyWatchFrame(const walletmanager::v1::WatchWalletDataResponse &frame);

    // False for a wrong password (nothing logged). A failed call is logged
    // and thrown; an unlock whose wallets do not arrive within
    // walletLoadWaitMs() throws WalletUnlockException.
    QCoro::Task<bool> unlockWallet(QString password);
    // Whether a wallet exists; nothing (unknown) when the daemon did not
    // answer in ten attempts 500 ms apart.
    QCoro::Task<std::optional<bool>> hasWallet();
    // The daemon's encrypted flag; nothing (unknown) when it did not answer.
    QCoro::Task<std::optional<bool>> isWalletEncrypted();

    const QList<WalletData> &wallets() const { return wallets_; }
    const std::optional<QString> &activeWalletId() const { return activeWalletId_; }
    bool isWalletUnlocked() const { return !wallets_.isEmpty(); }
    bool hasWalletOnDisk() const { return hasWalletOnDisk_; }
    bool walletStateKnown() const { return walletStateKnown_; }
    bool encrypted() const { return encrypted_; }
    // Why the last status call of hasWallet or isWalletEncrypted got no
    // answer; empty once one answered.
    const QString &lastError() const { return lastError_; }
    int walletLoadWaitMs() const { return walletLoadWaitMs_; }

    // Wallets that can pay: neither watch-only nor multisig, in list order.
    QList<WalletData> fundingWallets() const;
    // preferred when it is a funding wallet, else the active wallet when it
    // is one, else the first funding wallet, else nothing.
    std::optional<QString> resolveFundingWalletId(const std::optional<QString> &preferred) const;
    QList<WalletMetadata> availableWallets() const;

    QCoro::Task<void> onNetworkChanged() override;
    QCoro::Task<void> reloadForNetworkChange();
    void clearState();
    void dispose() override;

    bool isStreaming() const { return supervisor_ != nullptr; }

private:
    using Wallets = google::protobuf::RepeatedPtrField<walletmanager::v1::WalletMetadata>;
    using Seed = std::pair<walletmanager::v1::ListWalletsResponse, walletmanager::v1::GetWalletStatusResponse>;

    std::shared_ptr<OrchestratorRPC> orchestrator();
    void ensureSupervisor();
    void applyState(bool encrypted, const std::optional<QString> &activeId, const Wallets &messages,
                    walletmanager::v1::WalletState state);
    QCoro::Task<bool> seedWalletsIfEmpty(QString reason);
    QCoro::Task<std::optional<Seed>> fetchWalletSeed(QString reason);
    QCoro::Task<bool> waitForWalletState(int timeoutMs);

    std::shared_ptr<Logger> log_;
    // Looked up when first needed: this provider exists before the client.
    std::shared_ptr<OrchestratorRPC> orchestrator_;
    StreamSupervisorBase *supervisor_ = nullptr;
    QList<WalletData> wallets_;
    // Raised whenever wallets_ is replaced, so a frame equal to the last one
    // is still applied after someone else replaced the list.
    quint64 walletsVersion_ = 0;
    std::optional<QString> activeWalletId_;
    int walletLoadWaitMs_;
    bool hasWalletOnDisk_ = false;
    bool walletStateKnown_ = false;
    bool encrypted_ = false;
    QString lastError_;
    std::optional<walletmanager::v1::WatchWalletDataResponse> lastFrame_;
    std::optional<quint64> lastAppliedWalletsVersion_;
    std::optional<QString> lastAppliedActiveWalletId_;
};
