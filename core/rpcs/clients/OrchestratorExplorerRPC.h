/*
 * Declares the typed explorer queries that OrchestratorRPC offers through its explorer member, all
 * sent over the one transport given at construction.
 */
#pragma once

#include "core/rpcs/clients/ExplorerServiceClient.h"

#include <optional>
#include <vector>

// The explorer part of the orchestrator client; `chain` is the chain's
// registry key. Stateless; errors reach the caller unchanged.
class OrchestratorExplorerRPC {
public:
    // Shares ownership of the transport, which therefore lives at least as long as this object. It
    // must not be null, since the methods dereference it unchecked.
    explicit OrchestratorExplorerRPC(std::shared_ptr<const ConnectTransport> client) : _client(std::move(client)) {}

    QCoro::Task<explorer::v1::GetOverviewResponse> getOverview(const QString &chain) const;
    // At most 20 blocks below beforeHeight, highest first.
    QCoro::Task<std::vector<explorer::v1::Block>> listBlocks(const QString &chain, quint32 beforeHeight) const;
    // To look up by height alone, pass an empty hash first, as in getBlock(chain, std::nullopt,
    // 5). Nothing here stops a caller from giving both or neither; both fields are sent either
    // way.
    QCoro::Task<explorer::v1::GetBlockResponse> getBlock(const QString &chain, const std::optional<QString> &hash = {},
                                                         std::optional<quint32> height = {}) const;
    QCoro::Task<explorer::v1::Transaction> getTransaction(const QString &chain, const QString &txid) const;
    QCoro::Task<explorer::v1::GetAddressResponse> getAddress(const QString &chain, const QString &address) const;
    QCoro::Task<QString> getSignedTransaction(const QString &chain, const QString &txid) const;
    QCoro::Task<explorer::v1::RebroadcastTransactionResponse> rebroadcastTransaction(const QString &chain,
                                                                                     const QString &txid) const;
    QCoro::Task<explorer::v1::BroadcastTransactionResponse> broadcastTransaction(
        const QString &chain, const QString &signedTransaction) const;
    QCoro::Task<explorer::v1::GetWithdrawalsResponse> getWithdrawals(const QString &chain) const;

private:
    // Const access is enough because the service calls take the transport by const reference.
    std::shared_ptr<const ConnectTransport> _client;
};
