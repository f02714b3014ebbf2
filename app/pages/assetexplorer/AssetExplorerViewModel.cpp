/*
 * Keeps the page's rows in step with the registry, the search query, the favourites and the
 * favourites-only switch. A change to one of them leads to updateListing, which builds a key from
 * all four and starts list if that key is new and no listing is under way. When its background
 * work ends, list either stores the result in ready_ and notifies, or starts again for a newer
 * key. The page then collects the rows with takeListing.
 */
#include "app/pages/assetexplorer/AssetExplorerViewModel.h"

#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/FavoritesProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/utils/Behind.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/widgets/core/VeskClipboard.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

AssetExplorerViewModel::AssetExplorerViewModel(QObject *parent)
    : BaseViewModel(parent), registry_(locator().get<RidovuviProvider>()),
      analytics_(locator().get<AssetAnalyticsProvider>()), notifications_(locator().maybeGet<NotificationSink>()),
      favorites_(locator().get<FavoritesProvider>()), navigator_(locator().maybeGet<ChainNavigator>()) {
    for (ChangeNotifier *source :
         {static_cast<ChangeNotifier *>(registry_.get()), static_cast<ChangeNotifier *>(analytics_.get()),
          static_cast<ChangeNotifier *>(favorites_.get())})
        connect(source, &ChangeNotifier::changed, this, &AssetExplorerViewModel::sourceChanged);
    updateListing();
}

void AssetExplorerViewModel::sourceChanged() {
    updateListing();
    // Listeners are told even when the key is unchanged, because initialized, selectedAsset and
    // favoritesCount read the providers directly.
    notifyListeners();
}

void AssetExplorerViewModel::setSearchText(const QString &text) {
    if (text == searchText_) return;
    searchText_ = text;
    // The listing is not updated here: the key reads the query from the provider, so new rows are
    // asked for once the provider emits changed.
    analytics_->setAssetSearchQuery(text);
}

bool AssetExplorerViewModel::initialized() const { return registry_->initialized(); }

AssetExplorerViewModel::ListingKey AssetExplorerViewModel::listingKey() const {
    // The shared pointer keeps this registry alive while the pool reads it. Keys compare it by
    // address, so a new registry object makes a new key even if its entries are equal.
    return {registry_->sharedEntries(), analytics_->assetSearchQuery(), showFavoritesOnly_, favorites_->favorites()};
}

std::optional<AssetExplorerViewModel::Listing> AssetExplorerViewModel::takeListing() {
    // A plain move would leave ready_ engaged with an emptied Listing; the exchange makes the next
    // call return none.
    return std::exchange(ready_, std::nullopt);
}

void AssetExplorerViewModel::updateListing() {
    if (isDisposed()) return;
    ListingKey key = listingKey();
    if (wantedKey_ == key) return;
    // Recorded even while a listing runs, since list reads it when it ends. With A shown and B
    // under way, a return to A makes A wanted: B's result is then dropped and nothing more is
    // listed, as A is still shown.
    wantedKey_ = std::move(key);
    if (!listing_ && shownKey_ != wantedKey_) detach(list(*wantedKey_), "AssetExplorerViewModel.list");
}

QCoro::Task<void> AssetExplorerViewModel::list(ListingKey key) {
    // The coroutine can outlive the view model, so after the await members are reached only
    // through this pointer.
    QPointer<AssetExplorerViewModel> self(this);
    // Set before the first suspension, so that a change arriving meanwhile only records its key.
    listing_ = true;
    std::optional<Listing> listing;
    // Named, and kept in a variable across the await: as the await's
    // operand, GCC 12 released the key's registry once too often.
    auto work = [key] { return listingOf(key); };
    QCoro::Task<Listing> working = Behind::run(std::move(work), Behind::pool());
    try {
        listing = co_await std::move(working);
    } catch (...) {
        // A later change asks again.
        if (self) self->listing_ = false;
        throw;
    }
    if (!self || self->isDisposed()) co_return;
    self->listing_ = false;
    if (self->wantedKey_ == key) {
        self->shownKey_ = std::move(key);
        self->ready_ = std::move(*listing);
        self->notifyListeners();
    } else if (self->wantedKey_ && self->wantedKey_ != self->shownKey_) {
        // Keys asked meanwhile: only the newest is listed.
        detach(self->list(*self->wantedKey_), "AssetExplorerViewModel.list");
    }
}

AssetExplorerViewModel::Listing AssetExplorerViewModel::listingOf(const ListingKey &key) {
    Listing out;
    const std::vector<VelmoraEntry> &entries = *key.registry;
    std::vector<int> picked = AssetAnalyticsProvider::matchingAssets(entries, key.query);
    if (key.favoritesOnly) {
        const QSet<QString> favorites(key.favorites.begin(), key.favorites.end());
        // The picks are places in the whole registry, and erasing keeps the order of those that
        // remain.
        std::erase_if(picked, [&](int i) { return !favorites.contains(entries[std::size_t(i)].hash); });
    }
    out.assets = AssetRows(key.registry, std::move(picked));
    // Counted over all entries, not the picked ones, so the search and the favourites view leave
    // these two figures alone.
    for (const VelmoraEntry &e : entries) {
        out.withEncryption += e.details.encryptionPubkey ? 1 : 0;
        out.withSigning += e.details.signingPubkey ? 1 : 0;
    }
    return out;
}

std::optional<VelmoraEntry> AssetExplorerViewModel::selectedAsset() const {
    if (!selectedHash_) return std::nullopt;
    for (const VelmoraEntry &e : registry_->entries())
        if (e.hash == *selectedHash_) return e;
    return std::nullopt;
}

int AssetExplorerViewModel::favoritesCount() const { return int(favorites_->favorites().size()); }

bool AssetExplorerViewModel::isFavorite(const QString &hash) const { return favorites_->isFavorite(hash); }

void AssetExplorerViewModel::select(std::optional<QString> hash) {
    // The selection is not part of the listing key, so no new listing is needed.
    selectedHash_ = std::move(hash);
    notifyListeners();
}

void AssetExplorerViewModel::setShowFavoritesOnly(bool value) {
    showFavoritesOnly_ = value;
    updateListing();
    notifyListeners();
}

QCoro::Task<void> AssetExplorerViewModel::refresh() {
    // Local copies keep both providers alive across the awaits, even if the view model is
    // destroyed meanwhile.
    const auto registry = registry_;
    const auto analytics = analytics_;
    co_await registry->fetch();
    co_await analytics->fetch();
}

QCoro::Task<void> AssetExplorerViewModel::toggleFavorite(QString hash) {
    const auto favorites = favorites_;
    co_await favorites->toggleFavorite(hash);
}

void AssetExplorerViewModel::copyToClipboard(const QString &text) {
    VeskClipboard::instance().setText(text);
    if (notifications_)
        notifications_->add(QStringLiteral("Value copied to clipboard"), DialogType::success, QStringLiteral("Copied"));
}

QCoro::Task<void> AssetExplorerViewModel::openRegister() {
    const auto navigator = navigator_;
    if (navigator) co_await navigator->openTab(RouteValue(QStringLiteral("RidovuviTabRoute")));
}

void AssetExplorerViewModel::dispose() {
    // The providers are shared and may live on, so their signals are cut before the base class
    // disposes.
    registry_->disconnect(this);
    analytics_->disconnect(this);
    favorites_->disconnect(this);
    BaseViewModel::dispose();
}
