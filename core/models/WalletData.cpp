/*
 * Builds the interface's wallet from the wallet manager's message and writes a wallet as JSON.
 * fromMessage copies the texts, then settles what needs a decision: the gradient, the creation
 * time and the binary type. toJson covers only part of the result; the watch-only and starter
 * flags, payment code, multisig, address types and hardware fields are not in it.
 */
#include "core/models/WalletData.h"

#include "core/classes/ProtoEnum.h"

using json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString &s) { return s.toStdString(); }
QString text(const std::string &s) { return QString::fromStdString(s); }

} // namespace

// The offset is lost: 12:00 UTC in a zone two hours ahead is written as 14:00, and reads back as
// the same instant only in that zone.
std::string isoLocalTime(const QDateTime &time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
}

json WalletData::toJson() const {
    json out = json::object();
    out["version"] = version;
    out["master"] = json{{"mnemonic", utf8(master.mnemonic)},
                         {"seed_hex", utf8(master.seedHex)},
                         {"master_key", utf8(master.masterKey)},
                         {"chain_code", utf8(master.chainCode)},
                         {"name", utf8(master.name)}};
    out["l1"] = json{{"mnemonic", utf8(l1.mnemonic)}, {"name", utf8(l1.name)}};
    json chains = json::array();
    for (const auto &s : sidechains)
        chains.push_back(json{{"slot", s.slot}, {"name", utf8(s.name)}, {"mnemonic", utf8(s.mnemonic)}});
    out["sidechains"] = std::move(chains);
    out["id"] = utf8(id);
    out["name"] = utf8(name);
    out["gradient"] = gradient.toJson();
    out["created_at"] = isoLocalTime(createdAt);
    // isElectrum is asked first because fromMessage gives such a wallet BINARY_TYPE_UNSPECIFIED.
    out["wallet_type"] = isElectrum ? std::string("electrum") : utf8(ProtoEnum::name(walletType));
    return out;
}

// Empty text, text that does not decode and a gradient without a background picture all lead to
// the derived gradient, which depends on the id alone and so stays the same between calls.
WalletGradient WalletData::gradientFor(const QString &id, const QString &gradientJson) {
    if (!gradientJson.isEmpty()) {
        try {
            WalletGradient stored = WalletGradient::fromJsonString(gradientJson);
            if (stored.backgroundSvg && !stored.backgroundSvg->isEmpty()) return stored;
        } catch (const std::exception &) {
            // A stored gradient that does not decode is replaced by the derived one.
        }
    }
    return WalletGradient::fromWalletId(id);
}

WalletData WalletData::fromMessage(const walletmanager::v1::WalletMetadata &message, const QDateTime &now) {
    using walletmanager::v1::WalletType;
    WalletData w;
    w.master.mnemonic = text(message.master_mnemonic());
    // The message supplies only the mnemonic here; the seed, master key and chain code stay empty.
    w.master.name = QStringLiteral("Master");
    w.l1.mnemonic = text(message.l1_mnemonic());
    w.l1.name = QStringLiteral("Bitcoin Core (Patched)");
    for (const auto &s : message.sidechains())
        w.sidechains.append(SidechainWallet{s.slot(), text(s.name()), text(s.mnemonic())});
    w.id = text(message.id());
    w.name = text(message.name());
    w.gradient = gradientFor(w.id, text(message.gradient_json()));

    const QDateTime created = QDateTime::fromString(text(message.created_at()), Qt::ISODateWithMs);
    // Text without an offset is read as local time, and text with one is converted.
    w.createdAt = created.isValid() ? created.toLocalTime() : now;

    w.isElectrum = message.wallet_type() == WalletType::WALLET_TYPE_ELECTRUM;
    // Any type other than enforcer and electrum, including an unspecified one, ends up as
    // bitcoind.
    if (message.wallet_type() == WalletType::WALLET_TYPE_ENFORCER)
        w.walletType = orchestrator::v1::BINARY_TYPE_ENFORCER;
    else if (w.isElectrum) w.walletType = orchestrator::v1::BINARY_TYPE_UNSPECIFIED;
    else w.walletType = orchestrator::v1::BINARY_TYPE_BITCOIND;

    w.watchOnly = message.watch_only();
    w.isStarter = message.is_starter();
    w.bip47PaymentCode = text(message.bip47_payment_code());
    // Left unset when the message has none, which keeps "no multisig" apart from an empty one.
    if (message.has_multisig()) w.multisig = message.multisig();
    for (int t : message.receive_address_types()) w.receiveAddressTypes.append(walletmanager::v1::AddressType(t));
    w.hardwareDeviceType = text(message.hardware_device_type());
    w.hardwareFingerprint = text(message.hardware_fingerprint());
    return w;
}
