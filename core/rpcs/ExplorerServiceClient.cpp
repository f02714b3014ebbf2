/*
 * Gives the block explorer service one typed method per RPC, each a unary call on the transport
 * the caller supplies. The request is serialized at once, the transport sends it under the service
 * prefix plus the RPC name, and the answer is decoded into the response type named in the template
 * argument. Nothing is cached or retried here.
 */
#include "core/rpcs/ExplorerServiceClient.h"

namespace {
// Yields paths such as /explorer.v1.ExplorerService/GetBlock; callTimeLimit uses the part after
// the last slash as the method name in its error text.
const QString kPrefix = QStringLiteral("/explorer.v1.ExplorerService/");
}

QCoro::Task<explorer::v1::GetOverviewResponse> ExplorerServiceClient::getOverview(const ConnectTransport &transport, const explorer::v1::GetOverviewRequest &request) {
    return transport.unary<explorer::v1::GetOverviewResponse>(kPrefix + QStringLiteral("GetOverview"), request);
}

QCoro::Task<explorer::v1::ListBlocksResponse> ExplorerServiceClient::listBlocks(const ConnectTransport &transport, const explorer::v1::ListBlocksRequest &request) {
    return transport.unary<explorer::v1::ListBlocksResponse>(kPrefix + QStringLiteral("ListBlocks"), request);
}

QCoro::Task<explorer::v1::GetBlockResponse> ExplorerServiceClient::getBlock(const ConnectTransport &transport, const explorer::v1::GetBlockRequest &request) {
    return transport.unary<explorer::v1::GetBlockResponse>(kPrefix + QStringLiteral("GetBlock"), request);
}

QCoro::Task<explorer::v1::GetTransactionResponse> ExplorerServiceClient::getTransaction(const ConnectTransport &transport, const explorer::v1::GetTransactionRequest &request) {
    return transport.unary<explorer::v1::GetTransactionResponse>(kPrefix + QStringLiteral("GetTransaction"), request);
}

QCoro::Task<explorer::v1::GetAddressResponse> ExplorerServiceClient::getAddress(const ConnectTransport &transport, const explorer::v1::GetAddressRequest &request) {
    return transport.unary<explorer::v1::GetAddressResponse>(kPrefix + QStringLiteral("GetAddress"), request);
}

// The response message differs from that of getTransaction. Decoding goes by the type named here,
// so the RPC name and the response type must change together.
QCoro::Task<explorer::v1::GetSignedTransactionResponse> ExplorerServiceClient::getSignedTransaction(const ConnectTransport &transport, const explorer::v1::GetSignedTransactionRequest &request) {
    return transport.unary<explorer::v1::GetSignedTransactionResponse>(kPrefix + QStringLiteral("GetSignedTransaction"), request);
}

QCoro::Task<explorer::v1::RebroadcastTransactionResponse> ExplorerServiceClient::rebroadcastTransaction(const ConnectTransport &transport, const explorer::v1::RebroadcastTransactionRequest &request) {
    return transport.unary<explorer::v1::RebroadcastTransactionResponse>(kPrefix + QStringLiteral("RebroadcastTransaction"), request);
}

// A deadline or connection error tells only that no answer came; the server may already have acted
// on the request.
QCoro::Task<explorer::v1::BroadcastTransactionResponse> ExplorerServiceClient::broadcastTransaction(const ConnectTransport &transport, const explorer::v1::BroadcastTransactionRequest &request) {
    return transport.unary<explorer::v1::BroadcastTransactionResponse>(kPrefix + QStringLiteral("BroadcastTransaction"), request);
}

// The answer comes as one message, so the caller sees no withdrawals until the whole of it has
// been decoded.
QCoro::Task<explorer::v1::GetWithdrawalsResponse> ExplorerServiceClient::getWithdrawals(const ConnectTransport &transport, const explorer::v1::GetWithdrawalsRequest &request) {
    return transport.unary<explorer::v1::GetWithdrawalsResponse>(kPrefix + QStringLiteral("GetWithdrawals"), request);
}
