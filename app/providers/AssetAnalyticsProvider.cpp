/*
 * Polls the node for the wallet's holdings and the pools with liquidity, and holds the search,
 * filter and sort choices applied to lists that callers pass in. The timer, the node client's
 * change signal and the first delayed call all lead to fetch, where isFetching_ lets one round run
 * at a time. A round runs fetchHoldings and fetchPools side by side; each builds its list locally,
 * puts it in place in one step and keeps its own error. Since the provider can be destroyed during
 * an await, the coroutines hold a QPointer and check it before touching members again.
 */
#include "app/providers/AssetAnalyticsProvider.h"

#include "core/formats/Ticker.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

const QString kNative = QStringLiteral("btc");

// `lowered`: the query, lower-cased. Lower-cased texts are compared, not
// case-folded ones: a folding compare would also take the micro sign for mu
// and the long s for s.
bool holds(const QString &text, const QString &lowered) { return text.toLower().contains(lowered); }

// Parameters are taken by value because a coroutine outlives the statement that calls it;
// references to the caller's strings could dangle after the first suspension.
QCoro::Task<std::optional<AmmPoolState>> poolState(std::shared_ptr<RidovuviRPC> rpc, QString asset0, QString asset1) {
    const auto call = [rpc, asset0, asset1] { return rpc->getAmmPoolState(asset0, asset1); };
    co_return co_await withTimeLimit(AssetAnalyticsProvider::kCallLimitMs, QStringLiteral("GetAmmPoolState"), call);
}

} // namespace

AssetAnalyticsProvider::AssetAnalyticsProvider() : rpc_(locator().get<RidovuviRPC>()) {
    // A change signalled while a round is under way starts no second one: fetch returns at once
    // and the next tick or change picks it up.
    clientListener_ = connect(rpc_.get(), &ChangeNotifier::changed, this, [this] { detach(fetch()); });
    // The first round starts on the next turn, not in the one that made the
    // provider (a page's opening); until then it counts as under way.
    isFetching_ = true;
    QTimer::singleShot(0, this, [this] {
        // Has to be cleared first, or fetch would take the provider for busy and return without
        // doing anything.
        isFetching_ = false;
        detach(fetch());
    });
    // In test mode refreshTimer_ stays null, which dispose allows for; the first round and the
    // client listener above work there too.
    if (Environment::isInTest()) return;
    refreshTimer_ = new Timer(this);
    refreshTimer_->setInterval(kRefreshIntervalMs);
    connect(refreshTimer_, &Timer::timeout, this, [this] { detach(fetch()); });
    refreshTimer_->start();
}

AssetAnalyticsProvider::~AssetAnalyticsProvider() = default;

void AssetAnalyticsProvider::setAssetSearchQuery(const QString &text) {
    assetSearchQuery_ = text;
    notifyListeners();
}

void AssetAnalyticsProvider::setAuctionSearchQuery(const QString &text) {
    auctionSearchQuery_ = text;
    notifyListeners();
}

void AssetAnalyticsProvider::setAuctionFilter(AuctionFilter filter) {
    auctionFilter_ = filter;
    notifyListeners();
}

void AssetAnalyticsProvider::setAuctionSort(AuctionSort sort) {
    auctionSort_ = sort;
    notifyListeners();
}

QCoro::Task<void> AssetAnalyticsProvider::fetch() {
    // Also stops calls that arrive after dispose, such as the delayed first round of a provider
    // disposed in the same turn.
    if (isFetching_ || isDisposed()) co_return;
    isFetching_ = true;
    QPointer<AssetAnalyticsProvider> self(this);
    // Both start at once and interleave at their awaits; they touch disjoint fields.
    QCoro::Task<void> holdings = fetchHoldings();
    QCoro::Task<void> pools = fetchPools();
    // The order of these two awaits does not matter: both tasks are already running, and the round
    // ends when the slower one is done.
    co_await std::move(holdings);
    co_await std::move(pools);
    if (!self) co_return;
    self->isFetching_ = false;
    self->notifyListeners();
}

QCoro::Task<void> AssetAnalyticsProvider::fetchHoldings() {
    QPointer<AssetAnalyticsProvider> self(this);
    const auto rpc = rpc_;
    // Clears only the error; the previous holdings stay readable until the new list is complete.
    holdingsError_.reset();
    try {
        const auto getBalance = [rpc] { return rpc->getBalance(); };
        const BalanceResponse balance = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetBalance"), getBalance);
        if (!self) co_return;
        // Balances are stored as soon as they arrive, so if the UTXO call then fails, they are new
        // while holdings_ is still the list of the last full round.
        self->availableSats_ = balance.availableSats;
        // A node reporting less in total than available is not trusted into a negative.
        self->pendingSats_ = balance.totalSats > balance.availableSats ? balance.totalSats - balance.availableSats : 0;
        const auto listUtxos = [rpc] { return rpc->listUTXOs(); };
        const SidechainUTXOList utxos =
            co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetWalletUtxos"), listUtxos);
        if (!self) co_return;
        std::vector<AssetHolding> next;
        const qint64 available = self->availableSats_;
        const qint64 pending = self->pendingSats_;
        // The native coin gets one row, placed first, for available and pending together: 70
        // available of 100 in total gives 30 pending and a row of 100. With both at zero there is
        // no row.
        if (available > 0 || pending > 0) {
            qint64 native = 0;
            // A sum too large for qint64 is held at the maximum instead of wrapping to a negative
            // amount.
            if (__builtin_add_overflow(available, pending, &native)) native = std::numeric_limits<qint64>::max();
            next.push_back({kNative, activeTicker().symbol + QStringLiteral(" (Native)"), native});
        }
        for (const auto &[hash, amount] : RidovuviPayloads::velmoraAmounts(utxos))
            next.push_back({hash, std::nullopt, amount});
        // Reached only when both calls succeeded, so a reader never sees a partly built list.
        self->holdings_ = std::move(next);
    } catch (...) {
        if (self) self->holdingsError_ = extractConnectException(std::current_exception());
    }
}

