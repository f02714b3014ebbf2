#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"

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
