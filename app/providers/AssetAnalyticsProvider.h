#pragma once

#include "app/models/AuctionListing.h"
#include "app/models/AuctionQuery.h"
#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QMetaObject>
#include <memory>
#include <optional>
#include <vector>

class RidovuviRPC;
class Timer;

// One asset the wallet holds: "btc" for the native coin, else an asset hash.
struct AssetHolding {
    QString assetId;
    std::optional<QString> name;
    qint64 amount = 0;

    bool isBtc() const { return assetId == QLatin1String("btc"); }
    bool operator==(const AssetHolding &) const = default;
};

// One AMM pool with liquidity, its assets in the order they were asked for.
struct PoolAnalytics {
    QString asset0;
    QString asset1;
    qint64 reserve0 = 0;
    qint64 reserve1 = 0;

    bool operator==(const PoolAnalytics &) const = default;
};

// The search, filter and sort state of the asset explorer and the auction
// browser, applied to the registry provider's lists; and, every 30 s (none in
// test mode) and on every change of the node client, the wallet's holdings
// and the AMM pools that have liquidity. Refresh errors are kept as text.
class AssetAnalyticsProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 30'000;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    AssetAnalyticsProvider();
    ~AssetAnalyticsProvider() override;

    const std::vector<AssetHolding> &holdings() const { return holdings_; }
    qint64 availableSats() const { return availableSats_; }
    qint64 pendingSats() const { return pendingSats_; }
    const std::optional<QString> &holdingsError() const { return holdingsError_; }
    const std::vector<PoolAnalytics> &pools() const { return pools_; }
    const std::optional<QString> &poolsError() const { return poolsError_; }
    bool isFetching() const { return isFetching_; }

    AuctionFilter auctionFilter() const { return auctionFilter_; }
    AuctionSort auctionSort() const { return auctionSort_; }
    const QString &auctionSearchQuery() const { return auctionSearchQuery_; }
    const QString &assetSearchQuery() const { return assetSearchQuery_; }
    // Each stores the value and notifies, also when it is unchanged.
    void setAssetSearchQuery(const QString &text);
    void setAuctionSearchQuery(const QString &text);
    void setAuctionFilter(AuctionFilter filter);
    void setAuctionSort(AuctionSort sort);

    // One refresh of holdings and pools; a call while one runs (or before
    // the first, which starts on the turn after the provider is made) returns
    // at once. Notifies after every refresh; never throws.
    QCoro::Task<void> fetch();

    // The entries whose hash or name holds the asset query (any case), in
    // the given order; all of them for an empty query.
    std::vector<VelmoraEntry> getFilteredAssets(const std::vector<VelmoraEntry> &entries) const;
    // The entries whose hash or name holds query, in any case; all for none.
    // Uses nothing but its arguments, so it runs on any thread.
    static std::vector<VelmoraEntry> filterAssets(const std::vector<VelmoraEntry> &entries, const QString &query);
    // The same entries by their places in `entries`, in order.
    static std::vector<int> matchingAssets(const std::vector<VelmoraEntry> &entries, const QString &query);
    // The auctions the query and filter admit at height h, in the chosen
    // order (equal keys in no promised order).
    std::vector<DutchAuctionEntry> getFilteredAuctions(const std::vector<DutchAuctionEntry> &auctions, qint64 h) const;
    // The auction search, filter and order held here, at height h.
    AuctionListing::Query auctionQuery(qint64 h) const;

    void dispose() override;

private:
    QCoro::Task<void> fetchHoldings();
    QCoro::Task<void> fetchPools();

    const std::shared_ptr<RidovuviRPC> rpc_;
    QMetaObject::Connection clientListener_;
    Timer *refreshTimer_ = nullptr;

    std::vector<AssetHolding> holdings_;
    qint64 availableSats_ = 0;
    qint64 pendingSats_ = 0;
    std::optional<QString> holdingsError_;
    std::vector<PoolAnalytics> pools_;
    std::optional<QString> poolsError_;
    AuctionFilter auctionFilter_ = AuctionFilter::all;
    AuctionSort auctionSort_ = AuctionSort::startBlockDesc;
    QString auctionSearchQuery_;
    QString assetSearchQuery_;
    bool isFetching_ = false;
};
