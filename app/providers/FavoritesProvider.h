#pragma once

#include "app/settings/UnreadableSetAside.h"
#include "core/classes/ChangeNotifier.h"

#include <QStringList>
#include <memory>

class ClientSettings;
class Completion;
class Logger;

// The user's favourite assets: a set of asset hashes in the order they were
// added, kept under "favorite_assets" in the app's store. The asset explorer
// marks and filters by it; the auction browser marks auctions whose base
// asset is a favourite.
class FavoritesProvider : public ChangeNotifier {
    Q_OBJECT
public:
    FavoritesProvider();

    const QStringList &favorites() const { return favorites_; }
    // Exact, case-sensitive.
    bool isFavorite(const QString &hash) const { return favorites_.contains(hash); }
    bool isLoaded() const;
    // Removes the hash when present, else adds it last; stores the set, then
    // notifies. A failed write reaches the caller (the set has changed, no
    // notification follows).
    QCoro::Task<void> toggleFavorite(QString hash);

private:
    QCoro::Task<void> load();

    const std::shared_ptr<ClientSettings> settings_;
    const std::shared_ptr<Logger> log_;
    Completion *loaded_;
    QStringList favorites_;
    UnreadableSetAside unreadable_{QStringLiteral("favorite_assets")};
};
