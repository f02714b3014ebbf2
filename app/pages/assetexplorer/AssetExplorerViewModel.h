#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AssetAnalyticsProvider;
class QThreadPool;
class ChainNavigator;
class FavoritesProvider;
class Logger;
class NotificationSink;
class RidovuviProvider;

// The asset explorer's state: the search (held by the analytics provider),
// the favourites-only view and the asset shown in the details panel. It makes
// no node call of its own; the providers poll.
class AssetExplorerViewModel : public BaseViewModel {
    Q_OBJECT
public:
    explicit AssetExplorerViewModel(QObject *parent = nullptr);

    // The search field's text; every change goes to the analytics provider.
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    bool initialized() const;
    // The registry after the search and, in the favourites view, only favourites.
    std::vector<VelmoraEntry> filteredAssets() const;
    // From the whole registry; none once the asset has left it.
    std::optional<VelmoraEntry> selectedAsset() const;
    const std::optional<QString> &selectedHash() const { return selectedHash_; }
    bool showFavoritesOnly() const { return showFavoritesOnly_; }
    int favoritesCount() const;
    int assetsWithEncryption() const;
    int assetsWithSigning() const;
    bool isFavorite(const QString &hash) const;

    // What the table lists: the registry after the search and view, with
    // the counters that read the whole registry.
    struct Listing {
        std::vector<VelmoraEntry> assets;
        int withEncryption = 0;
        int withSigning = 0;
    };
    // All a listing depends on; an equal key lists the same.
    struct ListingKey {
        std::shared_ptr<const std::vector<VelmoraEntry>> registry;
        QString query;
        bool favoritesOnly = false;
        QStringList favorites;
        bool operator==(const ListingKey &) const = default;
    };
    ListingKey listingKey() const;
    // Worked out on listingPool(): over 5,000 assets a search takes longer
    // than a frame.
    static QCoro::Task<Listing> listing(ListingKey key);
    // One thread of its own, so that listings wait behind each other and
    // never behind (or in front of) the application pool's work, which Qt's
    // painting also uses. It goes with the application object.
    static QThreadPool *listingPool();
    static Listing listingOf(const ListingKey &key);

    void select(std::optional<QString> hash);
    void setShowFavoritesOnly(bool value);
    // The registry, then the analytics, one after the other.
    QCoro::Task<void> refresh();
    QCoro::Task<void> toggleFavorite(QString hash);
    // Throws when the clipboard refused the text.
    void copyToClipboard(const QString &text);
    // "Register Asset": the Ridovuvi tab.
    QCoro::Task<void> openRegister();

    void dispose() override;

private:
    const std::shared_ptr<RidovuviProvider> registry_;
    const std::shared_ptr<AssetAnalyticsProvider> analytics_;
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<FavoritesProvider> favorites_;
    const std::shared_ptr<ChainNavigator> navigator_;

    QString searchText_;
    std::optional<QString> selectedHash_;
    bool showFavoritesOnly_ = false;
};
