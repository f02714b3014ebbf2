#pragma once

#include "app/pages/ridovuvi/VelmoraRows.h"
#include "core/classes/BaseViewModel.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <memory>
#include <optional>
#include <vector>

class Logger;
class NotificationSink;
class RidovuviProvider;
class RidovuviRPC;

// The Ridovuvi tab's state: the shared search, the details selection, the
// send form, the receive address and the reserve and register forms. The
// forms' texts live here (the page writes every keystroke in), so a success
// can clear them and a failure keeps them.
class RidovuviViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;
    // Reserving, registering and transferring make a transaction on the node.
    static constexpr int kTransactionLimitMs = 60'000;
    static constexpr int kKeyRetryMs = 500;

    explicit RidovuviViewModel(QObject *parent = nullptr);

    // Registry.
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    // The registry entries the wallet owns, in registry order.
    VelmoraRows myEntries();
    // The registry entries matching the search, in registry order. Searching
    // for an asset's exact name teaches the provider that name.
    VelmoraRows entries();
    // The owned entries matching the same search: My Assets' own search field
    // filters its list too.
    VelmoraRows myEntriesMatching();
    qint64 amountOf(const QString &hash) const;
    bool initialized() const;
    const std::optional<VelmoraEntry> &selectedEntry() const { return selectedEntry_; }
    void showDetails(const VelmoraEntry &entry);
    void showDetailsById(const VelmoraRows &list, const QString &hash);
    void closeDetails();

    // Send.
    const std::optional<QString> &selectedAssetId() const { return selectedAssetId_; }
    void setSelectedAssetId(const QString &hash);
    const QString &destination() const { return destination_; }
    void setDestination(const QString &text);
    const QString &amount() const { return amount_; }
    void setAmount(const QString &text);
    bool isSending() const { return isSending_; }
    const std::optional<QString> &sendError() const { return sendError_.text; }
    QCoro::Task<void> send();
    // Leaving the Send tab drops what was typed and chosen.
    void resetSendForm();

    // Receive: a new address each time the tab is selected.
    const std::optional<QString> &receiveAddress() const { return receiveAddress_; }
    bool isLoadingAddress() const { return isLoadingAddress_; }
    // Why the last address request failed: without it the empty field would
    // read "Generating deposit address..." for ever.
    const std::optional<QString> &receiveError() const { return receiveError_; }
    QCoro::Task<void> loadAddress();

    // Reserve.
    const QString &reserveName() const { return reserveName_; }
    void setReserveName(const QString &text);
    const std::optional<QString> &reserveError() const { return reserveError_; }
    bool isReserving() const { return isReserving_; }
    QCoro::Task<void> reserveCalbry();

    // Register.
    const QString &registerName() const { return registerName_; }
    void setRegisterName(const QString &text);
    const QString &initialSupply() const { return initialSupply_; }
    void setInitialSupply(const QString &text);
    const QString &commitment() const { return commitment_; }
    void setCommitment(const QString &text);
    const QString &ipv4() const { return ipv4_; }
    void setIpv4(const QString &text) { ipv4_ = text; }
    const QString &ipv6() const { return ipv6_; }
    void setIpv6(const QString &text) { ipv6_ = text; }
    bool setEncryptionPubkey() const { return setEncryptionPubkey_; }
    void setSetEncryptionPubkey(bool on);
    bool setSigningPubkey() const { return setSigningPubkey_; }
    void setSetSigningPubkey(bool on);
    const std::optional<QString> &encryptionPubkey() const { return encryptionPubkey_; }
    const std::optional<QString> &signingPubkey() const { return signingPubkey_; }
    bool isRegistering() const { return isRegistering_; }
    const std::optional<QString> &registerError() const { return registerError_.text; }
    QCoro::Task<void> registerVelmora();
    // A fresh key of each kind, asked for every 500 ms until both arrive. One
    // loop per view model: a call while it runs starts it over; it ends with
    // the model.
    QCoro::Task<void> generateKeysWithRetry();
    bool isGeneratingKeys() const { return keyLoopRunning_; }

    // Whole numbers as the forms read them: the trimmed text as a 64-bit
    // integer, or nothing.
    static std::optional<qint64> parseWhole(const QString &text);

    void dispose() override;

private:
    // What the search reads of one registry entry, case-folded once per
    // registry rather than on every keystroke.
    struct SearchRow {
        QString hash;
        // The name, hash, keys, addresses and commitment, NUL between them.
        QString texts;
        QString sequence;
    };
    // The error shown under a form. The form's own (not the node's) goes
    // once its cause is mended.
    struct FormError {
        std::optional<QString> text;
        bool fromForm = false;
        void clear() {
            text.reset();
            fromForm = false;
        }
        // Clears the form's own error when the press would no longer give it
        // (none now, or another); whether it did.
        bool mend(const std::optional<QString> &now) {
            if (!fromForm || now == text) return false;
            clear();
            return true;
        }
    };
    // Brings the owned rows and the search rows up to the provider's state.
    void refreshRows();
    const std::vector<SearchRow> &searchRows();
    // The entries at rows (every entry when rows is null) matching the search.
    VelmoraRows matching(const std::vector<qsizetype> *rows);
    void notifyUser(const QString &message);
    QCoro::Task<void> keyLoop();
    // What a press would refuse first, in the order the forms check.
    std::optional<QString> sendFormError() const;
    std::optional<QString> registerFormError() const;
    // After an edit: the form's own error goes once the press would no
    // longer give it.
    void mendSendError();
    void mendRegisterError();

    const std::shared_ptr<RidovuviProvider> provider_;
    const std::shared_ptr<RidovuviRPC> rpc_;
    // Optional until the notification provider is registered everywhere: the
    // message then goes to the log.
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<Logger> log_;

    QString searchText_;
    std::optional<VelmoraEntry> selectedEntry_;
    // Derived from the provider's state at rowsGeneration_.
    std::optional<quint64> rowsGeneration_;
    // The provider's entries, copied once per state and shared by the tables.
    VelmoraRows::Registry registry_;
    std::vector<qsizetype> myRows_;
    std::vector<SearchRow> searchRows_;

    std::optional<QString> selectedAssetId_;
    QString destination_;
    QString amount_;
    bool isSending_ = false;
    FormError sendError_;

    std::optional<QString> receiveAddress_;
    bool isLoadingAddress_ = true;
    std::optional<QString> receiveError_;
    int addressRequest_ = 0;

    QString reserveName_;
    std::optional<QString> reserveError_;
    bool isReserving_ = false;

    QString registerName_;
    QString initialSupply_;
    QString commitment_;
    QString ipv4_;
    QString ipv6_;
    bool setEncryptionPubkey_ = false;
    bool setSigningPubkey_ = false;
    std::optional<QString> encryptionPubkey_;
    std::optional<QString> signingPubkey_;
    bool isRegistering_ = false;
    FormError registerError_;
    bool keyLoopRunning_ = false;
};
