/*
 * Keeps the latest sync state of each chain and tells listeners when it differs. Stream frames,
 * poll answers and direct fetches all end in applyStatus(), which stores the whole status,
 * notifies at most once and then signals a higher mainchain height. Failed calls go through
 * applyOrchestratorError() instead, which sets error texts and leaves progress alone. A network
 * switch runs reset(), which empties the state and the last height before asking again. Coroutines
 * check a QPointer after each wait, since the provider can be destroyed meanwhile.
 */
#include "core/providers/chain/SyncProvider.h"

#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

using namespace orchestrator::v1;

namespace {

std::optional<QString> errorOf(const ChainSync &sync) {
    if (sync.error().empty()) return std::nullopt;
    return QString::fromStdString(sync.error());
}

// Stores a chain's state and error when either differs; says whether it did.
bool store(const ChainSync &sync, std::optional<SyncInfo> &info, std::optional<QString> &error) {
    // The first status always counts as a change, because an empty optional differs even from a
    // SyncInfo of zeros.
    const SyncInfo next = SyncInfo::fromChainSync(sync);
    const std::optional<QString> nextError = errorOf(sync);
    if (info == next && error == nextError) return false;
    info = next;
    error = nextError;
    return true;
}

} // namespace

SyncProvider::SyncProvider(SyncConnection connection, QObject *parent)
    : ChangeNotifier(parent), connection_(std::move(connection)), log_(Logger::fromLocator()) {
    // In test mode there is no watch and the client may be null; fetch() then reports the missing
    // client as an error text.
    if (Environment::isInTest()) {
        orchestrator_ = locator().maybeGet<OrchestratorRPC>();
        return;
    }
    orchestrator_ = locator().get<OrchestratorRPC>();
    // The callbacks that only need the client hold their own shared pointer to it, so they keep it
    // alive without going through this provider.
    const auto rpc = orchestrator_;
    Watch::Options o;
    o.fetch = [rpc] { return withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->getSyncStatus(); }); };
    o.isHeartbeat = [](const WatchSyncStatusResponse &frame) { return frame.heartbeat(); };
    o.log = log_;
    o.onFrame = [this](const WatchSyncStatusResponse &frame) { applyWatchFrame(frame); };
    o.onPoll = [this](const GetSyncStatusResponse &response) { applyStatus(response); };
    o.onPollError = [this](std::exception_ptr error) {
        notifyIf(applyOrchestratorError(extractConnectException(error)));
    };
    o.onTransportDeath = [rpc] { rpc->recreateConnection(); };
    o.pollIntervalMs = kPollIntervalMs;
    o.stream = [rpc] { return rpc->watchSyncStatus(); };
    o.name = QStringLiteral("SyncProvider");
    watch_ = new Watch(std::move(o));
    watch_->setParent(this);
    watch_->start();
}

SyncProvider::~SyncProvider() = default;

QCoro::Task<void> SyncProvider::fetch() {
    if (fetching_) co_return;
    fetching_ = true;
    QPointer<SyncProvider> self(this);
    std::exception_ptr failure;
    try {
        co_await fetchOnce();
    } catch (...) {
        // Kept and rethrown below so that fetching_ is cleared on failure too; left set, it would
        // make every later fetch() return at once.
        failure = std::current_exception();
    }
    if (self) self->fetching_ = false;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> SyncProvider::fetchOnce() {
    if (watch_ && watch_->streaming()) co_return;
    QPointer<SyncProvider> self(this);
    // This copy keeps the client alive across the wait even if the provider is destroyed.
    const auto rpc = orchestrator_;
    std::optional<GetSyncStatusResponse> answer;
    QString errorText;
    try {
        // Thrown inside the try so that a missing client takes the same path as a failed call.
        if (!rpc) throw StateError("the orchestrator client is not registered");
        answer = co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->getSyncStatus(); });
    } catch (...) {
        errorText = extractConnectException(std::current_exception());
    }
    if (!self) co_return;
    if (answer) applyStatus(*answer);
    else notifyIf(applyOrchestratorError(errorText));
}

void SyncProvider::applyWatchFrame(const WatchSyncStatusResponse &frame) {
    // An unset status reads as zeros, so applying a heartbeat without one would wipe the stored
    // progress.
    if (frame.heartbeat()) return;
    applyStatus(frame.status());
}

void SyncProvider::applyStatus(const GetSyncStatusResponse &response) {
    notifyIf(applyOrchestrator(response));
    // Only now: a new block's slots read the state of the whole status.
    maybeFireNewBlock(int(SyncInfo::fromChainSync(response.mainchain()).blocks));
}

void SyncProvider::notifyIf(bool changed) {
    if (changed) notifyListeners();
}

