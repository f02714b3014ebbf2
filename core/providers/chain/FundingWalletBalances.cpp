/*
 * Loads confirmed balances one wallet after another and keeps them in sats by wallet id. load()
 * puts its ids into queued_; the call that finds no reload running works until that slot is empty,
 * while others return at once. A round's changes are stored together after its last wallet.
 */
#include "core/providers/chain/FundingWalletBalances.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/WholeSats.h"

#include <QPointer>

FundingWalletBalances::FundingWalletBalances(QObject *parent)
    : ChangeNotifier(parent), rpc_(locator().maybeGet<OrchestratorRPC>()) {}

std::optional<qint64> FundingWalletBalances::satsFor(const QString &walletId) const {
    const auto it = balances_.constFind(walletId);
    if (it == balances_.constEnd()) return std::nullopt;
    return *it;
}

QCoro::Task<void> FundingWalletBalances::load(QStringList walletIds) {
    if (!rpc_) co_return;
    // Replaces ids still waiting: if B and then C are asked for while A runs, only C follows.
    queued_ = std::move(walletIds);
    // The running reload takes these ids when it ends.
    if (loading_) co_return;
    loading_ = true;
    QPointer<FundingWalletBalances> self(this);
    const auto rpc = rpc_;
    while (self && self->queued_ && !self->isDisposed()) {
        // Emptied before the first await, so ids that arrive during this round stay queued for the
        // next pass.
        const QStringList ids = *std::exchange(self->queued_, std::nullopt);
        QHash<QString, qint64> changes;
        for (const QString &id : ids) {
            std::optional<qint64> sats;
            try {
                const auto call = [&] { return rpc->wallet.getBalance(id); };
                const walletmanager::v1::GetBalanceResponse answer = co_await withUnaryTimeLimit(kCallLimitMs, call);
                sats = wholeSats(answer.confirmed_sats());
            } catch (...) {
                // This wallet keeps what it had; the next one is tried.
            }
            if (!self || self->isDisposed()) co_return;
            if (sats && self->satsFor(id) != sats) changes.insert(id, *sats);
        }
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) self->balances_.insert(it.key(), it.value());
        if (!changes.isEmpty()) self->notifyListeners();
    }
    if (self) self->loading_ = false;
}

void FundingWalletBalances::dispose() {
    // Leaves a running load() no further round.
    queued_.reset();
    ChangeNotifier::dispose();
}
