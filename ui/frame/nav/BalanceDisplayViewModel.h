#pragma once

#include "core/classes/ChangeTrackingMixin.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

class BalanceProvider;
class PriceProvider;
class WalletReaderProvider;

// The sidechain wallet's balance for the bottom bar (whole coins), its dollar
// value and whether a wallet exists at all. Listeners hear only when one of
// the shown values changed.
class BalanceDisplayViewModel : public ChangeTrackingMixin {
    Q_OBJECT
public:
    explicit BalanceDisplayViewModel(QObject *parent = nullptr);
    ~BalanceDisplayViewModel() override;

    double balance() const;
    double pendingBalance() const;
    double maturingBalance() const;
    bool balanceSyncing() const;
    std::optional<double> usdBalance() const;
    // Only once the wallet reader has heard from the daemon that there is none.
    bool noWallet() const;
    std::optional<QString> readError() const;
    bool showUnconfirmed() const { return showUnconfirmed_; }

    void toggleUnconfirmed();
    void dispose() override;

private:
    void onChange();

    std::shared_ptr<BalanceProvider> balances_;
    std::shared_ptr<PriceProvider> price_;
    std::shared_ptr<WalletReaderProvider> wallet_;
    bool showUnconfirmed_ = false;
    QList<QMetaObject::Connection> listeners_;
};