bool SyncProvider::applyOrchestrator(const GetSyncStatusResponse &response) {
    bool changed = store(response.mainchain(), mainchainSyncInfo_, mainchainError_);
    // |= rather than ||, which would skip the remaining store() calls as soon as one chain had
    // changed.
    changed |= store(response.enforcer(), enforcerSyncInfo_, enforcerError_);
    changed |= store(response.chain_source(), chainSourceSyncInfo_, chainSourceError_);

    // Built afresh from each response, so a sidechain it no longer lists disappears. If a type is
    // listed twice, the last entry wins. Both maps get the same keys, with an empty error for a
    // sidechain that reports none.
    std::map<SidechainType, SyncInfo> infos;
    std::map<SidechainType, std::optional<QString>> errors;
    for (const SidechainStatus &s : response.sidechains()) {
        infos[s.type()] = SyncInfo::fromChainSync(s.sync());
        errors[s.type()] = errorOf(s.sync());
    }
    if (infos != sidechains_ || errors != sidechainErrors_) {
        sidechains_ = std::move(infos);
        sidechainErrors_ = std::move(errors);
        changed = true;
    }
    const QString wallet = QString::fromStdString(response.wallet_sync_status());
    if (wallet != walletSyncStatus_) {
        walletSyncStatus_ = wallet;
        changed = true;
    }
    return changed;
}

// Returns false when every text is already in place, so a poll failing each second with the same
// message notifies once. The next good status overwrites these errors through store() and the
// rebuilt sidechain map. Only sidechains already reported have an entry to mark.
bool SyncProvider::applyOrchestratorError(const QString &text) {
    bool changed = false;
    if (mainchainError_ != text) {
        mainchainError_ = text;
        changed = true;
    }
    if (enforcerError_ != text) {
        enforcerError_ = text;
        changed = true;
    }
    // The last known progress stays beside the error.
    for (auto &[type, error] : sidechainErrors_) {
        if (error == text) continue;
        error = text;
        changed = true;
    }
    return changed;
}

// On every status: the height only signals when it rises above the last one.
void SyncProvider::maybeFireNewBlock(int height) {
    // With 100 as the last height, 99 and 100 are silent and 103 is signalled once, without 101
    // and 102.
    if (height <= lastBlockHeight_) return;
    // Set before the signal, so a slot that leads back here with the same height does not signal
    // it again.
    lastBlockHeight_ = height;
    // A slot connected around onNewBlock that throws must not reach the stream.
    try {
        emit newBlock(height);
    } catch (...) {
        logNewBlockFailure(std::current_exception());
    }
}

void SyncProvider::logNewBlockFailure(std::exception_ptr error) const {
    log_->w(QStringLiteral("SyncProvider: new-block listener threw: ") + errorText(error));
}

QMetaObject::Connection SyncProvider::onNewBlock(QObject *receiver, std::function<void(int)> slot) {
    // Passing the receiver as context makes Qt drop the connection when it is destroyed. The catch
    // sits around each slot, because an exception leaving one would end the emit before the later
    // slots ran.
    return connect(this, &SyncProvider::newBlock, receiver, [this, slot = std::move(slot)](int height) {
        try {
            slot(height);
        } catch (...) {
            logNewBlockFailure(std::current_exception());
        }
    });
}

std::optional<SyncInfo> SyncProvider::sidechainSyncInfo(const Binary &binary) const {
    if (!dynamic_cast<const Sidechain *>(&binary)) return std::nullopt;
    // The descriptor's type leads to a KnownChain row, whose sidechainKind is the key the status
    // uses. A chain without a kind, or one the last status did not list, gives nothing.
    const KnownChain *row = findKnownChain(binary.type());
    if (!row || row->sidechainKind == SIDECHAIN_TYPE_UNSPECIFIED) return std::nullopt;
    const auto info = sidechains_.find(row->sidechainKind);
    if (info == sidechains_.end()) return std::nullopt;
    return info->second;
}

bool SyncProvider::inHeaderSync() const {
    // 9 headers still count as header sync and 10 do not; without local backends the answer is
    // false whatever the counts.
    return NodeModeProvider::runsLocalBackends() && (!mainchainSyncInfo_ || mainchainSyncInfo_->headers < 10);
}

SyncConnection SyncProvider::mainchain() {
    // The result is dropped; the lookup stands for the requirement that the client is registered.
    locator().get<BitcoindConnection>();
    return SyncConnection{BitcoinCore().name()};
}

SyncConnection SyncProvider::enforcer() {
    locator().get<EnforcerRPC>();
    return SyncConnection{Enforcer().name()};
}

// Finishes as soon as reset() returns. The new request runs detached, so awaiting this does not
// mean the new network's state has arrived.
QCoro::Task<void> SyncProvider::onNetworkChanged() {
    reset();
    co_return;
}

void SyncProvider::reset() {
    mainchainSyncInfo_.reset();
    mainchainError_.reset();
    enforcerSyncInfo_.reset();
    enforcerError_.reset();
    chainSourceSyncInfo_.reset();
    chainSourceError_.reset();
    sidechains_.clear();
    sidechainErrors_.clear();
    // Heights on the new network may be lower: with 800 kept from the old one, a chain at height
    // 200 would stay silent until 801.
    lastBlockHeight_ = 0;
    // Listeners see the emptied state before any new answer is applied.
    notifyListeners();
    if (watch_) detach(watch_->refresh());
    else if (orchestrator_) detach(fetch(), "SyncProvider.fetch");
}

void SyncProvider::dispose() {
    if (watch_) detach(watch_->dispose());
    ChangeNotifier::dispose();
}
