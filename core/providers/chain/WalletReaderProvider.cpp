/*
 * Mirrors the daemon's wallets for the interface. The list arrives by two routes, frames of the
 * watch stream and a direct seed made while the list is empty, and both end in applyState(), which
 * replaces it, raises walletsVersion_ and notifies. The version and active id recorded after each
 * frame let a repeated frame be skipped unless something else changed the state in between.
 * unlockWallet() relies on the same routes: it seeds, then waits for a change that brings wallets.
 * Coroutines check a QPointer or use only local copies after a wait, since the provider may be
 * gone by then.
 */
#include "core/providers/chain/WalletReaderProvider.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/streams/StreamSupervisor.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

using namespace walletmanager::v1;

namespace {

const QString kWalletReaderPrefix = QStringLiteral("WalletReaderProvider: ");

// An unset protobuf string reads as empty, so empty is taken as no id.
std::optional<QString> idOrNothing(const std::string &id) {
    if (id.empty()) return std::nullopt;
    return QString::fromStdString(id);
}

QString idText(const std::optional<QString> &id) { return id ? *id : QStringLiteral("null"); }

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QDateTime now() { return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).toLocalTime(); }

// Both halves of a seed, sent together. Each is awaited inside its own
// catch so a failure of one never leaves the other's failure unobserved.
QCoro::Task<std::pair<ListWalletsResponse, GetWalletStatusResponse>> seedPair(std::shared_ptr<OrchestratorRPC> rpc) {
    auto list = rpc->wallet.listWallets();
    auto status = rpc->wallet.getWalletStatus();
    std::optional<ListWalletsResponse> l;
    std::optional<GetWalletStatusResponse> s;
    std::exception_ptr listError;
    std::exception_ptr statusError;
    try {
        l = co_await std::move(list);
    } catch (...) {
        listError = std::current_exception();
    }
    try {
        s = co_await std::move(status);
    } catch (...) {
        statusError = std::current_exception();
    }
    // If both calls failed, only the list's error is passed on. Past these two checks both
    // optionals are filled, so they can be dereferenced.
    if (listError) std::rethrow_exception(listError);
    if (statusError) std::rethrow_exception(statusError);
    co_return std::make_pair(std::move(*l), std::move(*s));
}

} // namespace

WalletReaderProvider::WalletReaderProvider(QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()),
      walletLoadWaitMs_(Environment::isInTest() ? kWalletLoadWaitInTestMs : kWalletLoadWaitMs) {}

WalletReaderProvider::~WalletReaderProvider() = default;

std::shared_ptr<OrchestratorRPC> WalletReaderProvider::orchestrator() {
    // A failed lookup is not remembered: each call tries again until the client is registered,
    // then the same pointer is reused.
    if (!orchestrator_) orchestrator_ = locator().maybeGet<OrchestratorRPC>();
    return orchestrator_;
}

QCoro::Task<void> WalletReaderProvider::init() {
    if (Environment::isInTest()) co_return;
    if (!orchestrator()) {
        log_->d(kWalletReaderPrefix + QStringLiteral("OrchestratorRPC not registered yet, skipping seed"));
        co_return;
    }
    // The stream starts before the seed, so a frame may fill the list while the seed is under way;
    // the seed then gives way. A later init() does not start a second stream, and one that found
    // no client can simply be repeated.
    ensureSupervisor();
    if (wallets_.isEmpty()) co_await seedWalletsIfEmpty(QStringLiteral("init"));
}

void WalletReaderProvider::ensureSupervisor() {
    if (Environment::isInTest() || supervisor_) return;
    const auto rpc = orchestrator();
    if (!rpc) return;
    auto *supervisor = new StreamSupervisor<WatchWalletDataResponse>(
        log_, [this](const WatchWalletDataResponse &frame) { applyWatchFrame(frame); },
        [rpc] { rpc->recreateConnection(); }, [rpc] { return rpc->wallet.watchWalletData(); },
        QStringLiteral("WalletReaderProvider"), this);
    // Set before start(), so the guard above and isStreaming() already hold for anything start()
    // sets off.
    supervisor_ = supervisor;
    supervisor->start();
}

