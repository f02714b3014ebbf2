/*
 * Turns newly confirmed deposits into notifications that open a tab of the home page.
 * startForMainWindow registers the action handler and calls startChainEvents, which ties a
 * DepositWatcher to postChainEvent. The watcher compares each loaded list of outputs with the
 * deposits it saw last and reports the new ones. A posted item carries chain and tab as strings,
 * which sidechainTabHandler resolves back into a module, a route and a navigator; the toast keeps
 * the route and navigator directly.
 */
#include "ui/shell/ChainEvents.h"

#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/utils/Async.h"
#include "core/utils/LogFailure.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainModule.h"

#include <QPointer>

DepositWatcher::DepositWatcher(FormatSats formatSats, std::shared_ptr<const SidechainModule> module, OnEvent onEvent,
                               std::shared_ptr<SidechainTransactionsProvider> transactions, QObject *parent)
    : QObject(parent), module_(std::move(module)), transactions_(std::move(transactions)),
      formatSats_(std::move(formatSats)), onEvent_(std::move(onEvent)) {
    // Subscribed before the first pass. If the outputs are already loaded, that pass records the
    // baseline; otherwise the first change after loading does.
    subscription_ = connect(transactions_.get(), &ChangeNotifier::changed, this, &DepositWatcher::onUTXOs);
    onUTXOs();
}

void DepositWatcher::dispose() { disconnect(subscription_); }

void DepositWatcher::onUTXOs() {
    // Without this check an empty list from before loading would become the baseline, and each
    // deposit the wallet already had would be announced.
    if (!transactions_->utxosLoaded()) return;
    // Keyed by outpoint in list order; a repeated outpoint keeps its last output.
    QList<QString> order;
    QHash<QString, qint64> values;
    for (const SidechainUTXOPtr &utxo : transactions_->utxos()) {
        // An unconfirmed deposit stays out of the recorded set too, so it counts as new in the
        // pass that first sees it confirmed.
        if (utxo->type() != OutpointType::deposit || !utxo->confirmed()) continue;
        const QString outpoint = utxo->outpoint();
        if (!values.contains(outpoint)) order.append(outpoint);
        // For outputs A=5, B=7, A=6 the order is A, B and the value of A is 6, which gives one
        // event per outpoint.
        values.insert(outpoint, utxo->valueSats());
    }
    const std::optional<QSet<QString>> previous = std::move(knownDeposits_);
    // Replaced before any event goes out, so a change signalled from within onEvent_ compares
    // against the new set and does not announce the same deposits again. A deposit missing from
    // one pass and back in a later one counts as new, under the same id.
    knownDeposits_ = QSet<QString>(order.cbegin(), order.cend());
    // Deposits present at start-up are not news.
    if (!previous) return;

    const SidechainPtr chain = module_->chain();
    for (const QString &outpoint : std::as_const(order)) {
        if (previous->contains(outpoint)) continue;
        ChainEvent event;
        event.id = QStringLiteral("deposit-") + chain->registryKey() + QLatin1Char('-') + outpoint;
        event.title = QStringLiteral("Deposit received on ") + chain->name();
        event.message = formatSats_(values.value(outpoint)) + QStringLiteral(" is in your ") + chain->name() +
                        QStringLiteral(" wallet.");
        event.tab = ParentChainRoute();
        onEvent_(event);
    }
}

