/*
 * Holds what the auction page shows and carries out its actions. Auctions, query settings,
 * favourites and alerts live in shared providers whose change signals lead here; this class adds
 * the chain height, the selection and the listing made from them. A render reads the listing
 * through caches keyed by list, query and height, while a newly arrived list is prepared on a pool
 * and swapped in when done. The actions are coroutines that check after each wait whether the view
 * model still exists. Flags keep a second bid or alert change from starting while one is under
 * way.
 */
#include "app/pages/auctionbrowser/AuctionBrowserViewModel.h"

#include "app/models/AuctionRules.h"
#include "app/models/WholeNumber.h"
#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/FavoritesProvider.h"
#include "app/providers/PriceAlertProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "core/formats/TextCut.h"
#include "core/formats/Ticker.h"
#include "core/interfaces/NotificationSink.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/Async.h"
#include "core/utils/Behind.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/widgets/core/VeskClipboard.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

// progressOf compares with this, so it must be the very word auction_rules::statusAt gives for a
// running auction.
const QString kActive = QStringLiteral("Active");

} // namespace

// The notification sink and the navigator are fetched with maybeGet and may be absent, so they are
// tested before use; the providers and the RPC client are used without a test.
AuctionBrowserViewModel::AuctionBrowserViewModel(QObject *parent)
    : BaseViewModel(parent), registry_(locator().get<RidovuviProvider>()),
      analytics_(locator().get<AssetAnalyticsProvider>()), rpc_(locator().get<RidovuviRPC>()),
      notifications_(locator().maybeGet<NotificationSink>()), favorites_(locator().get<FavoritesProvider>()),
      alerts_(locator().get<PriceAlertProvider>()), navigator_(locator().maybeGet<ChainNavigator>()) {
    indexNames();
    // A new auction list is shown once the height has been read again.
    connect(registry_.get(), &ChangeNotifier::changed, this, [this] {
        // The name index is a copy of registry data, so it is rebuilt on each change, before
        // anything is drawn with it.
        indexNames();
        prepareListing();
        // A list read since, by a poll or a new block, answers the failure.
        if (listError_ && !registry_->auctionsError()) {
            listError_.reset();
            notifyListeners();
        }
        detach(fetchCurrentBlock(), "AuctionBrowserViewModel.fetchCurrentBlock");
    });
    // These three only call for a redraw. setSearchText, setFilter and setSort do not notify by
    // themselves, so a changed query reaches the page through this connection. The casts give the
    // three pointers the one type the list needs.
    for (ChangeNotifier *source :
         {static_cast<ChangeNotifier *>(analytics_.get()), static_cast<ChangeNotifier *>(favorites_.get()),
          static_cast<ChangeNotifier *>(alerts_.get())})
        connect(source, &ChangeNotifier::changed, this, &AuctionBrowserViewModel::notifyListeners);
    detach(fetchCurrentBlock(), "AuctionBrowserViewModel.fetchCurrentBlock");
}

// The first name found for a hash wins and later duplicates are ignored. Entries without a plain
// name are left out, and getAssetName then falls back to the shortened id.
void AuctionBrowserViewModel::indexNames() {
    names_.clear();
    for (const VelmoraEntry &e : registry_->entries())
        if (e.plaintextName && !names_.contains(e.hash)) names_.insert(e.hash, *e.plaintextName);
}

void AuctionBrowserViewModel::setSearchText(const QString &text) {
    // Stops a text that is written back unchanged from setting off another round of notifications.
    if (text == searchText_) return;
    searchText_ = text;
    analytics_->setAuctionSearchQuery(text);
}

AuctionFilter AuctionBrowserViewModel::filter() const { return analytics_->auctionFilter(); }
AuctionSort AuctionBrowserViewModel::sort() const { return analytics_->auctionSort(); }
bool AuctionBrowserViewModel::isLoading() const {
    // Called for its effect: the first call creates the listing and sets listingLoaded_, which is
    // read next.
    listing();
    return !listingLoaded_;
}

QString AuctionBrowserViewModel::getAuctionStatus(const DutchAuctionEntry &auction) const {
    return auction_rules::statusAt(auction, currentBlock_);
}

qint64 AuctionBrowserViewModel::getCurrentPrice(const DutchAuctionEntry &auction) const {
    return auction_rules::priceAt(auction, currentBlock_);
}