void WalletReaderProvider::applyWatchFrame(const WatchWalletDataResponse &frame) {
    if (frame.heartbeat()) return;
    WatchWalletDataResponse copy = frame;
    // Frames that differ only in seq must compare equal, or the duplicate check below would miss
    // them.
    copy.clear_seq();
    // Equal content alone is not enough. If a frame was applied at version 4 and clearState()
    // raised it to 5, the same frame arriving again must be applied, or the list would stay empty.
    if (lastFrame_ && ProtoEquality::equal(copy, *lastFrame_) && lastAppliedWalletsVersion_ == walletsVersion_ &&
        lastAppliedActiveWalletId_ == activeWalletId_)
        return;
    applyState(frame.encrypted(), idOrNothing(frame.active_wallet_id()), frame.wallets(), frame.state());
    // Recorded after applyState(), which raises the version and may keep the former active id;
    // values taken earlier would make the next equal frame look new.
    lastFrame_ = std::move(copy);
    lastAppliedWalletsVersion_ = walletsVersion_;
    lastAppliedActiveWalletId_ = activeWalletId_;
}

void WalletReaderProvider::applyState(bool encrypted, const std::optional<QString> &activeId, const Wallets &messages,
                                      WalletState state) {
    encrypted_ = encrypted;
    // A frame that lists wallets but names none keeps the one we had.
    const bool keep = !activeId && activeWalletId_ && !messages.empty();
    // With "a" active, two wallets and no id keep "a", while no wallets and no id clear it. A kept
    // id is not checked against the new list.
    if (!keep && activeId != activeWalletId_) {
        log_->i(kWalletReaderPrefix + QStringLiteral("activeWalletId ") + idText(activeWalletId_) +
                QStringLiteral(" -> ") + idText(activeId) + QStringLiteral(" (wallets=%1)").arg(messages.size()));
        activeWalletId_ = activeId;
    }
    walletStateKnown_ = true;
    // Every state but WALLET_STATE_NO_WALLET counts as a wallet on disk, so an empty list does not
    // by itself mean there is none.
    const bool onDisk = state != WALLET_STATE_NO_WALLET;
    if (onDisk != hasWalletOnDisk_) {
        log_->i(kWalletReaderPrefix + QStringLiteral("hasWalletOnDisk ") + boolText(hasWalletOnDisk_) +
                QStringLiteral(" -> ") + boolText(onDisk));
        hasWalletOnDisk_ = onDisk;
    }
    const QDateTime at = now();
    QList<WalletData> next;
    next.reserve(messages.size());
    for (const auto &m : messages) next.append(WalletData::fromMessage(m, at));
    wallets_ = std::move(next);
    ++walletsVersion_;
    // Sent on every call, even when nothing differs, and only after all fields are set, so
    // listeners see one consistent state. waitForWalletState() wakes on this.
    notifyListeners();
}

// The result says whether the list holds wallets at the end, whoever filled it. It stays false
// when the daemon answered with no wallets, though that answer is still applied and makes the
// wallet state known.
QCoro::Task<bool> WalletReaderProvider::seedWalletsIfEmpty(QString reason) {
    if (!wallets_.isEmpty()) co_return true;
    QPointer<WalletReaderProvider> self(this);
    const std::optional<Seed> seed = co_await fetchWalletSeed(reason);
    if (!self) co_return false;
    // The stream's newer view wins over a seed that was under way.
    if (!seed || !wallets_.isEmpty()) co_return !wallets_.isEmpty();
    // The wallets and active id come from the list answer, the encrypted flag and state from the
    // status answer.
    const auto &[list, status] = *seed;
    applyState(status.encrypted(), idOrNothing(list.active_wallet_id()), list.wallets(), status.state());
    co_return !wallets_.isEmpty();
}

