/*
 * Loads the stored favourites once at construction and writes the whole set back on every toggle.
 * loaded_ ties the two together: toggles wait for it, so they always start from the stored set.
 */
#include "app/providers/FavoritesProvider.h"

#include "app/settings/FavoriteAssetsSetting.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

FavoritesProvider::FavoritesProvider()
    : settings_(locator().get<ClientSettings>()), log_(Logger::fromLocator()), loaded_(new Completion(this)) {
    detach(load(), "FavoritesProvider.load");
}

bool FavoritesProvider::isLoaded() const { return loaded_->isDone(); }

QCoro::Task<void> FavoritesProvider::load() {
    QPointer<FavoritesProvider> self(this);
    const auto store = settings_->store();
    std::optional<QString> text;
    try {
        text = co_await store->getString(FavoriteAssetsSetting().key());
    } catch (...) {
        // Unreadable store: no favourites, and nothing to set aside.
    }
    if (!self) co_return;
    const std::optional<FavoriteAssetsSetting::Elements> elements =
        text ? FavoriteAssetsSetting::readElements(*text) : std::nullopt;
    // Keeps the raw text when it could not be read in full, so that toggleFavorite can set it
    // aside before overwriting it.
    self->unreadable_.remember(text, elements && elements->whole);
    self->favorites_ = elements ? elements->kept : QStringList();
    // Completed only after favorites_ is filled, because it lets waiting toggles go on.
    self->loaded_->complete();
    self->notifyListeners();
}

QCoro::Task<void> FavoritesProvider::toggleFavorite(QString hash) {
    QPointer<FavoritesProvider> self(this);
    const auto settings = settings_;
    const auto log = log_;
    // A toggle before the stored set arrived would be overwritten by it.
    if (!loaded_->isDone()) co_await loaded_->wait();
    if (!self) co_return;
    // From here to the assignment there is no await, so quick toggles build on each other:
    // toggling a in [a, b] gives [b], and again [b, a].
    QStringList next = self->favorites_;
    if (!next.removeOne(hash)) next << hash;
    self->favorites_ = next;
    // A copy, like settings and log, so the write can finish even if the provider is destroyed
    // meanwhile.
    const UnreadableSetAside aside = self->unreadable_;
    co_await aside.beforeWrite(settings->store(), log);
    co_await settings->setValue(FavoriteAssetsSetting(next));
    if (self) self->notifyListeners();
}
