#pragma once

#include "core/classes/ChangeTrackingMixin.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class AddressProvider;
class Logger;
class QWidget;
class SidechainBalanceProvider;
class SidechainRPC;
class SidechainTransactionsProvider;

// The parent-chain tab: the deposit address to pay from a layer-1 wallet and
// the peg-out form. Keeps only its form and the two fees; the address and the
// balance are read through from their providers.
class ParentChainTabViewModel : public ChangeTrackingMixin {
    Q_OBJECT
public:
    static constexpr double kMainchainFee = 0.0001;
    static constexpr int kFeeLimitMs = 10'000;
    // Building and signing a peg-out may take the node a while.
    static constexpr int kWithdrawLimitMs = 30'000;

    explicit ParentChainTabViewModel(QObject *parent = nullptr);

    // The withdraw form. The label stays on the form, never sent.
    const QString &address() const { return address_; }
    void setAddress(const QString &text);
    const QString &amount() const { return amount_; }
    // Capped at maxAmount once the balance has loaded.
    void setAmount(const QString &text);
    const QString &label() const { return label_; }
    void setLabel(const QString &text);
    // "Clear All": the three fields.
    void clearForm();

    std::optional<double> sidechainFee() const { return sidechainFee_; }
    std::optional<double> mainchainFee() const { return mainchainFee_; }
    const std::optional<QString> &withdrawError() const { return withdrawError_; }

    std::optional<QString> depositAddress() const;
    // Only while the sidechain client is connected.
    std::optional<QString> depositError() const;
    QString sidechainName() const;
    std::optional<double> pegAmount() const;
    double maxAmount() const;
    // The four summary rows: amount, sidechain fee, mainchain fee, total.
    double totalCost() const;

    QCoro::Task<void> estimateMainchainFee();
    QCoro::Task<void> estimateSidechainFee();
    // Validates and sends; the dialogs open over context while it is shown.
    QCoro::Task<void> executePegOut(QWidget *context);
    // The help dialog over context.
    QCoro::Task<void> castHelp(QWidget *context);
    void dispose() override;

private:
    void trackAll();

    const std::shared_ptr<SidechainRPC> rpc_;
    const std::shared_ptr<SidechainBalanceProvider> balance_;
    const std::shared_ptr<SidechainTransactionsProvider> transactions_;
    const std::shared_ptr<AddressProvider> addresses_;
    const std::shared_ptr<Logger> log_;
    QString address_;
    QString amount_;
    QString label_;
    std::optional<double> sidechainFee_;
    std::optional<double> mainchainFee_;
    std::optional<QString> withdrawError_;
    QList<QMetaObject::Connection> listeners_;
};