// The share of the auction's duration that has passed, for an active auction only; upcoming and
// ended ones give 0. With a start at 1000, a duration of 200 and a height of 1050 it is 0.25.
double AuctionBrowserViewModel::progressOf(const DutchAuctionEntry &auction) const {
    if (getAuctionStatus(auction) != kActive) return 0;
    // In 128 bits: a start far below 0 must not wrap the distance.
    const __int128 gone = __int128(currentBlock_) - auction.startBlock;
    const double share = double(gone) / double(auction.duration);
    return std::clamp(share, 0.0, 1.0);
}

// Only the id is stored, so each call finds the entry in the registry's present list. If the
// auction has left that list the result is empty although the id is still kept.
std::optional<DutchAuctionEntry> AuctionBrowserViewModel::selectedAuction() const {
    if (!selectedAuctionId_) return std::nullopt;
    for (const DutchAuctionEntry &a : registry_->auctions())
        if (a.id == *selectedAuctionId_) return a;
    return std::nullopt;
}

std::vector<DutchAuctionEntry> AuctionBrowserViewModel::filteredAuctions() const {
    return listing().keptAuctions(analytics_->auctionQuery(currentBlock_));
}

// The search and sort run again only if the listing or the query differs from the last call. The
// height is part of the query, so a new block also counts as a difference. The result shares the
// auction list but copies the order, which lets the caller move it away without harming the cache.
AuctionBrowserViewModel::Listed AuctionBrowserViewModel::listedAuctions() const {
    const AuctionListing &l = listing();
    AuctionListing::Query query = analytics_->auctionQuery(currentBlock_);
    if (!keptRows_ || keptRows_->listing != listing_ || keptRows_->query != query)
        keptRows_ = KeptRows{listing_, query, l.kept(query)};
    return {l.auctions(), keptRows_->order};
}

// Creates the listing on first use, on the calling thread, and afterwards returns the one held.
// The reference is good only until prepare swaps the listing, so it must not be kept across a
// wait.
const AuctionListing &AuctionBrowserViewModel::listing() const {
    if (!listing_) {
        // The first render lists what the registry holds at once; later lists
        // come from prepare().
        listing_ = std::make_shared<const AuctionListing>(registry_->sharedAuctions());
        // Read together with the list, so the loading state describes the list that is shown and
        // not one still being prepared.
        listingLoaded_ = !registry_->isLoadingAuctions();
    }
    return *listing_;
}

void AuctionBrowserViewModel::prepareListing() {
    // Nothing listed yet: the first render lists the registry's list itself.
    if (preparing_ || !listing_ || listing_->auctions() == registry_->sharedAuctions()) return;
    detach(prepare(), "AuctionBrowserViewModel.prepare");
}

// Runs on a pool thread, so it works from its arguments alone and touches no member. Order and
// counts are made here too, which spares the next render both passes over the list.
AuctionBrowserViewModel::Prepared AuctionBrowserViewModel::prepared(AuctionListing::Auctions auctions,
                                                                    const AuctionListing::Query &query) {
    Prepared out;
    auto listing = std::make_shared<const AuctionListing>(auctions);
    out.order = listing->kept(query);
    out.counts = countsOf(*auctions, query.height);
    out.listing = std::move(listing);
    return out;
}

// Makes the listing in the background and swaps it in on return. The list shown before stays up
// meanwhile, also when the work fails. preparing_ keeps it to one run at a time.
QCoro::Task<void> AuctionBrowserViewModel::prepare() {
    QPointer<AuctionBrowserViewModel> self(this);
    preparing_ = true;
    // The list and the query are fixed before the wait. The pointer is compared with the
    // registry's afterwards to see whether the list is still the latest, and holding it keeps the
    // entries alive for the worker.
    const AuctionListing::Auctions auctions = registry_->sharedAuctions();
    const AuctionListing::Query query = analytics_->auctionQuery(currentBlock_);
    auto work = [auctions, query] { return prepared(auctions, query); };
    // Over thousands of auctions this takes longer than a frame. A named
    // task: as the await's operand, GCC 12 destroys the work's captures once
    // too often.
    QCoro::Task<Prepared> making = Behind::run(std::move(work), Behind::pool());
    std::optional<Prepared> ready;
    try {
        ready = co_await std::move(making);
    } catch (...) {
        // The list before stays; the next change tries again.
    }
    // The view model may have been destroyed or disposed during the wait, so from here on members
    // are reached through self, and only after this test.
    if (!self || self->isDisposed()) co_return;
    // Cleared before the exits below; left set after a failure, it would make prepareListing
    // refuse each later list.
    self->preparing_ = false;
    if (!ready) co_return;
    if (auctions != self->registry_->sharedAuctions()) {
        // A newer list came meanwhile: only that one is listed.
        Behind::release(std::move(ready), Behind::pool());
        self->prepareListing();
        co_return;
    }
    // The old listing is held here so that it is not freed by the assignment; the pool releases it
    // further down.
    std::shared_ptr<const AuctionListing> before = std::exchange(self->listing_, ready->listing);
    self->listingLoaded_ = !self->registry_->isLoadingAuctions();
    // Kept for the query and height it was made for; a search typed (or a
    // height read) meanwhile is listed anew from the listing at the render.
    self->keptRows_ = KeptRows{ready->listing, query, std::move(ready->order)};
    self->keptCounts_ = KeptCounts{ready->listing, query.height, ready->counts};
    Behind::release(std::move(before), Behind::pool());
    self->notifyListeners();
}