namespace ChainEvents {

Disposer startChainEvents(std::shared_ptr<const SidechainModule> module, std::shared_ptr<ChainNavigator> navigator,
                          std::shared_ptr<NotificationProvider> notifications,
                          std::shared_ptr<SidechainTransactionsProvider> transactions, QObject *owner) {
    const auto formatter = locator().get<FormatterProvider>();
    auto formatSats = [formatter](qint64 sats) { return formatter->formatSats(sats); };
    auto onEvent = [notifications, module, navigator](const ChainEvent &event) {
        postChainEvent(*notifications, *module, navigator, event);
    };
    // The owner may delete the watcher before the disposer runs; the QPointer is then null and
    // only the module's sources are stopped.
    QPointer<DepositWatcher> watcher = new DepositWatcher(formatSats, module, onEvent, std::move(transactions), owner);
    const SidechainModule::Disposer own = module->watchChainEvents();
    return [watcher, own] {
        if (watcher) {
            watcher->dispose();
            watcher->deleteLater();
        }
        if (own) own();
    };
}

void postChainEvent(NotificationProvider &notifications, const SidechainModule &module,
                    std::shared_ptr<ChainNavigator> navigator, const ChainEvent &event) {
    NotificationProvider::AddOptions options;
    options.id = event.id;
    options.action = kSidechainTabAction;
    options.data = {qMakePair(QStringLiteral("chain"), module.chain()->registryKey()),
                    qMakePair(QStringLiteral("tab"), event.tab.name)};
    options.onPressed = [navigator, tab = event.tab] {
        detach(navigator->openTab(tab), logFailure(QStringLiteral("Opening the ") + tab.name + QStringLiteral(" tab")));
    };
    notifications.add(event.message, DialogType::success, event.title, std::move(options));
}

namespace {
QString dataOf(const NotificationItem &item, const QString &key) {
    for (const auto &[k, v] : item.data)
        if (k == key) return v;
    return QString();
}
} // namespace

NotificationActions::Handler sidechainTabHandler(
    std::function<std::shared_ptr<const SidechainModule>(const QString &registryKey)> moduleFor,
    std::function<std::shared_ptr<ChainNavigator>(const SidechainModule &)> navigatorFor) {
    // The item is taken by value so that it lives in the coroutine's frame. An openTab that throws
    // passes its exception on to the caller; false is kept for a chain, tab or navigator that is
    // not found.
    return [moduleFor, navigatorFor](QObject *, NotificationItem item) -> QCoro::Task<bool> {
        const std::shared_ptr<const SidechainModule> module = moduleFor(dataOf(item, QStringLiteral("chain")));
        if (!module) co_return false;
        const std::optional<RouteValue> tab = chainTabNamed(*module, dataOf(item, QStringLiteral("tab")));
        if (!tab) co_return false;
        const std::shared_ptr<ChainNavigator> navigator = navigatorFor(*module);
        if (!navigator) co_return false;
        co_await navigator->openTab(*tab);
        co_return true;
    };
}

std::optional<RouteValue> chainTabNamed(const SidechainModule &module, const QString &name) {
    // A stored name that is not in the module's current tab order gives nothing, so the handler
    // returns false instead of asking for an unknown tab.
    for (const QString &route : shellTabOrder(module.tabRoutes()))
        if (route == name) return RouteValue(route);
    return std::nullopt;
}

void startForMainWindow(std::shared_ptr<const SidechainModule> module, QObject &window) {
    if (!locator().isRegistered<NotificationActions>()) {
        auto actions = std::make_shared<NotificationActions>();
        auto moduleFor = [module](const QString &key) -> std::shared_ptr<const SidechainModule> {
            return key == module->chain()->registryKey() ? module : nullptr;
        };
        // Looked up each time the action is handled, so the navigator registered at that moment is
        // used.
        auto navigatorFor = [](const SidechainModule &) { return locator().maybeGet<ChainNavigator>(); };
        actions->handlers.insert(kSidechainTabAction, sidechainTabHandler(moduleFor, navigatorFor));
        locator().registerSingleton(actions);
    }
    // Stopped with the window. A watcher left running would hold the providers
    // it watches while their signals hold it: nothing of the window's set-up
    // would ever be freed.
    const Disposer stop =
        startChainEvents(module, locator().get<ChainNavigator>(), locator().get<NotificationProvider>(),
                         locator().get<SidechainTransactionsProvider>(), &window);
    // QObject emits destroyed before it deletes its children, so the watcher still exists when
    // stop runs.
    QObject::connect(&window, &QObject::destroyed, [stop] { stop(); });
}

} // namespace ChainEvents
