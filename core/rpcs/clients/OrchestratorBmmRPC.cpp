/*
 * Fills in the BMM request messages from plain arguments and passes them to BMMServiceClient. The
 * watch uses the stream transport and every other call the unary one. Answers the caller has no
 * use for are reduced to a plain task, but their errors still come through.
 */
#include "core/rpcs/clients/OrchestratorBmmRPC.h"

using namespace bmm::v1;
using orchestrator::v1::BinaryType;

namespace {
// Owns the task while waiting for it; an exception from the call passes on through the await.
template <class T>
QCoro::Task<void> dropAnswer(QCoro::Task<T> call) {
    co_await std::move(call);
}

// The round is copied into the result, since round() refers into a response that ends with this
// coroutine.
QCoro::Task<Round> roundOf(QCoro::Task<GetRoundBidsResponse> call) {
    const GetRoundBidsResponse response = co_await std::move(call);
    co_return response.round();
}
} // namespace

ServerStream<WatchResponse> OrchestratorBmmRPC::watch(BinaryType sidechain) const {
    WatchRequest r;
    r.set_sidechain(sidechain);
    return BMMServiceClient::watch(*_streamClient, r);
}

// Amounts are passed on unchecked, so zero or a negative limit reaches the orchestrator as given.
QCoro::Task<void> OrchestratorBmmRPC::start(qint64 maxBidSats, BinaryType sidechain, const QString &walletId) const {
    StartRequest r;
    r.set_sidechain(sidechain);
    r.set_wallet_id(walletId.toStdString());
    r.set_max_bid_sats(maxBidSats);
    // Fixed here: callers of this class can't ask for the cap.
    r.set_cap_to_block_worth(false);
    return dropAnswer(BMMServiceClient::start(*_unaryClient, r));
}

QCoro::Task<void> OrchestratorBmmRPC::stop(BinaryType sidechain) const {
    StopRequest r;
    r.set_sidechain(sidechain);
    return dropAnswer(BMMServiceClient::stop(*_unaryClient, r));
}

QCoro::Task<CreateBidResponse> OrchestratorBmmRPC::createBid(qint64 bidSats, BinaryType sidechain,
                                                             const QString &walletId) const {
    CreateBidRequest r;
    r.set_sidechain(sidechain);
    r.set_wallet_id(walletId.toStdString());
    r.set_bid_sats(bidSats);
    // Also fixed, so this method offers no way to name a bid to replace.
    r.set_replace_txid(std::string());
    return BMMServiceClient::createBid(*_unaryClient, r);
}

QCoro::Task<void> OrchestratorBmmRPC::clearHistory(BinaryType sidechain) const {
    ClearHistoryRequest r;
    r.set_sidechain(sidechain);
    return dropAnswer(BMMServiceClient::clearHistory(*_unaryClient, r));
}

QCoro::Task<Round> OrchestratorBmmRPC::roundBids(const QString &prevMainHash, BinaryType sidechain) const {
    GetRoundBidsRequest r;
    r.set_sidechain(sidechain);
    r.set_prev_main_hash(prevMainHash.toStdString());
    return roundOf(BMMServiceClient::getRoundBids(*_unaryClient, r));
}
