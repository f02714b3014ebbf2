/*
 * Fills one wallet request per method and sends it through WalletManagerServiceClient, on the
 * unary transport for single replies and on the stream transport for backup restoring and wallet
 * data. Optional texts are flattened to empty strings and account numbers are range-checked before
 * anything is sent. The methods are plain functions that return the service's task or stream; the
 * one coroutine, awaitAndDrop(), serves rescanWallet().
 */
#include "core/rpcs/clients/OrchestratorWalletRPC.h"

#include "core/rpcs/transport/ProtoArgs.h"

using namespace walletmanager::v1;

OrchestratorWalletRPC OrchestratorWalletRPC::fromTransports(std::shared_ptr<const ConnectTransport> streamClient,
                                                            std::shared_ptr<const ConnectTransport> unaryClient) {
    // The constructor takes the unary transport first, the reverse of this function's parameters.
    // Both have the same type, so a mix-up would compile and send calls over the wrong connection.
    return OrchestratorWalletRPC(std::move(unaryClient), std::move(streamClient));
}

QCoro::Task<GetWalletStatusResponse> OrchestratorWalletRPC::getWalletStatus() const {
    return WalletManagerServiceClient::getWalletStatus(*_unaryClient, GetWalletStatusRequest());
}

QCoro::Task<ListWalletsResponse> OrchestratorWalletRPC::listWallets() const {
    return WalletManagerServiceClient::listWallets(*_unaryClient, ListWalletsRequest());
}

QCoro::Task<GetNodeModeResponse> OrchestratorWalletRPC::getNodeMode() const {
    return WalletManagerServiceClient::getNodeMode(*_unaryClient, GetNodeModeRequest());
}

QCoro::Task<GenerateWalletResponse> OrchestratorWalletRPC::generateWallet(
    const QString &name, qint64 account, const QString &derivationPath, const std::optional<QString> &seedPhrase,
    const std::optional<QString> &passphrase) const {
    GenerateWalletRequest r;
    r.set_name(name.toStdString());
    // A missing seed phrase and an empty one send the same request, and so do a missing and an
    // empty passphrase.
    r.set_custom_mnemonic(seedPhrase.value_or(QString()).toStdString());
    r.set_passphrase(passphrase.value_or(QString()).toStdString());
    // Checked while the request is built, and since this method is not a coroutine the exception
    // comes from the call itself, not from awaiting the task. 0 and 4294967295 pass; -1 and
    // 4294967296 throw.
    r.set_account(ProtoArgs::uint32(account, "account"));
    r.set_derivation_path(derivationPath.toStdString());
    return WalletManagerServiceClient::generateWallet(*_unaryClient, r);
}

QCoro::Task<UnlockWalletResponse> OrchestratorWalletRPC::unlockWallet(const QString &password) const {
    UnlockWalletRequest r;
    r.set_password(password.toStdString());
    return WalletManagerServiceClient::unlockWallet(*_unaryClient, r);
}

QCoro::Task<UpdateWalletMetadataResponse> OrchestratorWalletRPC::updateWalletMetadata(
    const QString &walletId, const QString &name, const QString &gradientJson) const {
    // All three fields are always set, so a caller changing only the name must pass the current
    // gradient too, or an empty text is sent in its place.
    UpdateWalletMetadataRequest r;
    r.set_wallet_id(walletId.toStdString());
    r.set_name(name.toStdString());
    r.set_gradient_json(gradientJson.toStdString());
    return WalletManagerServiceClient::updateWalletMetadata(*_unaryClient, r);
}

QCoro::Task<CreateElectrumWalletResponse> OrchestratorWalletRPC::createElectrumWallet(
    const QString &name, const QString &gradientJson, qint64 account, const QString &derivationPath,
    const std::optional<QString> &seedPhrase, const std::optional<QString> &passphrase) const {
    CreateElectrumWalletRequest r;
    r.set_name(name.toStdString());
    r.set_gradient_json(gradientJson.toStdString());
    r.set_custom_mnemonic(seedPhrase.value_or(QString()).toStdString());
    r.set_passphrase(passphrase.value_or(QString()).toStdString());
    // The same range check as in generateWallet(), again before anything is sent.
    r.set_account(ProtoArgs::uint32(account, "account"));
    r.set_derivation_path(derivationPath.toStdString());
    return WalletManagerServiceClient::createElectrumWallet(*_unaryClient, r);
}

QCoro::Task<GetBalanceResponse> OrchestratorWalletRPC::getBalance(const QString &walletId) const {
    GetBalanceRequest r;
    r.set_wallet_id(walletId.toStdString());
    return WalletManagerServiceClient::getBalance(*_unaryClient, r);
}

QCoro::Task<void> OrchestratorWalletRPC::awaitAndDrop(QCoro::Task<RescanWalletResponse> call) {
    // Discards the reply but not a failure: an exception from the call still reaches whoever
    // awaits the outer task. The parameter is taken by value so that the task lives in this
    // coroutine's frame.
    co_await std::move(call);
}

QCoro::Task<void> OrchestratorWalletRPC::rescanWallet() const {
    return awaitAndDrop(WalletManagerServiceClient::rescanWallet(*_unaryClient, RescanWalletRequest()));
}

QCoro::Task<ListWalletBackupsResponse> OrchestratorWalletRPC::listWalletBackups() const {
    return WalletManagerServiceClient::listWalletBackups(*_unaryClient, ListWalletBackupsRequest());
}

ServerStream<RestoreWalletBackupProgressResponse> OrchestratorWalletRPC::restoreWalletBackupStream(
    const QString &backupId, const QString &password) const {
    RestoreWalletBackupRequest r;
    r.set_backup_id(backupId.toStdString());
    r.set_password(password.toStdString());
    // Goes over the stream transport because progress arrives as a series of messages; the caller
    // must read them to learn how the restore ended.
    return WalletManagerServiceClient::restoreWalletBackupStream(*_streamClient, r);
}

ServerStream<WatchWalletDataResponse> OrchestratorWalletRPC::watchWalletData() const {
    // This method has no request message of its own and takes protobuf's standard Empty.
    return WalletManagerServiceClient::watchWalletData(*_streamClient, google::protobuf::Empty());
}
