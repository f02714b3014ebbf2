#pragma once

#include "core/config/Sidechain.h"
#include "core/interfaces/RPCConnection.h"
#include "core/rpcs/sidechain/BlockchainInfo.h"
#include "core/rpcs/sidechain/CoreTransaction.h"
#include "core/rpcs/sidechain/SidechainUTXO.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// A sidechain node as the shared frame sees it. The product's client
// implements it and is registered in the service locator under this type.
class SidechainRPC : public RPCConnection {
    Q_OBJECT
public:
    using RPCConnection::RPCConnection;

    // This chain's descriptor as a Sidechain (Sidechain::fromBinary of
    // binary()); throws StateError as binary() does.
    SidechainPtr chain() const;

    // The tip height that the maker's public endpoint reports for this
    // sidechain on the configured network; nothing for chains it does not
    // list, without a configured network, or on any failure. Never throws.
    // Both are defined beside the public tips client (core/rpcs/clients).
    QCoro::Task<std::optional<qint64>> fetchExplorerHeaders() const;
    // The same for a given chain, touching no connection object.
    static QCoro::Task<std::optional<qint64>> explorerHeadersFor(BinaryType type);
    // The endpoint's key for a sidechain ("ridovuvi"), or nothing.
    static std::optional<QString> chainTipKey(BinaryType type);

    virtual QCoro::Task<SidechainUTXOList> listUTXOs() = 0;
    virtual QCoro::Task<std::vector<CoreTransaction>> listTransactions() = 0;
    // An address formatted for deposits from the parent chain.
    virtual QCoro::Task<QString> getDepositAddress() = 0;
    // A new sidechain address.
    virtual QCoro::Task<QString> getSideAddress() = 0;
    virtual QCoro::Task<qint64> getBlockCount() = 0;
    virtual QCoro::Task<std::optional<QString>> getBestSidechainBlockHash() = 0;
    virtual QCoro::Task<BlockchainInfo> getBlockchainInfo() = 0;
    // One node RPC with its parameters (normally an array); the decoded
    // result, or nothing when the node gave none.
    virtual QCoro::Task<std::optional<nlohmann::ordered_json>> callRAW(
        QString method, std::optional<nlohmann::ordered_json> params = std::nullopt) = 0;
    // Sends amount (whole coins); gives the txid.
    virtual QCoro::Task<QString> sideSend(QString address, double amount) = 0;
    // Whole coins.
    virtual QCoro::Task<double> sideEstimateFee() = 0;
    // To the parent chain; all amounts in satoshis. Gives the txid.
    virtual QCoro::Task<QString> withdraw(QString address, qint64 amountSats, qint64 sideFeeSats,
                                          qint64 mainFeeSats) = 0;
};
