/*
 * Keeps the user's price alerts and checks them on a timer against the auctions the registry
 * provider already holds. Alerts are loaded once; changes and checks wait for that load through
 * waitLoaded. Each check asks the node for the block height, works out every watched auction's
 * status and price at that height, notifies for alerts that fire, and drops them together with
 * those of ended auctions. Every change saves the whole list, and a save that fails during a check
 * is tried again at the next one.
 */
#include "app/providers/PriceAlertProvider.h"

#include "app/models/AuctionRules.h"
#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "app/settings/PriceAlertsSetting.h"
#include "core/formats/TextCut.h"
#include "core/interfaces/NotificationSink.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

// The notification sink is optional; without one, alerts still fire and are removed, but nothing
// is shown. The timer may start before the load is done, because a check waits for it.
PriceAlertProvider::PriceAlertProvider()
    : settings_(locator().get<ClientSettings>()), notifications_(locator().maybeGet<NotificationSink>()),
      registry_(locator().get<RidovuviProvider>()), analytics_(locator().get<AssetAnalyticsProvider>()),
      rpc_(locator().get<RidovuviRPC>()), log_(Logger::fromLocator()), loaded_(new Completion(this)),
      timer_(new Timer(this)) {
    detach(load(), "PriceAlertProvider.load");
    timer_->setInterval(kCheckIntervalMs);
    connect(timer_, &Timer::timeout, this, [this] { detach(checkAlerts(), "PriceAlertProvider.checkAlerts"); });
    timer_->start();
}

bool PriceAlertProvider::isLoaded() const { return loaded_->isDone(); }

QCoro::Task<void> PriceAlertProvider::load() {
    QPointer<PriceAlertProvider> self(this);
    const auto store = settings_->store();
    std::optional<QString> text;
    try {
        text = co_await store->getString(PriceAlertsSetting().key());
    } catch (...) {}
    if (!self) co_return;
    const std::optional<PriceAlertsSetting::Elements> elements =
        text ? PriceAlertsSetting::readElements(*text) : std::nullopt;
    // Remembers text that could not be read in full, so that saveAlerts can set it aside before
    // the first overwrite.
    self->unreadable_.remember(text, elements && elements->whole);
    self->alerts_ = elements ? elements->kept : QList<PriceAlert>();
    // Comes after alerts_ is filled, since it releases the changes and checks held in waitLoaded.
    self->loaded_->complete();
    self->notifyListeners();
}

QCoro::Task<void> PriceAlertProvider::waitLoaded() {
    // A change before the stored list arrived would be overwritten by it.
    if (!loaded_->isDone()) co_await loaded_->wait();
}

// Counts enabled alerts only, whereas getAlertsForAuction also returns the disabled ones.
bool PriceAlertProvider::hasAlertForAuction(const QString &auctionId) const {
    return std::any_of(alerts_.begin(), alerts_.end(),
                       [&](const PriceAlert &a) { return a.auctionId == auctionId && a.enabled; });
}

QList<PriceAlert> PriceAlertProvider::getAlertsForAuction(const QString &auctionId) const {
    QList<PriceAlert> out;
    for (const PriceAlert &a : alerts_)
        if (a.auctionId == auctionId) out << a;
    return out;
}

QCoro::Task<void> PriceAlertProvider::addAlert(PriceAlert alert) {
    QPointer<PriceAlertProvider> self(this);
    co_await waitLoaded();
    if (!self) co_return;
    // Appended without looking for an existing alert, so one auction can have several.
    self->alerts_ << alert;
    co_await self->saveAlerts();
    if (self) self->notifyListeners();
}

QCoro::Task<void> PriceAlertProvider::updateAlert(PriceAlert alert) {
    QPointer<PriceAlertProvider> self(this);
    co_await waitLoaded();
    if (!self) co_return;
    QList<PriceAlert> &alerts = self->alerts_;
    // The auction id is the key: the first alert with that id is replaced. When none has it,
    // nothing is saved and no listener is told.
    const auto it =
        std::find_if(alerts.begin(), alerts.end(), [&](const PriceAlert &a) { return a.auctionId == alert.auctionId; });
    if (it == alerts.end()) co_return;
    *it = alert;
    co_await self->saveAlerts();
    if (self) self->notifyListeners();
}

QCoro::Task<void> PriceAlertProvider::removeAlert(QString auctionId) {
    QPointer<PriceAlertProvider> self(this);
    co_await waitLoaded();
    if (!self) co_return;
    // Takes out every alert of the auction. The list is saved and listeners are told even when
    // none matched.
    self->alerts_.removeIf([&](const PriceAlert &a) { return a.auctionId == auctionId; });
    co_await self->saveAlerts();
    if (self) self->notifyListeners();
}