QCoro::Task<void> AssetAnalyticsProvider::fetchPools() {
    QPointer<AssetAnalyticsProvider> self(this);
    const auto rpc = rpc_;
    poolsError_.reset();
    VelmoraList registry;
    try {
        const auto listRegistry = [rpc] { return rpc->listRidovuvi(); };
        registry = co_await withTimeLimit(kCallLimitMs, QStringLiteral("ListRidovuvi"), listRegistry);
    } catch (...) {
        // Without the registry there is nothing to ask about, so the round ends here with the
        // error set and the previous pools kept.
        if (self) self->poolsError_ = extractConnectException(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    const std::vector<VelmoraEntry> &entries = *registry;
    // One call at a time, each awaited: the node serves the wallet too.
    std::vector<PoolAnalytics> next;
    // First each asset against the native coin, then each pair of assets below. For n entries that
    // is n + n(n-1)/2 calls in a row: 4 entries make 4 + 6 = 10, and 100 make 5050, so a round can
    // take long.
    for (const VelmoraEntry &entry : entries) {
        try {
            const std::optional<AmmPoolState> state = co_await poolState(rpc, kNative, entry.hash);
            // A pool without outstanding LP tokens has no liquidity and is left out, like one the
            // node does not return.
            if (state && state->outstandingLpTokens >= 1)
                next.push_back({kNative, entry.hash, state->reserve0, state->reserve1});
        } catch (...) {
            // One pool's failure is not the list's.
        }
        // Checked after every call, so that destroying the provider also ends the remaining calls.
        if (!self) co_return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // Starting at i + 1 asks for each pair once, with the earlier registry entry as asset0,
        // and never pairs an asset with itself.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            try {
                const std::optional<AmmPoolState> state = co_await poolState(rpc, entries[i].hash, entries[j].hash);
                if (state && state->outstandingLpTokens > 0)
                    next.push_back({entries[i].hash, entries[j].hash, state->reserve0, state->reserve1});
            } catch (...) {}
            if (!self) co_return;
        }
    }
    self->pools_ = std::move(next);
}

std::vector<VelmoraEntry> AssetAnalyticsProvider::getFilteredAssets(const std::vector<VelmoraEntry> &entries) const {
    return filterAssets(entries, assetSearchQuery_);
}

std::vector<VelmoraEntry> AssetAnalyticsProvider::filterAssets(const std::vector<VelmoraEntry> &entries,
                                                               const QString &query) {
    if (query.isEmpty()) return entries;
    std::vector<VelmoraEntry> out;
    for (const int i : matchingAssets(entries, query)) out.push_back(entries[std::size_t(i)]);
    return out;
}

std::vector<int> AssetAnalyticsProvider::matchingAssets(const std::vector<VelmoraEntry> &entries,
                                                        const QString &query) {
    std::vector<int> out;
    out.reserve(entries.size());
    // Lowered once here, since holds expects a query already in lower case and lowers only the
    // text it searches.
    const QString lowered = query.toLower();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const VelmoraEntry &e = entries[i];
        // An entry without a name can match by its hash alone.
        if (query.isEmpty() || holds(e.hash, lowered) || (e.plaintextName && holds(*e.plaintextName, lowered)))
            out.push_back(int(i));
    }
    return out;
}

std::vector<DutchAuctionEntry> AssetAnalyticsProvider::getFilteredAuctions(
    const std::vector<DutchAuctionEntry> &auctions, qint64 h) const {
    // The listing is built anew from the given auctions on each call; only the query comes from
    // the state held here.
    return AuctionListing(auctions).keptAuctions(auctionQuery(h));
}

AuctionListing::Query AssetAnalyticsProvider::auctionQuery(qint64 h) const {
    return {auctionSearchQuery_, auctionFilter_, auctionSort_, h};
}

void AssetAnalyticsProvider::dispose() {
    // Ends the sources of new rounds before the base class is disposed; a round already waiting on
    // the node is not cancelled.
    if (refreshTimer_) refreshTimer_->stop();
    disconnect(clientListener_);
    ChangeNotifier::dispose();
}
