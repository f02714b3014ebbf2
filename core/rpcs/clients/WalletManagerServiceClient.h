/*
 * Declares the typed calls of one service as static methods, so callers need a transport and a
 * request but no client object. Methods that return a task yield one response when awaited; those
 * that return a ServerStream give a sequence of messages for the caller to consume. The class
 * stores nothing between calls, so a wallet a call refers to has to be identified again in the
 * next request where the message asks for it.
 */
#pragma once

#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/rpcs/transport/ConnectTransport.h"
#include <google/protobuf/empty.pb.h>

// Calls of walletmanager.v1.WalletManagerService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class WalletManagerServiceClient {
public:
    static QCoro::Task<walletmanager::v1::GetWalletStatusResponse> getWalletStatus(
        const ConnectTransport &transport, const walletmanager::v1::GetWalletStatusRequest &request);
    static QCoro::Task<walletmanager::v1::ListWalletsResponse> listWallets(
        const ConnectTransport &transport, const walletmanager::v1::ListWalletsRequest &request);
    static QCoro::Task<walletmanager::v1::GetNodeModeResponse> getNodeMode(
        const ConnectTransport &transport, const walletmanager::v1::GetNodeModeRequest &request);
    static QCoro::Task<walletmanager::v1::GenerateWalletResponse> generateWallet(
        const ConnectTransport &transport, const walletmanager::v1::GenerateWalletRequest &request);
    static QCoro::Task<walletmanager::v1::UnlockWalletResponse> unlockWallet(
        const ConnectTransport &transport, const walletmanager::v1::UnlockWalletRequest &request);
    static QCoro::Task<walletmanager::v1::UpdateWalletMetadataResponse> updateWalletMetadata(
        const ConnectTransport &transport, const walletmanager::v1::UpdateWalletMetadataRequest &request);
    static QCoro::Task<walletmanager::v1::CreateElectrumWalletResponse> createElectrumWallet(
        const ConnectTransport &transport, const walletmanager::v1::CreateElectrumWalletRequest &request);
    // These messages live in walletmanager::v1 and are unrelated to those of the same name in
    // other packages, so keep the namespace when using both in one place.
    static QCoro::Task<walletmanager::v1::GetBalanceResponse> getBalance(
        const ConnectTransport &transport, const walletmanager::v1::GetBalanceRequest &request);
    static QCoro::Task<walletmanager::v1::RescanWalletResponse> rescanWallet(
        const ConnectTransport &transport, const walletmanager::v1::RescanWalletRequest &request);
    static QCoro::Task<walletmanager::v1::ListWalletBackupsResponse> listWalletBackups(
        const ConnectTransport &transport, const walletmanager::v1::ListWalletBackupsRequest &request);
    // The caller holds the stream to follow the progress; a plain task could report the outcome
    // but not the steps before it.
    static ServerStream<walletmanager::v1::RestoreWalletBackupProgressResponse> restoreWalletBackupStream(
        const ConnectTransport &transport, const walletmanager::v1::RestoreWalletBackupRequest &request);
    // Empty carries no data, so a default-constructed request is complete.
    static ServerStream<walletmanager::v1::WatchWalletDataResponse> watchWalletData(
        const ConnectTransport &transport, const google::protobuf::Empty &request);
};
