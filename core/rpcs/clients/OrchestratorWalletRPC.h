/*
 * Declares the wallet operations that OrchestratorRPC offers through its wallet member. An object
 * is made by fromTransports() and shares two transports with the rest of the client, one for
 * single replies and one for streams.
 */
#pragma once

#include "core/rpcs/clients/WalletManagerServiceClient.h"

#include <optional>

// The wallet part of the orchestrator client: every wallet operation of the
// program, each one request with the fields the program never varies fixed.
// Stateless; errors reach the caller unchanged.
class OrchestratorWalletRPC {
public:
    // The only way for other code to build an object from transports, as the constructor is
    // private. Mind the order: the stream transport comes first.
    static OrchestratorWalletRPC fromTransports(std::shared_ptr<const ConnectTransport> streamClient,
                                                std::shared_ptr<const ConnectTransport> unaryClient);

    QCoro::Task<walletmanager::v1::GetWalletStatusResponse> getWalletStatus() const;
    QCoro::Task<walletmanager::v1::ListWalletsResponse> listWallets() const;
    QCoro::Task<walletmanager::v1::GetNodeModeResponse> getNodeMode() const;
    // Throws std::invalid_argument (nothing sent) for an account outside 0…4294967295.
    QCoro::Task<walletmanager::v1::GenerateWalletResponse> generateWallet(
        const QString &name, qint64 account, const QString &derivationPath,
        const std::optional<QString> &seedPhrase = {}, const std::optional<QString> &passphrase = {}) const;
    QCoro::Task<walletmanager::v1::UnlockWalletResponse> unlockWallet(const QString &password) const;
    QCoro::Task<walletmanager::v1::UpdateWalletMetadataResponse> updateWalletMetadata(
        const QString &walletId, const QString &name, const QString &gradientJson) const;
    // Has the same account limits as generateWallet() and throws in the same way, before a task
    // exists.
    QCoro::Task<walletmanager::v1::CreateElectrumWalletResponse> createElectrumWallet(
        const QString &name, const QString &gradientJson, qint64 account, const QString &derivationPath,
        const std::optional<QString> &seedPhrase = {}, const std::optional<QString> &passphrase = {}) const;
    QCoro::Task<walletmanager::v1::GetBalanceResponse> getBalance(const QString &walletId) const;
    // The task carries no value, but it should still be awaited, since that is how a failure
    // becomes visible.
    QCoro::Task<void> rescanWallet() const;
    QCoro::Task<walletmanager::v1::ListWalletBackupsResponse> listWalletBackups() const;
    // Unlike the task-returning methods, this yields progress messages until the stream ends.
    ServerStream<walletmanager::v1::RestoreWalletBackupProgressResponse> restoreWalletBackupStream(
        const QString &backupId, const QString &password) const;
    ServerStream<walletmanager::v1::WatchWalletDataResponse> watchWalletData() const;

private:
    // Expects two non-null transports, because every call dereferences one of them without a
    // check.
    OrchestratorWalletRPC(std::shared_ptr<const ConnectTransport> unary, std::shared_ptr<const ConnectTransport> stream)
        : _unaryClient(std::move(unary)), _streamClient(std::move(stream)) {}
    // Static, so the coroutine keeps no pointer to this object and may outlive it.
    static QCoro::Task<void> awaitAndDrop(QCoro::Task<walletmanager::v1::RescanWalletResponse> call);

    // Shared with OrchestratorRPC, whose recreateConnection() changes the HTTP client behind the
    // transport and not this pointer, so nothing here needs updating.
    std::shared_ptr<const ConnectTransport> _unaryClient;
    std::shared_ptr<const ConnectTransport> _streamClient;
};
