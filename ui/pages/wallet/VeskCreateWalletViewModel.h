#pragma once

#include "core/classes/BaseViewModel.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WalletReaderProvider;
class WalletWriterProvider;

// The kinds of wallet a first wallet can be, in the order the cards show them.
enum class InitialWalletProvider { bitcoinCore, electrum };

struct InitialWalletProviderInfo {
    QString title;
    QString description;
};
InitialWalletProviderInfo walletProviderInfo(InitialWalletProvider kind);

// What the derivation section holds, as typed.
struct WalletDerivationInput {
    QString accountIndex;
    QString accountPath;
};

// The state of the create-or-restore page: the offered and selected wallet
// kind, whether a wallet already exists (unknown shows as "no"), the
// generating and connecting flags and the error line. Before every create
// call it waits until the orchestrator's wallet manager answers: one probe at
// a time, each with a short limit, 500 ms apart, for at most 60 s counted
// from the first.
class VeskCreateWalletViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kProbeIntervalMs = 500;
    static constexpr int kProbeLimitMs = 2'000;
    static constexpr int kReadyLimitMs = 60'000;

    VeskCreateWalletViewModel();
    ~VeskCreateWalletViewModel() override;

    // Both kinds when Bitcoin Core and the enforcer run here, else Electrum alone.
    QList<InitialWalletProvider> availableProviders() const;
    InitialWalletProvider selected() const { return selected_; }
    void select(InitialWalletProvider kind);

    bool hasExistingWallet() const { return hasExistingWallet_.value_or(false); }
    bool existingWalletKnown() const { return hasExistingWallet_.has_value(); }
    bool generating() const { return generating_; }
    bool connecting() const { return connecting_; }
    const std::optional<QString> &error() const { return error_; }
    void clearError();

    // Asks whether a wallet exists (the page calls it when first shown);
    // an unknown answer is asked again when the wallet reader changes.
    QCoro::Task<void> checkExistingWallet();

    // The create tile: a new wallet from a generated phrase. True when it was made.
    QCoro::Task<bool> create(WalletDerivationInput derivation);
    // "Restore": a wallet from the typed phrase. True when it was made.
    QCoro::Task<bool> restore(QString seed, QString passphrase, WalletDerivationInput derivation);

    // The phrase's words when their count is one of 12, 15, 18, 21 or 24.
    static std::optional<QStringList> mnemonicWords(const QString &seed);
    // The typed account index: 0 when empty or not a whole number; throws
    // std::out_of_range above 4294967295, however long the text.
    static qint64 resolvedAccountIndex(const QString &text);
    // "wallet1", "wallet2", … : the first name no wallet of the reader takes.
    QString defaultWalletName() const;

    void dispose() override;

private:
    QCoro::Task<bool> awaitBackendReady();
    QCoro::Task<void> createForProvider(QString name, std::optional<QString> mnemonic,
                                        std::optional<QString> passphrase, WalletDerivationInput derivation);
    QCoro::Task<bool> created(std::optional<QString> mnemonic, std::optional<QString> passphrase,
                              WalletDerivationInput derivation);
    void setFlags(bool generating, bool connecting);
    void setError(std::optional<QString> error);

    const std::shared_ptr<WalletWriterProvider> writer_;
    // Optional: without a reader no name is taken and nothing is asked again.
    const std::shared_ptr<WalletReaderProvider> reader_;
    QMetaObject::Connection readerListener_;
    QMetaObject::Connection nodeModeListener_;
    InitialWalletProvider selected_ = InitialWalletProvider::electrum;
    std::optional<bool> hasExistingWallet_;
    bool asking_ = false;
    bool generating_ = false;
    bool connecting_ = false;
    std::optional<QString> error_;
};
