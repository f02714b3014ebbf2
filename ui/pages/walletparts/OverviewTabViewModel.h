#pragma once

#include "core/classes/ChangeTrackingMixin.h"
#include "core/rpcs/sidechain/CoreTransaction.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class AddressProvider;
class Logger;
class QWidget;
class SidechainBalanceProvider;
class SidechainRPC;
class SidechainTransactionsProvider;

// The state behind the sidechain cards of the dashboard: the send form, the
// balance, the receive address and the wallet's transactions, read through
// from the providers; nothing is stored.
class OverviewTabViewModel : public ChangeTrackingMixin {
    Q_OBJECT
public:
    static constexpr int kFeeLimitMs = 10'000;
    // Building and signing a send may take the node a while.
    static constexpr int kSendLimitMs = 30'000;

    explicit OverviewTabViewModel(QObject *parent = nullptr);

    // The send form.
    const QString &address() const { return address_; }
    void setAddress(const QString &text);
    const QString &amount() const { return amount_; }
    // Capped at maxAmount once the balance has loaded.
    void setAmount(const QString &text);
    std::optional<double> sidechainFee() const { return sidechainFee_; }
    const std::optional<QString> &sendError() const { return sendError_; }
    bool isSending() const { return isSending_; }

    double balance() const;
    double pendingBalance() const;
    double totalBalance() const { return balance() + pendingBalance(); }
    bool balanceInitialized() const;
    const std::vector<CoreTransaction> &transactions() const;
    std::optional<QString> receiveAddress() const;
    // Only while the sidechain client is connected.
    std::optional<QString> receiveError() const;
    bool allConnected() const;
    QString sidechainName() const;
    QString ticker() const;
    std::optional<double> sendAmount() const;
    double maxAmount() const;

    QCoro::Task<void> estimateSidechainFee();
    // Validates and sends; the success dialog opens over context while it is shown.
    QCoro::Task<void> executeSendOnSidechain(QWidget *context);
    void dispose() override;

private:
    void onProvidersChanged();
    void trackAll();
    QCoro::Task<QString> doSidechainSend(QString address, double amount);

    const std::shared_ptr<SidechainRPC> rpc_;
    const std::shared_ptr<SidechainBalanceProvider> balance_;
    const std::shared_ptr<SidechainTransactionsProvider> transactions_;
    const std::shared_ptr<AddressProvider> addresses_;
    const std::shared_ptr<Logger> log_;
    QString address_;
    QString amount_;
    std::optional<double> sidechainFee_;
    std::optional<QString> sendError_;
    bool isSending_ = false;
    QList<QMetaObject::Connection> listeners_;
};
