/*
 * Gives typed access to the service without an object to build. The transport is an argument of
 * each call, so a caller may use one for the stream and another for the rest, as
 * OrchestratorBmmRPC does.
 */
#pragma once

#include "bmm/v1/bmm.pb.h"
#include "core/rpcs/transport/ConnectTransport.h"

// Calls of bmm.v1.BMMService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class BMMServiceClient {
public:
    // The one streaming call: it gives a ServerStream to listen to, not a task to await.
    static ServerStream<bmm::v1::WatchResponse> watch(const ConnectTransport &transport,
                                                      const bmm::v1::WatchRequest &request);
    static QCoro::Task<bmm::v1::StartResponse> start(const ConnectTransport &transport,
                                                     const bmm::v1::StartRequest &request);
    static QCoro::Task<bmm::v1::StopResponse> stop(const ConnectTransport &transport,
                                                   const bmm::v1::StopRequest &request);
    // A caller that wants a limit wraps the task in withTimeLimit; past it the request is not
    // cancelled, so the bid may still be made.
    static QCoro::Task<bmm::v1::CreateBidResponse> createBid(const ConnectTransport &transport,
                                                             const bmm::v1::CreateBidRequest &request);
    static QCoro::Task<bmm::v1::ClearHistoryResponse> clearHistory(const ConnectTransport &transport,
                                                                   const bmm::v1::ClearHistoryRequest &request);
    static QCoro::Task<bmm::v1::GetRoundBidsResponse> getRoundBids(const ConnectTransport &transport,
                                                                   const bmm::v1::GetRoundBidsRequest &request);
};
