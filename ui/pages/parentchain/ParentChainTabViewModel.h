#pragma once

#include "ui/pages/walletparts/SidechainFormViewModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// The parent-chain tab: the deposit address to pay from a layer-1 wallet and
// the peg-out form. Keeps only its form and the two fees; the address and the
// balance are read through from their providers.
class ParentChainTabViewModel : public SidechainFormViewModel {
    Q_OBJECT
public:
    static constexpr double kMainchainFee = 0.0001;
    // Building and signing a peg-out may take the node a while.
    static constexpr int kWithdrawLimitMs = 30'000;

    explicit ParentChainTabViewModel(QObject *parent = nullptr);

    // The withdraw form. The label stays on the form, never sent.
    const QString &label() const { return label_; }
    void setLabel(const QString &text);
    // "Clear All": the three fields.
    void clearForm();

    std::optional<double> mainchainFee() const { return mainchainFee_; }
    const std::optional<QString> &withdrawError() const { return withdrawError_; }

    std::optional<QString> depositAddress() const;
    // Only while the sidechain client is connected.
    std::optional<QString> depositError() const;
    std::optional<double> pegAmount() const;
    double maxAmount() const override;
    // The four summary rows: amount, sidechain fee, mainchain fee, total.
    double totalCost() const;

    QCoro::Task<void> estimateMainchainFee();
    // Validates and sends; the dialogs open over context while it is shown.
    QCoro::Task<void> executePegOut(QWidget *context);
    // The help dialog over context.
    QCoro::Task<void> castHelp(QWidget *context);

private:
    void trackAll() override;
    std::optional<QString> formError() const override;
    void formEdited() override { mendFormError(withdrawError_); }

    QString label_;
    std::optional<double> mainchainFee_;
    std::optional<QString> withdrawError_;
};
