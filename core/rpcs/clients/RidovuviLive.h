#pragma once

#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/transport/ConnectTransport.h"

#include <QHash>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The program's client of its Ridovuvi node, through the daemon's endpoint.
// Keeps its transport and the last registry and auctions it decoded: every
// operation asks the node again, an answer of the registry (read with the
// same names) or of the auctions equal to the last one is not decoded again,
// and a new one is decoded off the event loop. The connection state mirrored
// in the base is never consulted. Failures of the call reach the caller
// unchanged; payloads of the wrong shape fail with FormatError or TypeError.
class RidovuviLive final : public RidovuviRPC {
    Q_OBJECT
public:
    // The sidechain fee of every send and asset transfer.
    static constexpr qint64 kFixedFeeSats = 1000;
    static constexpr double kFixedFee = 0.00001;

    // "http://127.0.0.1:<instance port>" (read once, here) over a keep-alive
    // HTTP/1.1 client of its own, with the bearer-token interceptor.
    RidovuviLive();
    explicit RidovuviLive(std::shared_ptr<const ConnectTransport> client);

    // The last registry answer and what it decoded to.
    struct RegistryMemo {
        std::shared_ptr<const std::string> json;
        std::optional<QHash<QString, QString>> names;
        VelmoraList entries;
        // Answers that were decoded (not taken from the memo), for tests.
        int decodes = 0;
    };
    const RegistryMemo &registryMemo() const { return *registryMemo_; }

    // The last auctions answer and the list it gave.
    struct AuctionsMemo {
        std::shared_ptr<const std::string> json;
        DutchAuctionList auctions;
        // Answers that were decoded (not taken from the memo), for tests.
        int decodes = 0;
    };
    const AuctionsMemo &auctionsMemo() const { return *auctionsMemo_; }

    const std::shared_ptr<const ConnectTransport> &transport() const { return _client; }

    QCoro::Task<std::pair<double, double>> balance() override;
    QCoro::Task<QStringList> binaryArgs() override;

    QCoro::Task<SidechainUTXOList> listUTXOs() override;
    QCoro::Task<std::vector<CoreTransaction>> listTransactions() override;
    QCoro::Task<QString> getDepositAddress() override;
    QCoro::Task<QString> getSideAddress() override;
    QCoro::Task<qint64> getBlockCount() override;
    QCoro::Task<std::optional<QString>> getBestSidechainBlockHash() override;
    QCoro::Task<BlockchainInfo> getBlockchainInfo() override;
    QCoro::Task<std::optional<nlohmann::ordered_json>> callRAW(
        QString method, std::optional<nlohmann::ordered_json> params = std::nullopt) override;
    QCoro::Task<QString> sideSend(QString address, double amount) override;
    QCoro::Task<double> sideEstimateFee() override;
    QCoro::Task<QString> withdraw(QString address, qint64 amountSats, qint64 sideFeeSats, qint64 mainFeeSats) override;

    QCoro::Task<VelmoraList> listRidovuvi() override;
    QCoro::Task<VelmoraList> listRidovuviNamed(std::optional<QHash<QString, QString>> names) override;
    QCoro::Task<BalanceResponse> getBalance() override;
    QCoro::Task<DutchAuctionList> dutchAuctions() override;
    QCoro::Task<std::optional<AmmPoolState>> getAmmPoolState(QString asset0, QString asset1) override;
    QCoro::Task<std::optional<nlohmann::ordered_json>> getAmmPrice(QString base, QString quote) override;
    QCoro::Task<qint64> ammSwap(qint64 amountSpend, QString assetSpend, QString assetReceive) override;
    QCoro::Task<QString> dutchAuctionCreate(DutchAuctionParams params) override;
    QCoro::Task<qint64> dutchAuctionBid(QString auctionId, qint64 bidSize) override;
    QCoro::Task<QString> transferVelmora(qint64 amount, QString assetId, QString dest) override;
    QCoro::Task<QString> reserveVelmora(QString plaintextName) override;
    QCoro::Task<QString> registerVelmora(QString plaintextName, VelmoraRequest request) override;
    QCoro::Task<QString> getNewEncryptionKey() override;
    QCoro::Task<QString> getNewVerifyingKey() override;
    QCoro::Task<QString> encryptMsg(EncryptMsgArgs args) override;
    QCoro::Task<QString> decryptMsg(DecryptMsgArgs args) override;
    EncryptMsgAction encryptMsgAction() const override;
    DecryptMsgAction decryptMsgAction() const override;

    // Hex text of message bytes back to the message: FormatError for odd
    // length, a non-hex character, or bytes that are not valid UTF-8.
    static QString decodeHexMessage(const QString &hex);

private:
    std::shared_ptr<RegistryMemo> registryMemo_ = std::make_shared<RegistryMemo>();
    std::shared_ptr<AuctionsMemo> auctionsMemo_ = std::make_shared<AuctionsMemo>();
    const std::shared_ptr<const ConnectTransport> _client;
};
