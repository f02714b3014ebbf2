/*
 * Maps typed calls onto the paths of one service and leaves the exchange itself to the transport.
 * A function joins the shared prefix with its RPC name, names the response type and forwards the
 * request untouched. Ten of them ask for one response; the two at the end open a server stream. No
 * function looks at a response or handles an error, so both reach the caller as the transport
 * delivers them.
 */
#include "core/rpcs/clients/WalletManagerServiceClient.h"

namespace {
// Built during static initialization, so these functions should not be called from another file's
// static initializer, which may run before this string exists. The names below are appended
// without a separator, hence the trailing slash.
const QString kWalletManagerPrefix = QStringLiteral("/walletmanager.v1.WalletManagerService/");
}

QCoro::Task<walletmanager::v1::GetWalletStatusResponse> WalletManagerServiceClient::getWalletStatus(
    const ConnectTransport &transport, const walletmanager::v1::GetWalletStatusRequest &request) {
    // The response type is spelled out because the arguments do not reveal it; it has to agree
    // with the RPC named in the path, which the compiler cannot check.
    return transport.unary<walletmanager::v1::GetWalletStatusResponse>(
        kWalletManagerPrefix + QStringLiteral("GetWalletStatus"), request);
}

QCoro::Task<walletmanager::v1::ListWalletsResponse> WalletManagerServiceClient::listWallets(
    const ConnectTransport &transport, const walletmanager::v1::ListWalletsRequest &request) {
    return transport.unary<walletmanager::v1::ListWalletsResponse>(kWalletManagerPrefix + QStringLiteral("ListWallets"),
                                                                   request);
}

QCoro::Task<walletmanager::v1::GetNodeModeResponse> WalletManagerServiceClient::getNodeMode(
    const ConnectTransport &transport, const walletmanager::v1::GetNodeModeRequest &request) {
    return transport.unary<walletmanager::v1::GetNodeModeResponse>(kWalletManagerPrefix + QStringLiteral("GetNodeMode"),
                                                                   request);
}

// If the task fails, the wallet may still have been generated, as the failure can lie in the way
// back. Listing the wallets before a retry avoids a second one.
QCoro::Task<walletmanager::v1::GenerateWalletResponse> WalletManagerServiceClient::generateWallet(
    const ConnectTransport &transport, const walletmanager::v1::GenerateWalletRequest &request) {
    return transport.unary<walletmanager::v1::GenerateWalletResponse>(
        kWalletManagerPrefix + QStringLiteral("GenerateWallet"), request);
}

QCoro::Task<walletmanager::v1::UnlockWalletResponse> WalletManagerServiceClient::unlockWallet(
    const ConnectTransport &transport, const walletmanager::v1::UnlockWalletRequest &request) {
    return transport.unary<walletmanager::v1::UnlockWalletResponse>(
        kWalletManagerPrefix + QStringLiteral("UnlockWallet"), request);
}

QCoro::Task<walletmanager::v1::UpdateWalletMetadataResponse> WalletManagerServiceClient::updateWalletMetadata(
    const ConnectTransport &transport, const walletmanager::v1::UpdateWalletMetadataRequest &request) {
    // The literal has to match the service's method name letter for letter; a typo compiles and
    // shows up when the call is made.
    return transport.unary<walletmanager::v1::UpdateWalletMetadataResponse>(
        kWalletManagerPrefix + QStringLiteral("UpdateWalletMetadata"), request);
}

QCoro::Task<walletmanager::v1::CreateElectrumWalletResponse> WalletManagerServiceClient::createElectrumWallet(
    const ConnectTransport &transport, const walletmanager::v1::CreateElectrumWalletRequest &request) {
    return transport.unary<walletmanager::v1::CreateElectrumWalletResponse>(
        kWalletManagerPrefix + QStringLiteral("CreateElectrumWallet"), request);
}

QCoro::Task<walletmanager::v1::GetBalanceResponse> WalletManagerServiceClient::getBalance(
    const ConnectTransport &transport, const walletmanager::v1::GetBalanceRequest &request) {
    return transport.unary<walletmanager::v1::GetBalanceResponse>(kWalletManagerPrefix + QStringLiteral("GetBalance"),
                                                                  request);
}

QCoro::Task<walletmanager::v1::RescanWalletResponse> WalletManagerServiceClient::rescanWallet(
    const ConnectTransport &transport, const walletmanager::v1::RescanWalletRequest &request) {
    return transport.unary<walletmanager::v1::RescanWalletResponse>(
        kWalletManagerPrefix + QStringLiteral("RescanWallet"), request);
}

QCoro::Task<walletmanager::v1::ListWalletBackupsResponse> WalletManagerServiceClient::listWalletBackups(
    const ConnectTransport &transport, const walletmanager::v1::ListWalletBackupsRequest &request) {
    return transport.unary<walletmanager::v1::ListWalletBackupsResponse>(
        kWalletManagerPrefix + QStringLiteral("ListWalletBackups"), request);
}

// The message names do not pair up as elsewhere: the request lacks the Stream suffix of the RPC,
// and the response is a progress message, of which a stream can deliver several.
ServerStream<walletmanager::v1::RestoreWalletBackupProgressResponse>
WalletManagerServiceClient::restoreWalletBackupStream(const ConnectTransport &transport,
                                                      const walletmanager::v1::RestoreWalletBackupRequest &request) {
    return transport.serverStream<walletmanager::v1::RestoreWalletBackupProgressResponse>(
        kWalletManagerPrefix + QStringLiteral("RestoreWalletBackupStream"), request);
}

// The request is protobuf's Empty, which has no fields, so a caller has no way to narrow what is
// watched.
ServerStream<walletmanager::v1::WatchWalletDataResponse> WalletManagerServiceClient::watchWalletData(
    const ConnectTransport &transport, const google::protobuf::Empty &request) {
    return transport.serverStream<walletmanager::v1::WatchWalletDataResponse>(
        kWalletManagerPrefix + QStringLiteral("WatchWalletData"), request);
}