// Writes the list as it is now; writes reach the store in call order.
QCoro::Task<void> PriceAlertProvider::saveAlerts() {
    // Everything the write needs is copied before the first await, so it does not depend on the
    // provider living on or on later changes to alerts_.
    const auto settings = settings_;
    const auto log = log_;
    const UnreadableSetAside aside = unreadable_;
    const PriceAlertsSetting setting(alerts_);
    // Cleared before the write, as this snapshot holds all changes so far; runCheck sets it again
    // when its own write fails.
    unsaved_ = false;
    co_await aside.beforeWrite(settings->store(), log);
    co_await settings->setValue(setting);
}

// For a "below" alert with target 5000 and a price of 4800 the text ends in "price is now 4800
// sats (target: below 5000)".
QString PriceAlertProvider::firedMessage(const PriceAlert &alert, const QString &auctionId, qint64 price) {
    return QStringLiteral("Auction ") + cutText(auctionId, 12) + QStringLiteral(" price is now ") +
           QString::number(price) + QStringLiteral(" sats (target: ") +
           (alert.alertWhenBelow ? QStringLiteral("below") : QStringLiteral("above")) + QLatin1Char(' ') +
           QString::number(alert.targetPrice) + QLatin1Char(')');
}

QCoro::Task<void> PriceAlertProvider::checkAlerts() {
    // A tick that comes while a slow check is still waiting for the node is dropped, so no alert
    // is judged by two checks at once.
    if (checking_ || isDisposed()) co_return;
    checking_ = true;
    QPointer<PriceAlertProvider> self(this);
    // runCheck is kept separate so that each of its early returns still comes back here, where the
    // flag is cleared.
    co_await runCheck();
    if (self) self->checking_ = false;
}

QCoro::Task<void> PriceAlertProvider::runCheck() {
    QPointer<PriceAlertProvider> self(this);
    const auto rpc = rpc_;
    const auto log = log_;
    co_await waitLoaded();
    if (!self) co_return;
    qint64 h = 0;
    try {
        const auto count = [rpc] { return rpc->getBlockCount(); };
        h = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetBlockCount"), count);
    } catch (...) {
        // The node is away: this round is skipped, nothing changes.
        co_return;
    }
    if (!self) co_return;
    self->currentHeight_ = h;

    QStringList removals;
    // The loop below has no await, so no other coroutine can change either list midway. Removals
    // are only collected, as erasing here would upset the iteration.
    const std::vector<DutchAuctionEntry> &auctions = self->registry_->auctions();
    for (const PriceAlert &alert : std::as_const(self->alerts_)) {
        if (!alert.enabled) continue;
        const auto auction = std::find_if(auctions.begin(), auctions.end(),
                                          [&](const DutchAuctionEntry &a) { return a.id == alert.auctionId; });
        // An auction missing from the list, for instance because the registry has not been fetched
        // yet, keeps its alert for a later check.
        if (auction == auctions.end()) continue;
        const QString status = auction_rules::statusAt(*auction, h);
        if (status == QLatin1String("Upcoming")) continue;
        // An ended auction can no longer reach the target, so its alert goes without a
        // notification.
        if (status == QLatin1String("Ended")) {
            removals << alert.auctionId;
            continue;
        }
        const qint64 p = auction_rules::priceAt(*auction, h);
        // The target itself counts on both sides: with target 5000, a "below" alert fires at 5000
        // and 4999 but not at 5001, and an "above" alert at 5000 and 5001 but not at 4999.
        const bool fires = alert.alertWhenBelow ? p <= alert.targetPrice : p >= alert.targetPrice;
        if (!fires) continue;
        if (self->notifications_)
            self->notifications_->add(firedMessage(alert, auction->id, p), DialogType::info,
                                      QStringLiteral("Price Alert Triggered"));
        // An alert fires once: its auction id is marked for removal in the same check that
        // notifies.
        removals << alert.auctionId;
    }
    // Two alerts on one auction can each add its id; the removal below goes by that id alone.
    removals.removeDuplicates();

    // Out of the list at once, so no later check sees them; one write for all.
    const qsizetype before = self->alerts_.size();
    self->alerts_.removeIf([&](const PriceAlert &a) { return removals.contains(a.auctionId); });
    const bool changed = self->alerts_.size() != before;
    // With nothing removed, the check goes on to the save only if an earlier one failed.
    if (!changed && !self->unsaved_) co_return;
    // Listeners are told before the save, unlike in addAlert and removeAlert, so the fired alerts
    // leave the display even when the store cannot be written.
    if (changed) self->notifyListeners();
    try {
        co_await self->saveAlerts();
    } catch (...) {
        log->w(QStringLiteral("PriceAlertProvider: could not store the alerts; trying again at the next check"),
               std::current_exception());
        // The alerts are already gone from memory, so without this mark the next check would see
        // no change and the store would keep them until some other save.
        if (self) self->unsaved_ = true;
    }
}

void PriceAlertProvider::dispose() {
    // No new check starts after this; one already under way is not cancelled.
    timer_->stop();
    ChangeNotifier::dispose();
}