const std::vector<DutchAuctionEntry> &AuctionBrowserViewModel::allAuctions() const { return registry_->auctions(); }

AuctionBrowserViewModel::Counts AuctionBrowserViewModel::countsOf(const std::vector<DutchAuctionEntry> &auctions,
                                                                  qint64 height) {
    Counts c;
    for (const DutchAuctionEntry &a : auctions) {
        // Counted outside the switch, so the total covers the whole list whatever an auction's
        // phase is.
        ++c.all;
        switch (auction_rules::phaseAt(a, height)) {
        case auction_rules::AuctionPhase::active: ++c.active; break;
        case auction_rules::AuctionPhase::upcoming: ++c.upcoming; break;
        case auction_rules::AuctionPhase::ended: ++c.ended; break;
        }
    }
    return c;
}

// Counts the whole list, regardless of search and filter, so the segment numbers stay put while
// someone types. The cache depends on listing and height only: a new block recounts, a new query
// does not.
AuctionBrowserViewModel::Counts AuctionBrowserViewModel::counts() const {
    const AuctionListing &l = listing();
    if (!keptCounts_ || keptCounts_->listing != listing_ || keptCounts_->height != currentBlock_)
        keptCounts_ = KeptCounts{listing_, currentBlock_, countsOf(*l.auctions(), currentBlock_)};
    return keptCounts_->counts;
}

QString AuctionBrowserViewModel::cut(const QString &id, int n) { return cutText(id, n); }

// An empty identifier and "btc" both mean the chain's own coin. Any other gets its registered name
// or, without one, its id cut at 8.
QString AuctionBrowserViewModel::getAssetName(const QString &identifier) const {
    if (identifier.isEmpty() || identifier == QLatin1String("btc")) return activeTicker().symbol;
    const auto name = names_.constFind(identifier);
    if (name != names_.constEnd()) return *name;
    return cut(identifier, 8);
}

bool AuctionBrowserViewModel::hasAlertForAuction(const QString &auctionId) const {
    return alerts_->hasAlertForAuction(auctionId);
}

bool AuctionBrowserViewModel::isFavorite(const QString &assetId) const { return favorites_->isFavorite(assetId); }
bool AuctionBrowserViewModel::hasFavorites() const { return !favorites_->favorites().isEmpty(); }

void AuctionBrowserViewModel::setFilter(AuctionFilter filter) { analytics_->setAuctionFilter(filter); }
void AuctionBrowserViewModel::setSort(AuctionSort sort) { analytics_->setAuctionSort(sort); }

// An empty value clears the selection, which closes the side panel. The id is not checked here;
// one that is not in the list simply finds no auction in selectedAuction.
void AuctionBrowserViewModel::select(std::optional<QString> auctionId) {
    selectedAuctionId_ = std::move(auctionId);
    notifyListeners();
}

QCoro::Task<void> AuctionBrowserViewModel::fetchCurrentBlock() {
    QPointer<AuctionBrowserViewModel> self(this);
    // The call captures this copy and not the view model, so it does not depend on a member that
    // may be gone by the time it runs.
    const auto rpc = rpc_;
    // Numbers the requests so that only the latest one counts. If requests 4 and 5 are both out
    // and 5 answers first, the late answer to 4 is dropped below and cannot set the height back.
    const quint64 request = ++blockRequest_;
    qint64 height = 0;
    try {
        const auto count = [rpc] { return rpc->getBlockCount(); };
        height = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetBlockCount"), count);
    } catch (...) {
        // The last height stays; nothing to redraw.
        co_return;
    }
    if (!self || self->isDisposed() || request != self->blockRequest_) co_return;
    self->currentBlock_ = height;
    self->notifyListeners();
}

