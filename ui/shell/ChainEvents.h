#pragma once

#include "core/models/NotificationItem.h"
#include "core/providers/notifications/NotificationActions.h"
#include "ui/routing/RouteValue.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ChainNavigator;
class NotificationProvider;
class SidechainModule;
class SidechainTransactionsProvider;

// Something on the chain worth a notification even when the user looks
// elsewhere. The id is stable across restarts, so the history's id check
// keeps an event from being shown twice.
struct ChainEvent {
    QString id;
    QString title;
    QString message;
    RouteValue tab;
};

// Announces deposits into the sidechain wallet once they are confirmed.
// Deposits already there at the first pass are only recorded.
class DepositWatcher : public QObject {
    Q_OBJECT
public:
    using FormatSats = std::function<QString(qint64)>;
    using OnEvent = std::function<void(const ChainEvent &)>;

    DepositWatcher(FormatSats formatSats, std::shared_ptr<const SidechainModule> module, OnEvent onEvent,
                   std::shared_ptr<SidechainTransactionsProvider> transactions, QObject *parent = nullptr);
    void dispose();

private:
    void onUTXOs();

    std::shared_ptr<const SidechainModule> module_;
    std::shared_ptr<SidechainTransactionsProvider> transactions_;
    FormatSats formatSats_;
    OnEvent onEvent_;
    std::optional<QSet<QString>> knownDeposits_;
    QMetaObject::Connection subscription_;
};

namespace ChainEvents {

inline const QString kSidechainTabAction = QStringLiteral("sidechain-tab");

using Disposer = std::function<void()>;

// Starts the deposit watcher and the module's own sources; the disposer stops
// both, the watcher first. With an owner the watcher is its child and goes
// with it.
Disposer startChainEvents(std::shared_ptr<const SidechainModule> module, std::shared_ptr<ChainNavigator> navigator,
                          std::shared_ptr<NotificationProvider> notifications,
                          std::shared_ptr<SidechainTransactionsProvider> transactions, QObject *owner = nullptr);

// A success notification with the "sidechain-tab" action; its toast opens the tab.
void postChainEvent(NotificationProvider &notifications, const SidechainModule &module,
                    std::shared_ptr<ChainNavigator> navigator, const ChainEvent &event);

// The handler of "sidechain-tab": opens the tab the item's data names on the
// navigator of the chain it names; false when either is unknown.
NotificationActions::Handler sidechainTabHandler(
    std::function<std::shared_ptr<const SidechainModule>(const QString &registryKey)> moduleFor,
    std::function<std::shared_ptr<ChainNavigator>(const SidechainModule &)> navigatorFor);

// The home page's tab route with that route name, in tab order, or nothing.
std::optional<RouteValue> chainTabNamed(const SidechainModule &module, const QString &name);

// The main window's start-up: registers the "sidechain-tab" action and starts
// the chain events of the module over the registered providers, for as long
// as the window lives.
void startForMainWindow(std::shared_ptr<const SidechainModule> module, QObject &window);

} // namespace ChainEvents
