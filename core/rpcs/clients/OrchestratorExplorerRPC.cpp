/*
 * Turns each explorer query into one protobuf request and sends it over the shared transport
 * through ExplorerServiceClient. Where the caller wants a single part of the reply, the call's
 * task goes to a small coroutine in the unnamed namespace, which awaits it and returns that part;
 * the other methods hand back the service's task as it is. None of the class's methods is itself a
 * coroutine, so the service call is made before the method returns. The request is a local of the
 * method and is gone by then, so the returned task must not refer to it.
 */
#include "core/rpcs/clients/OrchestratorExplorerRPC.h"

using namespace explorer::v1;

namespace {
// Takes the task by value so that the coroutine frame owns it while suspended; a reference to the
// caller's temporary would dangle. An exception from the call leaves through co_await, and a reply
// without blocks gives an empty vector.
QCoro::Task<std::vector<Block>> blocksOf(QCoro::Task<ListBlocksResponse> call) {
    const ListBlocksResponse response = co_await std::move(call);
    co_return std::vector<Block>(response.blocks().begin(), response.blocks().end());
}
QCoro::Task<Transaction> transactionOf(QCoro::Task<GetTransactionResponse> call) {
    const GetTransactionResponse response = co_await std::move(call);
    // An unset message field reads as its default instance, so a reply without a transaction gives
    // an empty Transaction, not an error.
    co_return response.transaction();
}
QCoro::Task<QString> signedOf(QCoro::Task<GetSignedTransactionResponse> call) {
    const GetSignedTransactionResponse response = co_await std::move(call);
    co_return QString::fromStdString(response.signed_transaction());
}
} // namespace

QCoro::Task<GetOverviewResponse> OrchestratorExplorerRPC::getOverview(const QString &chain) const {
    GetOverviewRequest r;
    r.set_chain(chain.toStdString());
    return ExplorerServiceClient::getOverview(*_client, r);
}

QCoro::Task<std::vector<Block>> OrchestratorExplorerRPC::listBlocks(const QString &chain, quint32 beforeHeight) const {
    ListBlocksRequest r;
    r.set_chain(chain.toStdString());
    r.set_before_height(beforeHeight);
    // The page size is fixed, so older blocks are reached by calling again with the lowest height
    // received: after a page ending at height 81, pass 81.
    r.set_limit(20);
    return blocksOf(ExplorerServiceClient::listBlocks(*_client, r));
}

QCoro::Task<GetBlockResponse> OrchestratorExplorerRPC::getBlock(const QString &chain,
                                                                const std::optional<QString> &hash,
                                                                std::optional<quint32> height) const {
    GetBlockRequest r;
    r.set_chain(chain.toStdString());
    // A missing hash goes out as an empty string and a missing height as 0. A call with height 0
    // and one with no height therefore send the same request.
    r.set_hash(hash.value_or(QString()).toStdString());
    r.set_height(height.value_or(0));
    return ExplorerServiceClient::getBlock(*_client, r);
}

QCoro::Task<Transaction> OrchestratorExplorerRPC::getTransaction(const QString &chain, const QString &txid) const {
    GetTransactionRequest r;
    r.set_chain(chain.toStdString());
    r.set_txid(txid.toStdString());
    return transactionOf(ExplorerServiceClient::getTransaction(*_client, r));
}

QCoro::Task<GetAddressResponse> OrchestratorExplorerRPC::getAddress(const QString &chain,
                                                                    const QString &address) const {
    GetAddressRequest r;
    r.set_chain(chain.toStdString());
    r.set_address(address.toStdString());
    return ExplorerServiceClient::getAddress(*_client, r);
}

QCoro::Task<QString> OrchestratorExplorerRPC::getSignedTransaction(const QString &chain, const QString &txid) const {
    GetSignedTransactionRequest r;
    r.set_chain(chain.toStdString());
    r.set_txid(txid.toStdString());
    return signedOf(ExplorerServiceClient::getSignedTransaction(*_client, r));
}

QCoro::Task<RebroadcastTransactionResponse> OrchestratorExplorerRPC::rebroadcastTransaction(const QString &chain,
                                                                                            const QString &txid) const {
    RebroadcastTransactionRequest r;
    r.set_chain(chain.toStdString());
    r.set_txid(txid.toStdString());
    return ExplorerServiceClient::rebroadcastTransaction(*_client, r);
}

QCoro::Task<BroadcastTransactionResponse> OrchestratorExplorerRPC::broadcastTransaction(
    const QString &chain, const QString &signedTransaction) const {
    BroadcastTransactionRequest r;
    r.set_chain(chain.toStdString());
    // The text is forwarded without any check of its form, so a malformed transaction shows up in
    // the outcome of the call.
    r.set_signed_transaction(signedTransaction.toStdString());
    return ExplorerServiceClient::broadcastTransaction(*_client, r);
}

QCoro::Task<GetWithdrawalsResponse> OrchestratorExplorerRPC::getWithdrawals(const QString &chain) const {
    GetWithdrawalsRequest r;
    r.set_chain(chain.toStdString());
    return ExplorerServiceClient::getWithdrawals(*_client, r);
}
