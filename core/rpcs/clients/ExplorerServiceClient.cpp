/*
 * Sends the explorer's queries and its two broadcast requests as unary calls: each gives one task
 * with one answer, and none of them streams. A method joins the service prefix and its own name
 * into the path and names the answer's type as the template argument. Nothing is retried or
 * cached, so repeating a call sends a new request.
 */
#include "core/rpcs/clients/ExplorerServiceClient.h"

namespace {
// Shared by all nine methods: "GetBlock" gives "/explorer.v1.ExplorerService/GetBlock". A typo
// here would misdirect every one of them.
const QString kExplorerPrefix = QStringLiteral("/explorer.v1.ExplorerService/");
}

QCoro::Task<explorer::v1::GetOverviewResponse> ExplorerServiceClient::getOverview(
    const ConnectTransport &transport, const explorer::v1::GetOverviewRequest &request) {
    return transport.unary<explorer::v1::GetOverviewResponse>(kExplorerPrefix + QStringLiteral("GetOverview"), request);
}

QCoro::Task<explorer::v1::ListBlocksResponse> ExplorerServiceClient::listBlocks(
    const ConnectTransport &transport, const explorer::v1::ListBlocksRequest &request) {
    return transport.unary<explorer::v1::ListBlocksResponse>(kExplorerPrefix + QStringLiteral("ListBlocks"), request);
}

QCoro::Task<explorer::v1::GetBlockResponse> ExplorerServiceClient::getBlock(
    const ConnectTransport &transport, const explorer::v1::GetBlockRequest &request) {
    return transport.unary<explorer::v1::GetBlockResponse>(kExplorerPrefix + QStringLiteral("GetBlock"), request);
}

// Close to getSignedTransaction in name, but with its own path and message types; take care to
// keep each set together when editing.
QCoro::Task<explorer::v1::GetTransactionResponse> ExplorerServiceClient::getTransaction(
    const ConnectTransport &transport, const explorer::v1::GetTransactionRequest &request) {
    return transport.unary<explorer::v1::GetTransactionResponse>(kExplorerPrefix + QStringLiteral("GetTransaction"),
                                                                 request);
}

QCoro::Task<explorer::v1::GetAddressResponse> ExplorerServiceClient::getAddress(
    const ConnectTransport &transport, const explorer::v1::GetAddressRequest &request) {
    return transport.unary<explorer::v1::GetAddressResponse>(kExplorerPrefix + QStringLiteral("GetAddress"), request);
}

// Path, request type and response type all carry "Signed"; the path is the one the compiler does
// not check.
QCoro::Task<explorer::v1::GetSignedTransactionResponse> ExplorerServiceClient::getSignedTransaction(
    const ConnectTransport &transport, const explorer::v1::GetSignedTransactionRequest &request) {
    return transport.unary<explorer::v1::GetSignedTransactionResponse>(
        kExplorerPrefix + QStringLiteral("GetSignedTransaction"), request);
}

QCoro::Task<explorer::v1::RebroadcastTransactionResponse> ExplorerServiceClient::rebroadcastTransaction(
    const ConnectTransport &transport, const explorer::v1::RebroadcastTransactionRequest &request) {
    return transport.unary<explorer::v1::RebroadcastTransactionResponse>(
        kExplorerPrefix + QStringLiteral("RebroadcastTransaction"), request);
}

// There is no guard against sending the same request twice. A caller that tries again after a
// failure has to allow for the first attempt having arrived.
QCoro::Task<explorer::v1::BroadcastTransactionResponse> ExplorerServiceClient::broadcastTransaction(
    const ConnectTransport &transport, const explorer::v1::BroadcastTransactionRequest &request) {
    return transport.unary<explorer::v1::BroadcastTransactionResponse>(
        kExplorerPrefix + QStringLiteral("BroadcastTransaction"), request);
}

// As in the other methods, the task comes straight from the transport, and its errors pass through
// untouched.
QCoro::Task<explorer::v1::GetWithdrawalsResponse> ExplorerServiceClient::getWithdrawals(
    const ConnectTransport &transport, const explorer::v1::GetWithdrawalsRequest &request) {
    return transport.unary<explorer::v1::GetWithdrawalsResponse>(kExplorerPrefix + QStringLiteral("GetWithdrawals"),
                                                                 request);
}
