#pragma once

#include "core/rpcs/sidechain/CoreTransaction.h"
#include "ui/pages/walletparts/SidechainFormViewModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// The state behind the sidechain cards of the dashboard: the send form, the
// balance, the receive address and the wallet's transactions, read through
// from the providers; nothing is stored.
class OverviewTabViewModel : public SidechainFormViewModel {
    Q_OBJECT
public:
    // Building and signing a send may take the node a while.
    static constexpr int kSendLimitMs = 30'000;

    explicit OverviewTabViewModel(QObject *parent = nullptr);

    // The send form.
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
    QString ticker() const;
    std::optional<double> sendAmount() const;
    double maxAmount() const override;

    // Validates and sends; the success dialog opens over context while it is shown.
    QCoro::Task<void> executeSendOnSidechain(QWidget *context);

private:
    void trackAll() override;
    std::optional<QString> formError() const override;
    void formEdited() override { mendFormError(sendError_); }
    QCoro::Task<QString> doSidechainSend(QString address, double amount);

    std::optional<QString> sendError_;
    bool isSending_ = false;
};
