/*
 * Typed entry points to the explorer service, usable without an instance. Each call takes its
 * transport and request from the caller and gives a task to await.
 */
#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "explorer/v1/explorer.pb.h"

// Calls of explorer.v1.ExplorerService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class ExplorerServiceClient {
public:
    static QCoro::Task<explorer::v1::GetOverviewResponse> getOverview(const ConnectTransport &transport,
                                                                      const explorer::v1::GetOverviewRequest &request);
    static QCoro::Task<explorer::v1::ListBlocksResponse> listBlocks(const ConnectTransport &transport,
                                                                    const explorer::v1::ListBlocksRequest &request);
    // For a limit, wrap the task: withTimeLimit with kDefaultCallLimitMs (10'000) and the text
    // "GetBlock" fails with "GetBlock: no answer within 10 s".
    static QCoro::Task<explorer::v1::GetBlockResponse> getBlock(const ConnectTransport &transport,
                                                                const explorer::v1::GetBlockRequest &request);
    static QCoro::Task<explorer::v1::GetTransactionResponse> getTransaction(
        const ConnectTransport &transport, const explorer::v1::GetTransactionRequest &request);
    static QCoro::Task<explorer::v1::GetAddressResponse> getAddress(const ConnectTransport &transport,
                                                                    const explorer::v1::GetAddressRequest &request);
    static QCoro::Task<explorer::v1::GetSignedTransactionResponse> getSignedTransaction(
        const ConnectTransport &transport, const explorer::v1::GetSignedTransactionRequest &request);
    // Has request and answer types of its own, so it can't be swapped by accident for
    // broadcastTransaction.
    static QCoro::Task<explorer::v1::RebroadcastTransactionResponse> rebroadcastTransaction(
        const ConnectTransport &transport, const explorer::v1::RebroadcastTransactionRequest &request);
    // Under withTimeLimit a deadline error does not mean the transaction was not sent: the call is
    // not cancelled, only its late answer is dropped.
    static QCoro::Task<explorer::v1::BroadcastTransactionResponse> broadcastTransaction(
        const ConnectTransport &transport, const explorer::v1::BroadcastTransactionRequest &request);
    static QCoro::Task<explorer::v1::GetWithdrawalsResponse> getWithdrawals(
        const ConnectTransport &transport, const explorer::v1::GetWithdrawalsRequest &request);
};