QCoro::Task<void> AuctionBrowserViewModel::refresh() {
    QPointer<AuctionBrowserViewModel> self(this);
    const auto registry = registry_;
    // Both tasks are started before either is awaited, so the list and the height are read side by
    // side and the wait is that of the slower one.
    QCoro::Task<void> fetch = registry->fetch();
    QCoro::Task<void> block = fetchCurrentBlock();
    co_await std::move(fetch);
    co_await std::move(block);
    // The provider keeps a failed list to itself; the person who asked for it
    // is told, else the list held would pass for the node's.
    if (!self || self->isDisposed() || registry->auctionsError() == self->listError_) co_return;
    self->listError_ = registry->auctionsError();
    self->notifyListeners();
}

// The id is taken by value, since a reference could be left dangling while the coroutine is
// suspended. The provider is copied for the same reason and is used without touching the view
// model again.
QCoro::Task<void> AuctionBrowserViewModel::toggleFavorite(QString assetId) {
    const auto favorites = favorites_;
    co_await favorites->toggleFavorite(assetId);
}

void AuctionBrowserViewModel::copyToClipboard(const QString &text) {
    VeskClipboard::instance().setText(text);
    notifyUser(QStringLiteral("Auction ID copied to clipboard"), DialogType::success, QStringLiteral("Copied"));
}

QCoro::Task<void> AuctionBrowserViewModel::openDutchAuctionTab() {
    const auto navigator = navigator_;
    // Without a navigator the request is dropped silently.
    if (navigator) co_await navigator->openTab(RouteValue(QStringLiteral("DutchAuctionTabRoute")));
}

void AuctionBrowserViewModel::notifyUser(const QString &message, DialogType type, const QString &title) {
    if (notifications_) notifications_->add(message, type, title);
}

// Accepts whole numbers from 1 up; 0, a negative number or text that does not parse gives an empty
// result.
std::optional<qint64> AuctionBrowserViewModel::bidAmountOf(const QString &amountText) {
    const std::optional<qint64> bid = parseWholeNumber(amountText);
    if (!bid || *bid < 1) return std::nullopt;
    return bid;
}