QCoro::Task<std::optional<WalletReaderProvider::Seed>> WalletReaderProvider::fetchWalletSeed(QString reason) {
    const auto rpc = orchestrator();
    // The client and logger are copied up front; nothing after the first wait touches a member, so
    // the provider may be destroyed meanwhile. Failures end as an empty result and are not thrown.
    const auto log = log_;
    if (!rpc) co_return std::nullopt;
    const QString what = QStringLiteral("the wallet seed");
    std::exception_ptr failure;
    try {
        co_return co_await withTimeLimit(kSeedLimitMs, what, [&] { return seedPair(rpc); });
    } catch (...) {
        // Kept for use outside the handler, because C++ forbids co_await inside a catch block and
        // the retry has to wait.
        failure = std::current_exception();
    }
    // One retry, and only when this call returns true. Each try has its own limit of 3000 ms, so a
    // seed can take about 6 seconds in all.
    if (rpc->recreateIfHttp2Error(failure)) {
        try {
            co_return co_await withTimeLimit(kSeedLimitMs, what, [&] { return seedPair(rpc); });
        } catch (...) {
            const auto again = std::current_exception();
            // Errors expected while the daemon starts are left out of the log.
            if (!isExpectedBootError(again))
                log->w(kWalletReaderPrefix + reason + QStringLiteral(" seed retry failed: ") + errorText(again));
        }
        co_return std::nullopt;
    }
    if (!isExpectedBootError(failure))
        log->w(kWalletReaderPrefix + reason + QStringLiteral(" seed failed: ") + errorText(failure));
    co_return std::nullopt;
}

// The password is taken by value because a reference could dangle once the coroutine is suspended.
QCoro::Task<bool> WalletReaderProvider::unlockWallet(QString password) {
    QPointer<WalletReaderProvider> self(this);
    const auto log = log_;
    try {
        const auto rpc = orchestrator();
        if (!rpc) throw StateError("the orchestrator client is not registered");
        co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->wallet.unlockWallet(password); });
    } catch (const ConnectError &e) {
        if (e.code() == ConnectCode::unauthenticated) co_return false;
        // A daemon may echo the password in its error ("unlock failed for …").
        log->e(kWalletReaderPrefix + QStringLiteral("unlock failed: ") + hideTypedText(errorText(e), password));
        throw;
    } catch (const std::exception &e) {
        log->e(kWalletReaderPrefix + QStringLiteral("unlock failed: ") + hideTypedText(errorText(e), password));
        throw;
    }
    // The daemon has already accepted the password, so the answer is true even if the provider is
    // gone.
    if (!self) co_return true;
    // The stream may have delivered the wallets by now; only an empty list needs a seed, and only
    // if that leaves it empty does the wait below begin.
    if (self->wallets_.isEmpty() && self->orchestrator()) co_await self->seedWalletsIfEmpty(QStringLiteral("unlock"));
    if (!self) co_return true;
    if (self->wallets_.isEmpty() && !co_await self->waitForWalletState(self->walletLoadWaitMs_)) {
        throw WalletUnlockException();
    }
    if (self) self->notifyListeners();
    co_return true;
}

QCoro::Task<bool> WalletReaderProvider::waitForWalletState(int timeoutMs) {
    if (!wallets_.isEmpty()) co_return true;
    auto done = std::make_shared<Completion>();
    auto arrived = std::make_shared<bool>(false);
    auto timer = std::make_shared<Timer>();
    timer->setSingleShot(true);
    // changed also fires for updates without wallets, such as clearState(), so an empty list does
    // not end the wait.
    const QMetaObject::Connection listener = connect(this, &ChangeNotifier::changed, done.get(), [this, done, arrived] {
        if (wallets_.isEmpty()) return;
        *arrived = true;
        done->complete();
    });
    // Ends the wait even when no change comes or the provider is destroyed, which drops the
    // listener but not this timer.
    connect(timer.get(), &Timer::timeout, done.get(), [done] { done->complete(); });
    timer->start(timeoutMs);
    co_await done->wait();
    // The slot itself holds done, so done cannot die and end the connection; without this each
    // wait would leave a listener on the provider. Only locals are used from here on.
    disconnect(listener);
    timer->stop();
    // Tells whether wallets came during the wait, not whether the list still holds them.
    co_return *arrived;
}

