#pragma once

#include "app/models/AuctionListing.h"
#include "app/models/AuctionQuery.h"
#include "app/models/PriceAlert.h"
#include "core/classes/BaseViewModel.h"
#include "core/models/DialogType.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class AssetAnalyticsProvider;
class ChainNavigator;
class FavoritesProvider;
class NotificationSink;
class PriceAlertProvider;
class RidovuviProvider;
class RidovuviRPC;

// The auction browser's state: every auction judged locally at the chain
// height it reads (status, price, progress), the search, filter and sort held
// by the analytics provider, the auction shown in the side panel, and the bid
// and price-alert actions. Its construction brings the price alert provider
// (and its 30 s check) to life.
class AuctionBrowserViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;
    // A bid makes a transaction on the node.
    static constexpr int kBidLimitMs = 60'000;

    explicit AuctionBrowserViewModel(QObject *parent = nullptr);

    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    qint64 currentBlock() const { return currentBlock_; }
    const std::optional<QString> &selectedAuctionId() const { return selectedAuctionId_; }
    AuctionFilter filter() const;
    AuctionSort sort() const;
    bool isLoading() const;
    // Why the auction list could not be read, while it could not.
    const std::optional<QString> &listError() const { return listError_; }

    // "Upcoming", "Active" or "Ended" at currentBlock.
    QString getAuctionStatus(const DutchAuctionEntry &auction) const;
    qint64 getCurrentPrice(const DutchAuctionEntry &auction) const;
    // 0 unless active; then the share of the duration gone, in [0, 1].
    double progressOf(const DutchAuctionEntry &auction) const;
    std::optional<DutchAuctionEntry> selectedAuction() const;
    std::vector<DutchAuctionEntry> filteredAuctions() const;
    // The same, as positions in the whole list that they share: what the
    // table shows.
    struct Listed {
        AuctionListing::Auctions auctions;
        std::vector<int> order;
    };
    Listed listedAuctions() const;
    const std::vector<DutchAuctionEntry> &allAuctions() const;
    // The whole list by status (search and filter not applied), in one pass.
    struct Counts {
        int all = 0;
        int active = 0;
        int upcoming = 0;
        int ended = 0;
    };
    Counts counts() const;
    // The ticker's symbol for the native coin, a registered name, else the
    // first 8 characters and "...".
    QString getAssetName(const QString &identifier) const;
    bool hasAlertForAuction(const QString &auctionId) const;
    bool isFavorite(const QString &assetId) const;
    // Whether any asset is a favourite: without one no row needs asking.
    bool hasFavorites() const;

    void setFilter(AuctionFilter filter);
    void setSort(AuctionSort sort);
    void select(std::optional<QString> auctionId);
    // The registry and the block count side by side.
    QCoro::Task<void> refresh();
    QCoro::Task<void> toggleFavorite(QString assetId);
    // Throws when the clipboard refused the text.
    void copyToClipboard(const QString &text);
    QCoro::Task<void> openDutchAuctionTab();

    // The bid dialog's action. True when the bid went through (the dialog
    // closes); an invalid amount or a failure keeps it open. A press while a
    // bid runs is ignored (false).
    QCoro::Task<bool> placeBid(DutchAuctionEntry auction, QString amountText);
    // A bid as typed: no trimming, whole, at least 1, within 64 bits.
    static std::optional<qint64> bidAmountOf(const QString &amountText);
    static inline const QString kInvalidBidText = QStringLiteral("Please enter a valid bid amount");
    // Why the last bid was not placed (the notification's message), for the
    // dialog that stays open; none once a bid starts or goes through.
    const std::optional<QString> &bidError() const { return bidError_; }

    // What the price-alert dialog starts with.
    struct AlertForm {
        bool exists = false;
        bool alertWhenBelow = true;
        QString targetText;
    };
    AlertForm alertFormFor(const QString &auctionId) const;
    // "Set Alert" / "Update Alert": true when stored (the dialog closes).
    QCoro::Task<bool> saveAlert(DutchAuctionEntry auction, QString targetText, bool alertWhenBelow);
    // "Remove Alert": true when removed.
    QCoro::Task<bool> removeAlert(QString auctionId);

    void dispose() override;

    // The browser's amount text: "999", "1.0k", "1.00M", "1.0000 BTC".
    static QString formatAuctionAmount(qint64 n);
    // The first n characters, then "..." (a shorter id whole, then "...").
    static QString cut(const QString &id, int n);

private:
    QCoro::Task<void> fetchCurrentBlock();
    void indexNames();
    void notifyUser(const QString &message, DialogType type, const QString &title);

    const std::shared_ptr<RidovuviProvider> registry_;
    const std::shared_ptr<AssetAnalyticsProvider> analytics_;
    const std::shared_ptr<RidovuviRPC> rpc_;
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<FavoritesProvider> favorites_;
    const std::shared_ptr<PriceAlertProvider> alerts_;
    const std::shared_ptr<ChainNavigator> navigator_;

    QString searchText_;
    qint64 currentBlock_ = 0;
    std::optional<QString> listError_;
    // Only the latest block-count request's answer counts: an older one
    // arriving late must not move the height back.
    quint64 blockRequest_ = 0;
    std::optional<QString> selectedAuctionId_;
    // Registered names by hash, rebuilt when the registry changes.
    QHash<QString, QString> names_;
    bool isBidding_ = false;
    std::optional<QString> bidError_;
    bool isSavingAlert_ = false;
    // The registry's auctions ready to search: made on the first render from
    // the list held then, and for every later list off the event loop, the
    // list before staying in place (rows, counts and all) until the new one
    // is ready. Never null once made.
    const AuctionListing &listing() const;
    mutable std::shared_ptr<const AuctionListing> listing_;
    // Whether the list listed is an answer of the node (not the empty list
    // held before the first one).
    mutable bool listingLoaded_ = false;
    // A listing in the making; when it is done it is shown only if the
    // registry still holds its list, else the newest list is listed next.
    bool preparing_ = false;
    void prepareListing();
    QCoro::Task<void> prepare();
    // The kept positions of the last query, and the counts at the last
    // height, of the listing shown: a render that changed neither (a
    // selection, a favourite, a new listing handed over with its rows
    // already kept) works nothing out again.
    struct KeptRows {
        std::shared_ptr<const AuctionListing> listing;
        AuctionListing::Query query;
        std::vector<int> order;
    };
    mutable std::optional<KeptRows> keptRows_;
    struct KeptCounts {
        std::shared_ptr<const AuctionListing> listing;
        qint64 height = 0;
        Counts counts;
    };
    mutable std::optional<KeptCounts> keptCounts_;
    static Counts countsOf(const std::vector<DutchAuctionEntry> &auctions, qint64 height);
    // What a listing made off the event loop hands over.
    struct Prepared {
        std::shared_ptr<const AuctionListing> listing;
        std::vector<int> order;
        Counts counts;
    };
    static Prepared prepared(AuctionListing::Auctions auctions, const AuctionListing::Query &query);
};
