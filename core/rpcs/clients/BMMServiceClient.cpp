/*
 * Each BMMService method becomes one transport call: the shared prefix plus the method name makes
 * the path, and the template argument names the type of the answer. No state is kept between
 * calls, so the transport handed in decides where a call goes. The path is plain text, and the
 * compiler can't tell when it no longer fits the request and response types: change them together.
 */
#include "core/rpcs/clients/BMMServiceClient.h"

namespace {
// Begins and ends with a slash, so a bare method name completes it: "Stop" gives
// "/bmm.v1.BMMService/Stop".
const QString kBMMPrefix = QStringLiteral("/bmm.v1.BMMService/");
}

ServerStream<bmm::v1::WatchResponse> BMMServiceClient::watch(const ConnectTransport &transport,
                                                             const bmm::v1::WatchRequest &request) {
    return transport.serverStream<bmm::v1::WatchResponse>(kBMMPrefix + QStringLiteral("Watch"), request);
}

// Not a coroutine itself: the transport's task is handed on as it is, with no error handling
// added.
QCoro::Task<bmm::v1::StartResponse> BMMServiceClient::start(const ConnectTransport &transport,
                                                            const bmm::v1::StartRequest &request) {
    return transport.unary<bmm::v1::StartResponse>(kBMMPrefix + QStringLiteral("Start"), request);
}

QCoro::Task<bmm::v1::StopResponse> BMMServiceClient::stop(const ConnectTransport &transport,
                                                          const bmm::v1::StopRequest &request) {
    return transport.unary<bmm::v1::StopResponse>(kBMMPrefix + QStringLiteral("Stop"), request);
}

QCoro::Task<bmm::v1::CreateBidResponse> BMMServiceClient::createBid(const ConnectTransport &transport,
                                                                    const bmm::v1::CreateBidRequest &request) {
    return transport.unary<bmm::v1::CreateBidResponse>(kBMMPrefix + QStringLiteral("CreateBid"), request);
}

QCoro::Task<bmm::v1::ClearHistoryResponse> BMMServiceClient::clearHistory(const ConnectTransport &transport,
                                                                          const bmm::v1::ClearHistoryRequest &request) {
    return transport.unary<bmm::v1::ClearHistoryResponse>(kBMMPrefix + QStringLiteral("ClearHistory"), request);
}

QCoro::Task<bmm::v1::GetRoundBidsResponse> BMMServiceClient::getRoundBids(const ConnectTransport &transport,
                                                                          const bmm::v1::GetRoundBidsRequest &request) {
    return transport.unary<bmm::v1::GetRoundBidsResponse>(kBMMPrefix + QStringLiteral("GetRoundBids"), request);
}
