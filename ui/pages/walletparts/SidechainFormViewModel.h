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

private:
    QList<QMetaObject::Connection> listeners_;
};
