#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class OrchestratorRPC;

// The confirmed balances of the wallets that can fund a payment, as the
// funding-wallet picker shows them. A reload asks the wallet manager for each
// wallet in turn; a wallet whose call fails (or whose answer is no number of
// sats) keeps what it had. Notifies once per reload, and only when a balance
// changed. Reloads run one at a time: one asked for while another runs runs
// once after it, with the latest ids, so an older answer never overwrites a
// newer one.
class FundingWalletBalances : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    explicit FundingWalletBalances(QObject *parent = nullptr);

    std::optional<qint64> satsFor(const QString &walletId) const;
    // Completes once the ids (or newer ones asked for meanwhile) were all tried.
    QCoro::Task<void> load(QStringList walletIds);
    bool loading() const { return loading_; }
    void dispose() override;

private:
    // Optional: without an orchestrator client nothing is fetched.
    const std::shared_ptr<OrchestratorRPC> rpc_;
    QHash<QString, qint64> balances_;
    std::optional<QStringList> queued_;
    bool loading_ = false;
};