// Checks the amount, sends the bid under a time limit and reports the outcome. It returns true
// only after the node has answered; a bid already under way, a refused amount or a failed call
// gives false.
QCoro::Task<bool> AuctionBrowserViewModel::placeBid(DutchAuctionEntry auction, QString amountText) {
    if (isBidding_) co_return false;
    const std::optional<qint64> bid = bidAmountOf(amountText);
    if (!bid) {
        bidError_ = kInvalidBidText;
        notifyUser(*bidError_, DialogType::error, QStringLiteral("Invalid Bid"));
        co_return false;
    }
    QPointer<AuctionBrowserViewModel> self(this);
    const auto rpc = rpc_;
    bidError_.reset();
    // Set before the first wait, so a second click meanwhile is turned away at the top.
    isBidding_ = true;
    notifyListeners();
    std::optional<qint64> obtained;
    QString failure;
    try {
        // Captures copies of the id and the size, so the call needs neither the view model nor
        // this function's parameters.
        const auto call = [rpc, id = auction.id, size = *bid] { return rpc->dutchAuctionBid(id, size); };
        obtained = co_await withTimeLimit(kBidLimitMs, QStringLiteral("DutchAuctionBid"), call);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    // If the view model went away during the wait, there is nobody to tell and no flag to reset.
    if (!self) co_return false;
    self->isBidding_ = false;
    // An empty value here means the call threw, and failure then holds the text to show. An answer
    // of 0 would still count as success.
    if (!obtained) {
        self->bidError_ = failure;
        self->notifyUser(failure, DialogType::error, QStringLiteral("Bid Failed"));
        self->notifyListeners();
        co_return false;
    }
    self->notifyUser(QStringLiteral("Received ") + QString::number(*obtained) + QLatin1Char(' ') +
                         self->getAssetName(auction.baseAsset),
                     DialogType::success, QStringLiteral("Bid Successful"));
    self->notifyListeners();
    // Reads the list and the height anew, since the bid may have changed them. It is detached, so
    // the caller gets its true without waiting for that.
    detach(self->refresh(), "AuctionBrowserViewModel.refresh");
    co_return true;
}

// Fills the form from the auction's first alert and marks it as existing. Without an alert the
// form keeps its defaults.
AuctionBrowserViewModel::AlertForm AuctionBrowserViewModel::alertFormFor(const QString &auctionId) const {
    const QList<PriceAlert> existing = alerts_->getAlertsForAuction(auctionId);
    if (existing.isEmpty()) return {};
    return {true, existing.first().alertWhenBelow, QString::number(existing.first().targetPrice)};
}

// Checks the target, then adds an alert or updates the one the auction already has. False means
// nothing was confirmed as stored: another change was running, the price was refused or the
// provider threw.
QCoro::Task<bool> AuctionBrowserViewModel::saveAlert(DutchAuctionEntry auction, QString targetText,
                                                     bool alertWhenBelow) {
    if (isSavingAlert_) co_return false;
    const std::optional<qint64> target = parseWholeNumber(targetText);
    if (!target || *target <= 0) {
        notifyUser(QStringLiteral("Please enter a valid target price"), DialogType::error,
                   QStringLiteral("Invalid Price"));
        co_return false;
    }
    QPointer<AuctionBrowserViewModel> self(this);
    const auto alerts = alerts_;
    PriceAlert alert;
    alert.auctionId = auction.id;
    alert.assetId = auction.baseAsset;
    alert.targetPrice = *target;
    alert.alertWhenBelow = alertWhenBelow;
    alert.enabled = true;
    alert.createdAt = IsoDateTime::nowLocal();
    // Looked up before the wait to choose between update and add, so that saving again for the
    // same auction changes its alert and does not add a second one.
    const bool exists = !alerts->getAlertsForAuction(auction.id).isEmpty();
    isSavingAlert_ = true;
    // An optional and not a plain string, so that a failure with an empty text still counts as a
    // failure.
    std::optional<QString> failure;
    try {
        if (exists) co_await alerts->updateAlert(alert);
        else co_await alerts->addAlert(alert);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    if (!self) co_return false;
    self->isSavingAlert_ = false;
    if (failure) {
        self->notifyUser(QStringLiteral("Could not store the alert: ") + *failure, DialogType::error,
                         QStringLiteral("Alert Not Set"));
        co_return false;
    }
    // For a target of 2500 with alertWhenBelow set, the message says "drops below 2500", followed
    // by the ticker's subunit.
    self->notifyUser(QStringLiteral("You will be notified when price ") +
                         (alertWhenBelow ? QStringLiteral("drops below") : QStringLiteral("rises above")) +
                         QLatin1Char(' ') + QString::number(*target) + QLatin1Char(' ') + activeTicker().subunit,
                     DialogType::success, QStringLiteral("Alert Set"));
    co_return true;
}

// Shares isSavingAlert_ with saveAlert, so a save and a removal started from this view model
// cannot overlap.
QCoro::Task<bool> AuctionBrowserViewModel::removeAlert(QString auctionId) {
    if (isSavingAlert_) co_return false;
    QPointer<AuctionBrowserViewModel> self(this);
    const auto alerts = alerts_;
    isSavingAlert_ = true;
    std::optional<QString> failure;
    try {
        co_await alerts->removeAlert(auctionId);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    if (!self) co_return false;
    self->isSavingAlert_ = false;
    if (failure) {
        self->notifyUser(QStringLiteral("Could not store the alerts: ") + *failure, DialogType::error,
                         QStringLiteral("Alert Not Removed"));
        co_return false;
    }
    self->notifyUser(QStringLiteral("Price alert has been removed"), DialogType::success,
                     QStringLiteral("Alert Removed"));
    co_return true;
}

// Shortens an amount by size, testing the largest unit first: 250000000 becomes "2.5000" and the
// ticker symbol, 2500000 becomes "2.50M", 1500 becomes "1.5k", and 999 stays as it is. Negative
// numbers fall under the below-1000 case and are written out in full.
QString AuctionBrowserViewModel::formatAuctionAmount(qint64 n) {
    if (n >= 100'000'000) return QString::number(double(n) / 1e8, 'f', 4) + QLatin1Char(' ') + activeTicker().symbol;
    if (n >= 1'000'000) return QString::number(double(n) / 1e6, 'f', 2) + QLatin1Char('M');
    if (n < 1000) return QString::number(n);
    return QString::number(double(n) / 1000, 'f', 1) + QLatin1Char('k');
}

// Cuts the provider connections before the base class disposes, so that no later change can start
// work on a disposed view model. Coroutines still waiting are not cancelled; prepare,
// fetchCurrentBlock and refresh test isDisposed when they resume.
void AuctionBrowserViewModel::dispose() {
    registry_->disconnect(this);
    analytics_->disconnect(this);
    favorites_->disconnect(this);
    alerts_->disconnect(this);
    BaseViewModel::dispose();
}
