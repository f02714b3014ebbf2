#pragma once

#include "app/models/PriceAlert.h"
#include "app/settings/UnreadableSetAside.h"
#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QList>
#include <memory>

class AssetAnalyticsProvider;
class ClientSettings;
class Completion;
class Logger;
class NotificationSink;
class RidovuviProvider;
class RidovuviRPC;
class Timer;

// The user's price alerts on Dutch auctions, kept under "price_alerts", and
// their check every 30 s (in test mode too) against each auction's price at
// the node's block count. An alert fires once: it posts a notification and is
// removed; the alerts of an ended auction go without a message.
class PriceAlertProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMs = 30'000;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    PriceAlertProvider();

    const QList<PriceAlert> &alerts() const { return alerts_; }
    qint64 currentHeight() const { return currentHeight_; }
    bool isLoaded() const;
    bool isChecking() const { return checking_; }

    // Some enabled alert of that auction exists.
    bool hasAlertForAuction(const QString &auctionId) const;
    // Every alert of that auction, enabled or not, in list order.
    QList<PriceAlert> getAlertsForAuction(const QString &auctionId) const;
    // Write failures reach the caller; the list has changed by then.
    QCoro::Task<void> addAlert(PriceAlert alert);
    // Replaces the first alert of the same auction; nothing when there is none.
    QCoro::Task<void> updateAlert(PriceAlert alert);
    // Removes every alert of that auction.
    QCoro::Task<void> removeAlert(QString auctionId);

    // One check. A tick while one runs is dropped, so one crossing never
    // posts twice. Never throws.
    QCoro::Task<void> checkAlerts();

    void dispose() override;

    // "Auction <first 12>... price is now <p> sats (target: below|above <t>)".
    static QString firedMessage(const PriceAlert &alert, const QString &auctionId, qint64 price);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> waitLoaded();
    QCoro::Task<void> saveAlerts();
    QCoro::Task<void> runCheck();

    const std::shared_ptr<ClientSettings> settings_;
    const std::shared_ptr<NotificationSink> notifications_;
    const std::shared_ptr<RidovuviProvider> registry_;
    const std::shared_ptr<AssetAnalyticsProvider> analytics_;
    const std::shared_ptr<RidovuviRPC> rpc_;
    const std::shared_ptr<Logger> log_;

    Completion *loaded_;
    Timer *timer_;
    QList<PriceAlert> alerts_;
    qint64 currentHeight_ = 0;
    bool checking_ = false;
    // A removal by a check whose write failed: written again at the next check.
    bool unsaved_ = false;
    UnreadableSetAside unreadable_{QStringLiteral("price_alerts")};
};
