/*
 * Joins the balance, price and wallet providers into the values the bottom bar shows. The getters
 * here read the providers afresh on each call; the only shown value held here is the unconfirmed
 * switch. A provider's change signal runs onChange, which records the whole set and leaves it to
 * the tracker whether listeners hear of it.
 */
#include "ui/frame/nav/BalanceDisplayViewModel.h"

#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/prices/PriceProvider.h"
#include "core/utils/ServiceLocator.h"

// The wallet reader is optional and may be null; the other two are used without a check, so they
// must be registered before this is built.
BalanceDisplayViewModel::BalanceDisplayViewModel(QObject *parent)
    : ChangeTrackingMixin(parent), balances_(locator().get<BalanceProvider>()), price_(locator().get<PriceProvider>()),
      wallet_(locator().maybeGet<WalletReaderProvider>()) {
    initChangeTracker();
    listeners_ << connect(balances_.get(), &ChangeNotifier::changed, this, &BalanceDisplayViewModel::onChange);
    listeners_ << connect(price_.get(), &ChangeNotifier::changed, this, &BalanceDisplayViewModel::onChange);
    if (wallet_)
        listeners_ << connect(wallet_.get(), &ChangeNotifier::changed, this, &BalanceDisplayViewModel::onChange);
    onChange();
}

BalanceDisplayViewModel::~BalanceDisplayViewModel() {
    for (const auto &listener : std::as_const(listeners_)) disconnect(listener);
}

double BalanceDisplayViewModel::balance() const { return balances_->balance(); }
double BalanceDisplayViewModel::pendingBalance() const { return balances_->pendingBalance(); }
double BalanceDisplayViewModel::maturingBalance() const { return balances_->maturingBalance(); }
bool BalanceDisplayViewModel::balanceSyncing() const { return !balances_->initialized(); }

std::optional<double> BalanceDisplayViewModel::usdBalance() const {
    const std::optional<double> price = price_->usdPrice();
    // Without a price there is no dollar value, rather than zero; a balance of 2 at a price of 50
    // gives 100.
    if (!price) return std::nullopt;
    return balance() * *price;
}

bool BalanceDisplayViewModel::noWallet() const {
    // False while the reader is absent or its state still unknown, so the balance stays up until
    // the answer is certain.
    return wallet_ && wallet_->walletStateKnown() && !wallet_->hasWalletOnDisk();
}

std::optional<QString> BalanceDisplayViewModel::readError() const { return balances_->error(); }

void BalanceDisplayViewModel::toggleUnconfirmed() {
    showUnconfirmed_ = !showUnconfirmed_;
    // Recorded before notifying, so the next onChange does not take the flag for a new change.
    track(QStringLiteral("showUnconfirmed"), showUnconfirmed_);
    notifyListeners();
}

void BalanceDisplayViewModel::onChange() {
    const auto usd = usdBalance();
    const auto error = readError();
    track(QStringLiteral("balance"), balance());
    track(QStringLiteral("usdBalance"), usd ? QVariant(*usd) : QVariant());
    track(QStringLiteral("pendingBalance"), pendingBalance());
    track(QStringLiteral("maturingBalance"), maturingBalance());
    track(QStringLiteral("balanceSyncing"), balanceSyncing());
    track(QStringLiteral("showUnconfirmed"), showUnconfirmed_);
    track(QStringLiteral("noWallet"), noWallet());
    track(QStringLiteral("readError"), error ? QVariant(*error) : QVariant());
    notifyIfChanged();
}

void BalanceDisplayViewModel::dispose() {
    for (const auto &listener : std::as_const(listeners_)) disconnect(listener);
    // Emptied so that the destructor finds nothing left to disconnect.
    listeners_.clear();
    ChangeTrackingMixin::dispose();
}