QCoro::Task<std::optional<bool>> WalletReaderProvider::hasWallet() {
    // Only a known yes is answered from memory; false may just mean no state has arrived yet, so
    // the daemon is asked.
    if (hasWalletOnDisk_) co_return true;
    QPointer<WalletReaderProvider> self(this);
    const auto log = log_;
    for (int attempt = 1; attempt <= kHasWalletAttempts; ++attempt) {
        try {
            // Looked up on each attempt, so a client registered in the meantime is picked up.
            const auto rpc = self ? self->orchestrator() : nullptr;
            if (!rpc) throw StateError("the orchestrator client is not registered");
            const GetWalletStatusResponse status =
                co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->wallet.getWalletStatus(); });
            if (self) self->lastError_.clear();
            co_return status.state() != WALLET_STATE_NO_WALLET;
        } catch (...) {
            if (self) self->lastError_ = errorText(std::current_exception());
            // The last attempt leaves before the delay: 10 attempts have 9 pauses of 500 ms, so
            // 4.5 seconds plus the time of the calls.
            if (attempt == kHasWalletAttempts) {
                log->w(QStringLiteral("WalletReaderProvider.hasWallet: giving up after %1 attempts: ").arg(attempt) +
                       errorText(std::current_exception()));
                break;
            }
        }
        co_await delay(kHasWalletRetryMs);
    }
    // Not answering is no answer: the caller must not take it for "no wallet".
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> WalletReaderProvider::isWalletEncrypted() {
    // A single attempt without a log entry, unlike hasWallet(); the reason for a missing answer is
    // left in lastError_.
    QPointer<WalletReaderProvider> self(this);
    try {
        const auto rpc = orchestrator();
        if (!rpc) throw StateError("the orchestrator client is not registered");
        const GetWalletStatusResponse status =
            co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->wallet.getWalletStatus(); });
        if (self) self->lastError_.clear();
        co_return status.encrypted();
    } catch (...) {
        if (self) self->lastError_ = errorText(std::current_exception());
        co_return std::nullopt;
    }
}

QList<WalletData> WalletReaderProvider::fundingWallets() const {
    QList<WalletData> out;
    for (const WalletData &w : wallets_)
        if (!w.watchOnly && !w.multisig) out.append(w);
    return out;
}

std::optional<QString> WalletReaderProvider::resolveFundingWalletId(const std::optional<QString> &preferred) const {
    const QList<WalletData> funding = fundingWallets();
    auto isFunding = [&](const QString &id) {
        return std::any_of(funding.begin(), funding.end(), [&](const WalletData &w) { return w.id == id; });
    };
    // Say the list holds m (multisig), w (watch-only) and p (neither). With m preferred and w
    // active, both are turned down and p is returned.
    if (preferred && isFunding(*preferred)) return preferred;
    if (activeWalletId_ && isFunding(*activeWalletId_)) return activeWalletId_;
    if (!funding.isEmpty()) return funding.first().id;
    return std::nullopt;
}

// The leading :: is needed because the using directive also brings in the protobuf WalletMetadata.
QList<::WalletMetadata> WalletReaderProvider::availableWallets() const {
    const QDateTime at = now();
    QList<::WalletMetadata> out;
    for (const WalletData &w : wallets_) {
        const bool active = activeWalletId_ == w.id;
        // The last value is the current time for the active wallet and the creation time for the
        // others.
        out.append(::WalletMetadata{w.id, w.name, w.gradient, w.createdAt, active ? at : w.createdAt});
    }
    return out;
}

QCoro::Task<void> WalletReaderProvider::onNetworkChanged() { return reloadForNetworkChange(); }

QCoro::Task<void> WalletReaderProvider::reloadForNetworkChange() {
    // Must come first: seedWalletsIfEmpty() returns at once while the old network's wallets are
    // still listed.
    clearState();
    co_await seedWalletsIfEmpty(QStringLiteral("network-change"));
}

void WalletReaderProvider::clearState() {
    wallets_ = QList<WalletData>();
    // Makes the next frame apply even if it equals the last one. The encrypted, on-disk and
    // state-known flags keep their values here.
    ++walletsVersion_;
    activeWalletId_.reset();
    notifyListeners();
}

void WalletReaderProvider::dispose() {
    // The pointer is cleared as it is taken, so a second dispose() does not stop the stream twice
    // and isStreaming() turns false at once, while the supervisor's own shutdown runs detached.
    if (auto *supervisor = std::exchange(supervisor_, nullptr)) detach(supervisor->dispose());
    ChangeNotifier::dispose();
}
