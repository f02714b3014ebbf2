#include "app/pages/assetexplorer/AssetExplorerViewModel.h"

#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/FavoritesProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/utils/Behind.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/widgets/core/VeskClipboard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <algorithm>

AssetExplorerViewModel::AssetExplorerViewModel(QObject *parent)
    : BaseViewModel(parent), registry_(locator().get<RidovuviProvider>()),
      analytics_(locator().get<AssetAnalyticsProvider>()), notifications_(locator().maybeGet<NotificationSink>()),
      favorites_(locator().get<FavoritesProvider>()), navigator_(locator().maybeGet<ChainNavigator>()) {
    for (ChangeNotifier *source :
         {static_cast<ChangeNotifier *>(registry_.get()), static_cast<ChangeNotifier *>(analytics_.get()),
          static_cast<ChangeNotifier *>(favorites_.get())})
        connect(source, &ChangeNotifier::changed, this, &AssetExplorerViewModel::notifyListeners);
}

void AssetExplorerViewModel::setSearchText(const QString &text) {
    if (text == searchText_) return;
    searchText_ = text;
    analytics_->setAssetSearchQuery(text);
}

bool AssetExplorerViewModel::initialized() const { return registry_->initialized(); }

std::vector<VelmoraEntry> AssetExplorerViewModel::filteredAssets() const {
    std::vector<VelmoraEntry> out = analytics_->getFilteredAssets(registry_->entries());
    if (showFavoritesOnly_)
        std::erase_if(out, [this](const VelmoraEntry &e) { return !favorites_->isFavorite(e.hash); });
    return out;
}

AssetExplorerViewModel::ListingKey AssetExplorerViewModel::listingKey() const {
    return {registry_->sharedEntries(), analytics_->assetSearchQuery(), showFavoritesOnly_, favorites_->favorites()};
}

QCoro::Task<AssetExplorerViewModel::Listing> AssetExplorerViewModel::listing(ListingKey key) {
    auto work = [key = std::move(key)] { return listingOf(key); };
    return Behind::run(std::move(work), listingPool());
}

QThreadPool *AssetExplorerViewModel::listingPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return pool;
}

AssetExplorerViewModel::Listing AssetExplorerViewModel::listingOf(const ListingKey &key) {
    Listing out;
    const std::vector<VelmoraEntry> &entries = *key.registry;
    out.assets = AssetAnalyticsProvider::filterAssets(entries, key.query);
    if (key.favoritesOnly) {
        const QSet<QString> favorites(key.favorites.begin(), key.favorites.end());
        std::erase_if(out.assets, [&favorites](const VelmoraEntry &e) { return !favorites.contains(e.hash); });
    }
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

int AssetExplorerViewModel::assetsWithEncryption() const {
    const auto &entries = registry_->entries();
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const VelmoraEntry &e) { return e.details.encryptionPubkey.has_value(); }));
}

int AssetExplorerViewModel::assetsWithSigning() const {
    const auto &entries = registry_->entries();
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const VelmoraEntry &e) { return e.details.signingPubkey.has_value(); }));
}

bool AssetExplorerViewModel::isFavorite(const QString &hash) const { return favorites_->isFavorite(hash); }

void AssetExplorerViewModel::select(std::optional<QString> hash) {
    selectedHash_ = std::move(hash);
    notifyListeners();
}

void AssetExplorerViewModel::setShowFavoritesOnly(bool value) {
    showFavoritesOnly_ = value;
    notifyListeners();
}

QCoro::Task<void> AssetExplorerViewModel::refresh() {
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
    registry_->disconnect(this);
    analytics_->disconnect(this);
    favorites_->disconnect(this);
    BaseViewModel::dispose();
}
