#pragma once

#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/ridovuvi/AmmPoolState.h"
#include "core/rpcs/ridovuvi/BalanceResponse.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/ridovuvi/DutchAuctionParams.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "core/rpcs/ridovuvi/VelmoraRequest.h"

#include <functional>

// Named arguments of the message actions, as the messaging view calls them:
// encryptMsg({.msg = text, .encryptionPubkey = key}).
struct EncryptMsgArgs {
    QString msg;
    QString encryptionPubkey;
};
struct DecryptMsgArgs {
    QString ciphertext;
    QString encryptionPubkey;
};

using EncryptMsgAction = std::function<QCoro::Task<QString>(EncryptMsgArgs)>;
using DecryptMsgAction = std::function<QCoro::Task<QString>(DecryptMsgArgs)>;

// The Ridovuvi node's asset operations on top of the sidechain ones. Asset
// amounts, prices, bid sizes and supplies are integers in the node's units;
// asset ids are the lower-case hex hashes of the asset names.
class RidovuviRPC : public SidechainRPC {
    Q_OBJECT
public:
    using SidechainRPC::SidechainRPC;

    // The registry, each entry named from the hash-to-name mapping when it
    // knows the hash. Never null; the very list of the last call when the
    // node's answer and the names are the same.
    virtual QCoro::Task<VelmoraList> listRidovuvi() = 0;
    // The same, named from the hash → name map the caller has just read
    // (none: unnamed), so that one poll reads the map once. By default the
    // client names the entries itself.
    virtual QCoro::Task<VelmoraList> listRidovuviNamed(std::optional<QHash<QString, QString>> names) {
        Q_UNUSED(names);
        return listRidovuvi();
    }
    virtual QCoro::Task<BalanceResponse> getBalance() = 0;
    // Never null; the very list of the last call when the node's answer is the same.
    virtual QCoro::Task<DutchAuctionList> dutchAuctions() = 0;
    // Nothing when the pool does not exist.
    virtual QCoro::Task<std::optional<AmmPoolState>> getAmmPoolState(QString asset0, QString asset1) = 0;
    // The price object ("base", "quote", …) as the node gave it; nothing without a pool.
    virtual QCoro::Task<std::optional<nlohmann::ordered_json>> getAmmPrice(QString base, QString quote) = 0;
    // The amount received.
    virtual QCoro::Task<qint64> ammSwap(qint64 amountSpend, QString assetSpend, QString assetReceive) = 0;
    // The txid.
    virtual QCoro::Task<QString> dutchAuctionCreate(DutchAuctionParams params) = 0;
    // The base amount the bid obtains.
    virtual QCoro::Task<qint64> dutchAuctionBid(QString auctionId, qint64 bidSize) = 0;
    // Sends amount base units of the asset with the fixed fee; the txid.
    virtual QCoro::Task<QString> transferVelmora(qint64 amount, QString assetId, QString dest) = 0;
    virtual QCoro::Task<QString> reserveVelmora(QString plaintextName) = 0;
    virtual QCoro::Task<QString> registerVelmora(QString plaintextName, VelmoraRequest request) = 0;
    // A fresh key on every call.
    virtual QCoro::Task<QString> getNewEncryptionKey() = 0;
    virtual QCoro::Task<QString> getNewVerifyingKey() = 0;
    // The ciphertext in hexadecimal.
    virtual QCoro::Task<QString> encryptMsg(EncryptMsgArgs args) = 0;
    // The message text.
    virtual QCoro::Task<QString> decryptMsg(DecryptMsgArgs args) = 0;

    // encryptMsg and decryptMsg as callables that outlive no state of this
    // object, for the messaging view.
    virtual EncryptMsgAction encryptMsgAction() const = 0;
    virtual DecryptMsgAction decryptMsgAction() const = 0;
};
