#pragma once

#include "core/rpcs/clients/BMMServiceClient.h"

// The blind-merged-mining part of the orchestrator client. Stateless; errors
// reach the caller unchanged.
class OrchestratorBmmRPC {
public:
    OrchestratorBmmRPC(std::shared_ptr<const ConnectTransport> unaryClient,
                       std::shared_ptr<const ConnectTransport> streamClient)
        : _unaryClient(std::move(unaryClient)), _streamClient(std::move(streamClient)) {}

    // Returned at once; the call starts when listened to.
    ServerStream<bmm::v1::WatchResponse> watch(orchestrator::v1::BinaryType sidechain) const;
    QCoro::Task<void> start(qint64 maxBidSats, orchestrator::v1::BinaryType sidechain, const QString &walletId) const;
    QCoro::Task<void> stop(orchestrator::v1::BinaryType sidechain) const;
    QCoro::Task<bmm::v1::CreateBidResponse> createBid(qint64 bidSats, orchestrator::v1::BinaryType sidechain,
                                                      const QString &walletId) const;
    QCoro::Task<void> clearHistory(orchestrator::v1::BinaryType sidechain) const;
    // The response's round (an empty Round when it holds none).
    QCoro::Task<bmm::v1::Round> roundBids(const QString &prevMainHash, orchestrator::v1::BinaryType sidechain) const;

private:
    std::shared_ptr<const ConnectTransport> _unaryClient;
    std::shared_ptr<const ConnectTransport> _streamClient;
};
