#pragma once

#include "core/classes/ChangeNotifier.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <qcoro/qcorotask.h>

class Logger;
class RPCConnection;
class Timer;
class WalletReaderProvider;

// The wallet balance of one or more daemon clients (confirmed, pending,
// maturing; whole coins), kept current by a 1 s poll, a client's change, an
// active-wallet change and each new block of the registered SyncProvider. Each call is cut after 30 s; a
// wallet or network change throws the figures away at once, and answers that
// arrive after that are dropped (the generation guard).
class BalanceProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kCallLimitMs = 30'000;

    ~BalanceProvider() override;

    // Single-flight: a call while one runs returns at once.
    QCoro::Task<void> fetch();

    std::pair<double, double> balanceFor(const RPCConnection *connection) const;
    double balance() const { return balanceFor(mainConnection_.get()).first; }
    double pendingBalance() const { return balanceFor(mainConnection_.get()).second; }
    double maturingBalance() const;
    bool initialized() const;
    std::optional<QString> error() const;
    bool fetching() const { return fetching_; }

    // Zeroes every amount and error (notifying at once) and drops the answers still under way.
    void clear();
    // clear(); the next poll loads the new network's balances.
    QCoro::Task<void> onNetworkChanged();
    void dispose() override;

protected:
    BalanceProvider(QList<std::shared_ptr<RPCConnection>> connections, QObject *parent = nullptr);

private:
    bool store(const RPCConnection *connection, double confirmed, double pending, double maturing);
    void onWalletChanged();
    void startFetch();

    std::shared_ptr<Logger> log_;
    QList<std::shared_ptr<RPCConnection>> connections_;
    std::shared_ptr<RPCConnection> mainConnection_;
    std::map<const RPCConnection *, std::pair<double, double>> balances_;
    std::map<const RPCConnection *, double> maturing_;
    std::map<const RPCConnection *, QString> errors_;
    std::set<const RPCConnection *> loaded_;
    std::map<const RPCConnection *, QString> loggedErrors_;
    bool fetching_ = false;
    quint64 generation_ = 0;
    Timer *fetchTimer_ = nullptr;
    std::shared_ptr<WalletReaderProvider> walletReader_;
    std::optional<QString> lastActiveWalletId_;
    QList<QMetaObject::Connection> listeners_;
};
