#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/models/WalletGradient.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QMap>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

class Logger;
class OrchestratorRPC;
class WalletReaderProvider;

// What a new wallet is made of, as the creation page asks for it.
struct NewWalletArgs {
    qint64 account = 0;
    std::optional<QString> customMnemonic;
    QString derivationPath;
    WalletGradient gradient; // not used by generateWallet
    QString name;
    std::optional<QString> passphrase;
};

// Creates wallets through the daemon's wallet manager and stores their name
// and look; after each change the wallet reader loads the list again. Its
// listeners also hear every change of the reader. Failures are logged with
// the operation's name and passed on; a mnemonic or passphrase the user typed
// is cut out of any error text first. The wallet reader must be registered.
class WalletWriterProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    explicit WalletWriterProvider(QString folder, QObject *parent = nullptr);
    ~WalletWriterProvider() override;

    const QString &folder() const { return folder_; }

    QCoro::Task<void> init();
    QCoro::Task<void> createElectrumWallet(NewWalletArgs args);
    // {"wallet_id", "mnemonic"}: the mnemonic is the new wallet's secret; never log it.
    QCoro::Task<QMap<QString, QString>> generateWallet(NewWalletArgs args);
    QCoro::Task<void> updateWalletMetadata(QString walletId, QString name, WalletGradient gradient);
    // generateWallet, then updateWalletMetadata with the name and gradient.
    QCoro::Task<void> createBitcoinCoreWallet(NewWalletArgs args);
    // The reader's answer: nothing when the daemon did not answer.
    QCoro::Task<std::optional<bool>> hasExistingWallet();

    void dispose() override;

private:
    std::shared_ptr<OrchestratorRPC> orchestrator();
    // The operations' work; the public ones add the failure handling.
    QCoro::Task<void> electrumWallet(NewWalletArgs args);
    QCoro::Task<QMap<QString, QString>> generatedWallet(NewWalletArgs args);
    QCoro::Task<void> metadataUpdate(QString walletId, QString name, WalletGradient gradient);

    std::shared_ptr<Logger> log_;
    QString folder_;
    std::shared_ptr<WalletReaderProvider> reader_;
    // Looked up when first needed: the set-up creates this provider before the client.
    std::shared_ptr<OrchestratorRPC> orchestrator_;
    QMetaObject::Connection readerListener_;
};
