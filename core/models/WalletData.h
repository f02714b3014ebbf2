#pragma once

#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/models/WalletGradient.h"
#include "orchestrator/v1/binary_type.pb.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct MasterWallet {
    QString mnemonic;
    QString seedHex;
    QString masterKey;
    QString chainCode;
    QString name;
};

struct L1Wallet {
    QString mnemonic;
    QString name;
};

struct SidechainWallet {
    int slot = 0;
    QString name;
    QString mnemonic;
};

// A wallet as the interface works with it, made from the wallet manager's
// message. It carries the mnemonics: its JSON form must never reach the log
// or a file in the clear.
struct WalletData {
    int version = 1;
    MasterWallet master;
    L1Wallet l1;
    QList<SidechainWallet> sidechains;
    QString id;
    QString name;
    WalletGradient gradient;
    QDateTime createdAt; // local time
    orchestrator::v1::BinaryType walletType = orchestrator::v1::BINARY_TYPE_BITCOIND;
    bool isElectrum = false;
    bool watchOnly = false;
    bool isStarter = false;
    QString bip47PaymentCode;
    std::optional<walletmanager::v1::MultisigInfo> multisig;
    QList<walletmanager::v1::AddressType> receiveAddressTypes;
    QString hardwareDeviceType;
    QString hardwareFingerprint;

    nlohmann::ordered_json toJson() const;

    // The wallet reader's mapping of one reported wallet. `now` is the
    // creation time when the message's text is empty or not a date.
    static WalletData fromMessage(const walletmanager::v1::WalletMetadata &message, const QDateTime &now);

    // The gradient stored with the wallet when it decodes and names a
    // background picture, else the one derived from the id.
    static WalletGradient gradientFor(const QString &id, const QString &gradientJson);
};

// ISO-8601 text of a local date and time, with milliseconds and no offset.
std::string isoLocalTime(const QDateTime &time);
