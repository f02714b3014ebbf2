/*
 * Asks each connected client in turn for its balance and keeps amounts, errors and loaded marks in
 * maps keyed by the client's raw pointer. The timer, client changes, wallet changes and new blocks
 * all go through startFetch() into fetch(), where fetching_ allows one run at a time. clear()
 * raises generation_, by which a run under way notices after its await that its answer is out of
 * date, drops it and starts again. The accessors that take no client report on the first one in
 * the list.
 */
#include "core/providers/chain/BalanceProvider.h"

#include "core/interfaces/RPCConnection.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <tuple>

BalanceProvider::BalanceProvider(QList<std::shared_ptr<RPCConnection>> connections, QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()), connections_(std::move(connections)),
      walletReader_(locator().maybeGet<WalletReaderProvider>()) {
    if (!connections_.isEmpty()) mainConnection_ = connections_.first();
    for (const auto &c : connections_) {
        listeners_.append(connect(c.get(), &ChangeNotifier::changed, this, [this] { startFetch(); }));
        // The raw pointer is a stable key because connections_ shares ownership of the client.
        balances_[c.get()] = {0.0, 0.0};
    }
    if (walletReader_) {
        listeners_.append(connect(walletReader_.get(), &ChangeNotifier::changed, this, [this] { onWalletChanged(); }));
        lastActiveWalletId_ = walletReader_->activeWalletId();
    }
    if (const auto sync = locator().maybeGet<SyncProvider>())
        listeners_.append(sync->onNewBlock(this, [this](int) { startFetch(); }));
    // In test mode there is no timer; fetches then come from the listeners, the call below or the
    // test itself.
    if (!Environment::isInTest()) {
        fetchTimer_ = new Timer(this);
        fetchTimer_->setInterval(kPollIntervalMs);
        connect(fetchTimer_, &Timer::timeout, this, [this] { startFetch(); });
        fetchTimer_->start();
    }
    startFetch();
}

BalanceProvider::~BalanceProvider() = default;

void BalanceProvider::startFetch() {
    if (!isDisposed()) detach(fetch());
}

std::pair<double, double> BalanceProvider::balanceFor(const RPCConnection *connection) const {
    const auto it = balances_.find(connection);
    return it == balances_.end() ? std::make_pair(0.0, 0.0) : it->second;
}

double BalanceProvider::maturingBalance() const {
    const auto it = maturing_.find(mainConnection_.get());
    return it == maturing_.end() ? 0.0 : it->second;
}

// Only store() adds to loaded_, so this stays false while calls fail and turns false again after
// clear().
bool BalanceProvider::initialized() const { return loaded_.count(mainConnection_.get()) > 0; }

std::optional<QString> BalanceProvider::error() const {
    const auto it = errors_.find(mainConnection_.get());
    if (it == errors_.end()) return std::nullopt;
    return it->second;
}

QCoro::Task<void> BalanceProvider::fetch() {
    if (fetching_) co_return;
    const quint64 g = generation_;
    fetching_ = true;
    // The provider can be destroyed while a call is awaited. After each await only self, checked
    // for null, and the local copies may be used, not the members directly.
    QPointer<BalanceProvider> self(this);
    const auto log = log_;
    bool changed = false;
    const auto connections = connections_;
    try {
        for (const auto &c : connections) {
            // A client that is not connected is skipped and keeps its last figures and error.
            if (!c->connected()) continue;
            std::optional<std::tuple<double, double, double>> result;
            std::exception_ptr failure;
            try {
                result = co_await withTimeLimit(kCallLimitMs,
                                                QStringLiteral("the balance of ") + binaryTypeName(c->binaryType()),
                                                [&] { return c->balances(); });
            } catch (...) {
                // Held until the checks below have passed, so a late failure belonging to the
                // previous wallet is dropped just like a late answer.
                failure = std::current_exception();
            }
            if (!self) co_return;
            if (self->generation_ != g) {
                // A wallet or network change came in meanwhile: these figures belong to the old one.
                self->fetching_ = false;
                // Works only because fetching_ was cleared first; otherwise the new run would
                // return at once.
                self->startFetch();
                co_return;
            }
            if (failure) {
                const QString text = errorText(failure);
                const auto logged = self->loggedErrors_.find(c.get());
                // The same text is logged once until a success erases it or the text changes.
                // Expected boot errors are not logged but still reach errors_ below.
                if (!isExpectedBootError(failure) && (logged == self->loggedErrors_.end() || logged->second != text)) {
                    log->w(QStringLiteral("BalanceProvider: ") + binaryTypeName(c->binaryType()) +
                           QStringLiteral(" balance failed: ") + text);
                    self->loggedErrors_[c.get()] = text;
                }
                const auto held = self->errors_.find(c.get());
                if (held == self->errors_.end() || held->second != text) {
                    self->errors_[c.get()] = text;
                    changed = true;
                }
            } else {
                self->loggedErrors_.erase(c.get());
                const auto [confirmed, pending, maturing] = *result;
                if (self->store(c.get(), confirmed, pending, maturing)) changed = true;
            }
        }
        if (changed) self->notifyListeners();
    } catch (...) {
        const QString text = errorText(std::current_exception());
        log->w(QStringLiteral("BalanceProvider: fetch failed: ") + text);
        // A failure outside a single client's call has no client of its own, so it is shown as the
        // main connection's error.
        if (self && self->mainConnection_) {
            const auto held = self->errors_.find(self->mainConnection_.get());
            if (held == self->errors_.end() || held->second != text) {
                self->errors_[self->mainConnection_.get()] = text;
                self->notifyListeners();
            }
        }
    }
    if (!self) co_return;
    self->fetching_ = false;
    // A listener may call clear() from within notifyListeners(), after the loop's last check. A
    // startFetch() made at that moment returned at once because fetching_ was still set, so the
    // new run starts here.
    if (self->generation_ != g) self->startFetch();
}

// Tells whether anything visible changed. A first answer of 0, 0, 0 returns true, since the client
// is newly loaded and had no maturing entry; the same answer again returns false.
bool BalanceProvider::store(const RPCConnection *connection, double confirmed, double pending, double maturing) {
    bool changed = loaded_.insert(connection).second;
    if (errors_.erase(connection)) changed = true;
    const auto held = maturing_.find(connection);
    if (balances_[connection] == std::make_pair(confirmed, pending) && held != maturing_.end() &&
        held->second == maturing)
        return changed;
    balances_[connection] = {confirmed, pending};
    maturing_[connection] = maturing;
    return true;
}

void BalanceProvider::onWalletChanged() {
    const std::optional<QString> active = walletReader_->activeWalletId();
    // The reader also notifies for other changes; only a different active id throws the figures
    // away.
    if (active == lastActiveWalletId_) return;
    lastActiveWalletId_ = active;
    clear();
    // If a run is under way this returns at once, and that run restarts itself on seeing the new
    // generation.
    startFetch();
}

void BalanceProvider::clear() {
    ++generation_;
    for (const auto &c : connections_) balances_[c.get()] = {0.0, 0.0};
    maturing_.clear();
    loaded_.clear();
    loggedErrors_.clear();
    errors_.clear();
    // Remembered here so that a later reader notification for the same wallet does not clear a
    // second time.
    if (walletReader_) lastActiveWalletId_ = walletReader_->activeWalletId();
    notifyListeners();
}

QCoro::Task<void> BalanceProvider::onNetworkChanged() {
    clear();
    co_return;
}

void BalanceProvider::dispose() {
    if (fetchTimer_) fetchTimer_->stop();
    for (const auto &c : listeners_) disconnect(c);
    listeners_.clear();
    ChangeNotifier::dispose();
}
