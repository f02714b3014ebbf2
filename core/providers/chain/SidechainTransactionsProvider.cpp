/*
 * Fetches the wallet's transactions and then its unspent outputs, and publishes both together if
 * either differs from what is held. The two calls fail independently, and a failed one leaves its
 * old list in place. Client changes and new blocks both lead to fetch(), where a trigger that
 * comes during a run is dropped, not queued.
 */
#include "core/providers/chain/SidechainTransactionsProvider.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <algorithm>

SidechainTransactionsProvider::SidechainTransactionsProvider(QObject *parent)
    : ChangeNotifier(parent), rpc_(locator().get<SidechainRPC>()), log_(Logger::fromLocator()) {
    clientListener_ = connect(rpc_.get(), &ChangeNotifier::changed, this, [this] { detach(fetch()); });
    if (const auto sync = locator().maybeGet<SyncProvider>())
        newBlockListener_ = sync->onNewBlock(this, [this](int) {
            if (!isDisposed()) detach(fetch(), "SidechainTransactionsProvider.fetch");
        });
    detach(fetch());
}

SidechainTransactionsProvider::~SidechainTransactionsProvider() = default;

// Order counts: the same outputs in another order are a difference. Passing both ends makes lists
// of unequal length compare as different.
bool SidechainTransactionsProvider::sameUtxos(const SidechainUTXOList &a, const SidechainUTXOList &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SidechainUTXOPtr &x, const SidechainUTXOPtr &y) { return x->sameAs(*y); });
}

QCoro::Task<void> SidechainTransactionsProvider::fetch() {
    if (fetching_) co_return;
    fetching_ = true;
    QPointer<SidechainTransactionsProvider> self(this);
    const auto rpc = rpc_;
    const auto log = log_;

    std::optional<std::vector<CoreTransaction>> transactions;
    std::exception_ptr transactionsFailure;
    try {
        transactions = co_await withTimeLimit(kCallLimitMs, QStringLiteral("listTransactions"),
                                              [&] { return rpc->listTransactions(); });
    } catch (...) {
        transactionsFailure = std::current_exception();
    }
    if (!self) co_return;
    std::vector<CoreTransaction> nextTransactions = self->transactions_;
    if (transactions) {
        // Reverses the node's order, so an answer of a, b, c is held as c, b, a.
        nextTransactions.assign(transactions->rbegin(), transactions->rend());
        self->loggedTransactionsError_.reset();
    } else {
        const QString text = errorText(transactionsFailure);
        if (self->loggedTransactionsError_ != text) {
            log->e(QStringLiteral("could not fetch sidechain transactions: ") + text);
            self->loggedTransactionsError_ = text;
        }
    }

    std::optional<SidechainUTXOList> utxos;
    try {
        utxos = co_await withTimeLimit(kCallLimitMs, QStringLiteral("listUTXOs"), [&] { return rpc->listUTXOs(); });
    } catch (...) {
        // Held back from a port that is not our daemon's: supervision has said why.
        if (!DaemonAdmission::isRefusal(std::current_exception()))
            log->e(QStringLiteral("could not fetch UTXOs: ") + errorText(std::current_exception()));
    }
    if (!self) co_return;
    const SidechainUTXOList nextUtxos = utxos ? *utxos : self->utxos_;
    const bool nextLoaded = utxos ? true : self->utxosLoaded_;

    // The first run publishes even if both calls failed, so initialized_ means "tried once", while
    // utxosLoaded_ means the outputs were really answered at least once.
    if (!self->initialized_ || nextTransactions != self->transactions_ || !sameUtxos(nextUtxos, self->utxos_) ||
        nextLoaded != self->utxosLoaded_) {
        self->transactions_ = std::move(nextTransactions);
        self->utxos_ = nextUtxos;
        self->initialized_ = true;
        self->utxosLoaded_ = nextLoaded;
        self->notifyListeners();
    }
    // Cleared after the notification, so a fetch() that a listener starts from it returns at once
    // instead of nesting.
    self->fetching_ = false;
}

void SidechainTransactionsProvider::dispose() {
    disconnect(clientListener_);
    // Without a SyncProvider this connection was never made, and disconnecting an empty one does
    // nothing.
    disconnect(newBlockListener_);
    ChangeNotifier::dispose();
}
