/*
 * Filters the shared provider's transactions by the search text. Nothing filtered is stored: a
 * provider change or a new search text only notifies listeners, and entries() works out the list
 * again on each call. The first fetch starts in the constructor and runs detached, with the busy
 * flag set around it.
 */
#include "ui/pages/walletparts/LatestWalletTransactionsViewModel.h"

#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/utils/Async.h"
#include "core/utils/DecimalText.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

LatestWalletTransactionsViewModel::LatestWalletTransactionsViewModel(QObject *parent)
    : BaseViewModel(parent), provider_(locator().get<SidechainTransactionsProvider>()) {
    listener_ = connect(provider_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
    detach(initialLoad(), "LatestWalletTransactionsViewModel.initialLoad");
}

void LatestWalletTransactionsViewModel::setSearchText(const QString &text) {
    if (text == search_) return;
    search_ = text;
    notifyListeners();
}

bool LatestWalletTransactionsViewModel::matches(const CoreTransaction &t, const QString &search) {
    const QString needle = search.trimmed();
    if (needle.isEmpty()) return true;
    // The amount is compared as text, so 0.5 also finds an amount written 10.5.
    return t.txid.contains(needle, Qt::CaseInsensitive) || t.address.contains(needle, Qt::CaseInsensitive) ||
           shortestDecimal(t.amount).contains(needle);
}

std::vector<CoreTransaction> LatestWalletTransactionsViewModel::entries() const {
    std::vector<CoreTransaction> out;
    for (const CoreTransaction &t : provider_->transactions())
        if (matches(t, search_)) out.push_back(t);
    return out;
}

QCoro::Task<void> LatestWalletTransactionsViewModel::initialLoad() {
    // The model may be destroyed during the fetch: the local copy keeps the provider alive, and
    // the guarded pointer is checked before the model is touched again.
    QPointer<LatestWalletTransactionsViewModel> self(this);
    const auto provider = provider_;
    setBusy(true);
    try {
        // The provider catches and logs its own failures.
        co_await provider->fetch();
    } catch (...) {}
    if (self) self->setBusy(false);
}

void LatestWalletTransactionsViewModel::dispose() {
    // Disconnected before the base is disposed, so a later provider change cannot notify through a
    // disposed model.
    disconnect(listener_);
    BaseViewModel::dispose();
}
