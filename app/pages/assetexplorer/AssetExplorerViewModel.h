#pragma once

#include "app/pages/assetexplorer/AssetRows.h"
#include "core/classes/BaseViewModel.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AssetAnalyticsProvider;
class ChainNavigator;
class FavoritesProvider;
class Logger;
class NotificationSink;
class RidovuviProvider;

// The asset explorer's state: the search (held by the analytics provider),
// the favourites-only view, the asset shown in the details panel and the
// rows listed for them. It makes no node call of its own; the providers poll.
// The rows are listed on the background pool whenever what they depend on
// changes; only the newest of the keys asked meanwhile is listed after the
// one under way, and a listing for a key no longer wanted is dropped.
class AssetExplorerViewModel : public BaseViewModel {
    Q_OBJECT
public:
    explicit AssetExplorerViewModel(QObject *parent = nullptr);

    // The search field's text; every change goes to the analytics provider.
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    bool initialized() const;
    // From the whole registry; none once the asset has left it.
    std::optional<VelmoraEntry> selectedAsset() const;
    const std::optional<QString> &selectedHash() const { return selectedHash_; }
    bool showFavoritesOnly() const { return showFavoritesOnly_; }
    int favoritesCount() const;
    bool isFavorite(const QString &hash) const;

    // What the table lists: the registry after the search and view, with
    // the counters that read the whole registry.
    struct Listing {
        AssetRows assets;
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
    // The newest listing ready and not yet taken (each is taken once, by
    // the page that shows it); none while the rows shown are still current.
    std::optional<Listing> takeListing();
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
    // Lists the current key unless it is listed, or wanted by the listing
    // under way; called on every change.
    void updateListing();
    void sourceChanged();
    // Worked out on the background pool: over 5,000 assets a search takes
    // longer than a frame.
    QCoro::Task<void> list(ListingKey key);

    const std::shared_ptr<RidovuviProvider> registry_;
    const std::shared_ptr<AssetAnalyticsProvider> analytics_;
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<FavoritesProvider> favorites_;
    const std::shared_ptr<ChainNavigator> navigator_;

    QString searchText_;
    std::optional<QString> selectedHash_;
    bool showFavoritesOnly_ = false;
    // What the rows show (or are about to: the listing not yet taken), and
    // what they are to show once the listing under way (if any) ends.
    std::optional<ListingKey> shownKey_;
    std::optional<ListingKey> wantedKey_;
    bool listing_ = false;
    std::optional<Listing> ready_;
};
