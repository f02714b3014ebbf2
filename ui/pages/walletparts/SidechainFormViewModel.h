#pragma once

#include "core/classes/ChangeTrackingMixin.h"
#include "core/utils/Logger.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class AddressProvider;
class SidechainBalanceProvider;
class SidechainRPC;
class SidechainTransactionsProvider;

// What the sidechain's send forms share (the dashboard's send card, the
// parent-chain tab's peg-out): the providers they read through, the address
// and the amount typed, the amount capped at maxAmount() once the balance has
// loaded, and the node's sidechain fee. A provider's change is tracked and
// reaches the page at once; the tracking keeps an unchanged value from
// redrawing it.
class SidechainFormViewModel : public ChangeTrackingMixin {
    Q_OBJECT
public:
    static constexpr int kFeeLimitMs = 10'000;

    const QString &address() const { return address_; }
    void setAddress(const QString &text);
    const QString &amount() const { return amount_; }
    // Capped at maxAmount once the balance has loaded.
    void setAmount(const QString &text);
    std::optional<double> sidechainFee() const { return sidechainFee_; }
    QString sidechainName() const;
    // The most the form can send from the balance, its fees taken.
    virtual double maxAmount() const = 0;

    QCoro::Task<void> estimateSidechainFee();
    void dispose() override;

protected:
    explicit SidechainFormViewModel(QObject *parent);

    // Tracks what the page shows of the providers.
    virtual void trackAll() = 0;
    // What a press would refuse first, or none; an error of the form's own
    // that it shows goes once this no longer gives it.
    virtual std::optional<QString> formError() const = 0;
    // Shows the form's own error, as a press found it.
    void refuseForm(std::optional<QString> &shown, QString error);
    // After an edit: the form's own error goes once its cause is mended; the
    // node's words stay until the next press.
    void mendFormError(std::optional<QString> &shown);
    // From now on each provider's change is tracked and notified: called by
    // the constructor of the form, once trackAll can run.
    void followProviders();

    // The node, and the providers the form reads through.
    const std::shared_ptr<SidechainRPC> rpc_;
    const std::shared_ptr<SidechainBalanceProvider> balance_;
    const std::shared_ptr<SidechainTransactionsProvider> transactions_;
    const std::shared_ptr<AddressProvider> addresses_;
    const std::shared_ptr<Logger> log_ = Logger::fromLocator();
    // As typed.
    QString address_;
    QString amount_;
    // The node's estimate, once it came.
    std::optional<double> sidechainFee_;

    // Called by every edit of the address or the amount, before the redraw.
    virtual void formEdited() {}

private:
    QList<QMetaObject::Connection> listeners_;
    // The form's own error as the last refused press gave it.
    std::optional<QString> refusal_;
};
