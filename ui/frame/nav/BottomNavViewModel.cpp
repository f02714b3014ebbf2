/*
 * Works out the bottom bar's line, colour and loader flags on demand from shared connections and
 * providers, caching no results of its own. A changed signal from a source runs onChange, which
 * recomputes the values and hands them to the change tracker. The needs... methods decide which
 * daemons and syncs count, and the line, the colour and the loaders are gated by them. The line
 * takes the first match: a download or connection problem, then an unfinished sync, then the
 * connected text. BitcoindConnection, EnforcerRPC and SyncProvider are used without null checks,
 * so they have to be registered before construction.
 */
#include "ui/frame/nav/BottomNavViewModel.h"

#include "core/config/Binary.h"
#include "core/config/KnownBinaries.h"
#include "core/formats/BitcoinFormatting.h"
#include "core/interfaces/BackendStateSource.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/CraveldState.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/downloads/DownloadProvider.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/utils/ServiceLocator.h"

#include <QVariantList>
#include <cmath>

using namespace orchestrator::v1;

namespace {

// A missing info counts as unsynced, so the bar turns orange and the line speaks of syncing.
// loaderFor says no for the same input, because without an info there is no progress to draw.
bool unsynced(const std::optional<SyncInfo> &info) { return !info || !info->isSynced(); }
bool loaderFor(const std::optional<SyncInfo> &info) { return info && !info->isSynced(); }

// What the change tracking compares of a sync info.
QVariant trackedSyncInfo(const std::optional<SyncInfo> &info) {
    // The invalid variant differs from any list, so the arrival or loss of an info counts as a
    // change even if its numbers are all 0.
    if (!info) return QVariant();
    // A field left out of this list can change without listeners hearing of it. With it, a step
    // from 100 to 101 blocks is enough to notify.
    return QVariantList{info->blocks,
                        info->headers,
                        info->lastBlockAt ? QVariant(*info->lastBlockAt) : QVariant(),
                        info->verifiedBlocks,
                        info->verifiedGoal,
                        int(info->mainchainSyncPhase),
                        info->mainchainTipHeight};
}

QVariant trackedText(const std::optional<QString> &text) { return text ? QVariant(*text) : QVariant(); }

// Null means there is no orchestrator to watch; the checks on craveld_ then pass over it instead
// of waiting for it.
std::shared_ptr<CraveldState> craveldIfBackend() {
    if (!locator().isRegistered<BackendStateSource>() || !locator().isRegistered<BinaryProvider>()) return nullptr;
    return std::make_shared<CraveldState>();
}

} // namespace

BottomNavViewModel::BottomNavViewModel(ConnectionMonitor connection, OpenLogsAction openLogs, QObject *parent)
    : ChangeTrackingMixin(parent), connection_(std::move(connection)), openLogs_(std::move(openLogs)),
      craveld_(craveldIfBackend()), bitcoind_(locator().get<BitcoindConnection>()),
      enforcer_(locator().get<EnforcerRPC>()), sync_(locator().get<SyncProvider>()) {
    initChangeTracker();
    // Null sources are skipped, since connection_.rpc and craveld_ may be absent. The handles are
    // kept so that exactly these connections can be cut later.
    auto listen = [this](ChangeNotifier *source) {
        if (source) listeners_ << connect(source, &ChangeNotifier::changed, this, &BottomNavViewModel::onChange);
    };
    listen(bitcoind_.get());
    listen(enforcer_.get());
    listen(connection_.rpc.get());
    listen(sync_.get());
    // Registration is checked once, here: this provider has to exist before the model does for its
    // changes to reach the bar. The same holds for NodeModeProvider below.
    if (locator().isRegistered<DownloadProvider>()) listen(locator().get<DownloadProvider>().get());
    listen(craveld_.get());
    if (locator().isRegistered<NodeModeProvider>()) listen(locator().get<NodeModeProvider>().get());
    // Gives the tracker its starting values, so that the first real signal is compared with
    // something.
    onChange();
    notifyIfChanged();
}

// Also covers a model destroyed without dispose(); after dispose() the list is empty and the loop
// has nothing to cut.
BottomNavViewModel::~BottomNavViewModel() {
    for (const auto &listener : std::as_const(listeners_)) disconnect(listener);
    if (craveld_) craveld_->dispose();
}

// The signals are cut first, so that no late change runs onChange on a tracker that is already
// disposed.
void BottomNavViewModel::dispose() {
    for (const auto &listener : std::as_const(listeners_)) disconnect(listener);
    listeners_.clear();
    if (craveld_) craveld_->dispose();
    ChangeTrackingMixin::dispose();
}

// All values are tracked before the one notifyIfChanged, so a signal that moves several of them is
// judged as one batch. A new value shown by the bar needs a line here, or its change alone goes
// unheard.
void BottomNavViewModel::onChange() {
    track(QStringLiteral("allConnected"), allConnected());
    track(QStringLiteral("connectionColor"), connectionColor().rgba());
    track(QStringLiteral("connectionStatus"), connectionStatus());
    track(QStringLiteral("mainchainSyncInfo"), trackedSyncInfo(mainchainSyncInfo()));
    track(QStringLiteral("enforcerSyncInfo"), trackedSyncInfo(enforcerSyncInfo()));
    track(QStringLiteral("additionalSyncInfo"), trackedSyncInfo(additionalSyncInfo()));
    // The model has no getters for the two chain source values; users reach them through
    // syncProvider(), yet hear of them from here.
    track(QStringLiteral("chainSourceSyncInfo"), trackedSyncInfo(sync_->chainSourceSyncInfo()));
    track(QStringLiteral("chainSourceError"), trackedText(sync_->chainSourceError()));
    // The glow and the loaders follow these; without them they could go stale.
    track(QStringLiteral("initializingAny"), initializingAny());
    // A switch of node mode can flip a loader through the needs... methods while the sync infos
    // stay the same.
    track(QStringLiteral("mainchainLoaderShows"), mainchainLoaderShows());
    track(QStringLiteral("enforcerLoaderShows"), enforcerLoaderShows());
    track(QStringLiteral("additionalLoaderShows"), additionalLoaderShows());
    notifyIfChanged();
}

// Turns a throwing lookup into null, for which callers have a fallback: ownChainLayer assumes 2
// and additionalSyncInfo uses the default descriptor.
std::shared_ptr<Binary> BottomNavViewModel::ownBinary() const {
    try {
        return connection_.rpc ? connection_.rpc->binary() : nullptr;
    } catch (const std::exception &) {
        // The binary list is not there yet.
        return nullptr;
    }
}

int BottomNavViewModel::ownChainLayer() const {
    const auto binary = ownBinary();
    // The product's node is a sidechain even before the binary list arrives.
    return binary ? binary->chainLayer() : 2;
}

// Without a WalletReaderProvider the node mode is not asked at all, and the local backends count
// as needed.
bool BottomNavViewModel::needsBackends() const {
    return locator().isRegistered<WalletReaderProvider>() ? NodeModeProvider::runsLocalBackends() : true;
}

// A layer 2 node needs the enforcer even when the backends are not local. A layer 1 node without
// local backends needs it only if the node mode says so.
bool BottomNavViewModel::needsEnforcer() const {
    if (needsBackends() || ownChainLayer() == 2) return true;
    return locator().isRegistered<NodeModeProvider>() && locator().get<NodeModeProvider>()->usesEnforcer();
}

// Unlike needsEnforcer this ignores usesEnforcer(). A layer 1 node without local backends that
// uses the enforcer thus gets the line "Syncing enforcer blocks" but no enforcer loader.
bool BottomNavViewModel::needsAdditionalSync() const { return needsBackends() || ownChainLayer() == 2; }

std::optional<SyncInfo> BottomNavViewModel::mainchainSyncInfo() const { return sync_->mainchainSyncInfo(); }
std::optional<SyncInfo> BottomNavViewModel::enforcerSyncInfo() const { return sync_->enforcerSyncInfo(); }

// Until the binary list arrives, the default descriptor for the node's type stands in. Without a
// connection the result is empty, which unsynced() counts as not synced.
std::optional<SyncInfo> BottomNavViewModel::additionalSyncInfo() const {
    const auto binary = ownBinary();
    if (binary) return sync_->sidechainSyncInfo(*binary);
    if (connection_.rpc) return sync_->sidechainSyncInfo(*defaultBinaryFor(connection_.rpc->binaryType()));
    return std::nullopt;
}

bool BottomNavViewModel::mainchainLoaderShows() const { return needsBackends() && loaderFor(mainchainSyncInfo()); }
bool BottomNavViewModel::enforcerLoaderShows() const { return needsAdditionalSync() && loaderFor(enforcerSyncInfo()); }
bool BottomNavViewModel::additionalLoaderShows() const {
    return needsAdditionalSync() && loaderFor(additionalSyncInfo());
}

bool BottomNavViewModel::downloadingAny() const {
    return locator().isRegistered<DownloadProvider>() && locator().get<DownloadProvider>()->hasActiveDownloads();
}

// A daemon that is not needed does not count even if it is starting; the own node counts whenever
// it has a connection.
bool BottomNavViewModel::initializingAny() const {
    return (needsBackends() && bitcoind_->initializingBinary()) ||
           (needsEnforcer() && enforcer_->initializingBinary()) ||
           (connection_.rpc && connection_.rpc->initializingBinary());
}

// A missing own connection means not connected, whereas a missing orchestrator is no objection.
bool BottomNavViewModel::allConnected() const {
    if (needsBackends() && !bitcoind_->connected()) return false;
    if (needsEnforcer() && !enforcer_->connected()) return false;
    if (!connection_.rpc || !connection_.rpc->connected()) return false;
    return !craveld_ || craveld_->connected();
}

// Red wins over orange. A remote enforcer's error does not turn the bar red: with no other error,
// a disconnected remote enforcer fails allConnected and gives orange, while problemStatus still
// shows its error text.
QColor BottomNavViewModel::connectionColor() const {
    const bool red = (needsBackends() && bitcoind_->connectionError()) ||
                     (needsEnforcer() && !enforcerIsRemote() && enforcer_->connectionError()) ||
                     (connection_.rpc && connection_.rpc->connectionError()) ||
                     (craveld_ && craveld_->connectionError());
    if (red) return QColor::fromRgba(kRed);
    const bool orange = !allConnected() || downloadingAny() || (needsBackends() && unsynced(mainchainSyncInfo())) ||
                        (needsEnforcer() && unsynced(enforcerSyncInfo())) ||
                        (needsAdditionalSync() && unsynced(additionalSyncInfo()));
    return QColor::fromRgba(orange ? kOrange : kGreen);
}

// The text is tidied once here, so the methods below can return error texts and log lines as they
// come.
QString BottomNavViewModel::connectionStatus() const { return prettifyLogMessage(connectionStatusRaw()); }

// A problem hides any sync text. The last text is left for states that no earlier step names, such
// as an orchestrator that is disconnected but reports no error.
QString BottomNavViewModel::connectionStatusRaw() const {
    if (const auto problem = problemStatus()) return *problem;
    if (const auto sync = syncStatus()) return sync->text;
    if (allConnected()) return kAllConnected;
    return QStringLiteral("Wiring things together...");
}

// True only if the line really shows a sync and that sync has a loader too. With no mainchain info
// the line reads "Syncing mainchain blocks" but no loader shows, so this is false.
bool BottomNavViewModel::statusRepeatsLoaders() const {
    if (problemStatus()) return false;
    const auto sync = syncStatus();
    return sync && sync->loaderShows;
}

std::optional<QString> BottomNavViewModel::downloadStatus() const {
    if (!locator().isRegistered<DownloadProvider>()) return std::nullopt;
    const QList<DownloadProgress> downloads = locator().get<DownloadProvider>()->downloads();
    if (downloads.isEmpty()) return std::nullopt;
    // The first download that carries a message wins, whichever binary it is for; the fixed texts
    // below serve only when none has one.
    for (const DownloadProgress &download : downloads)
        if (!download.message.isEmpty()) return download.message + QStringLiteral("...");
    auto downloading = [&](BinaryType type) {
        return std::any_of(downloads.cbegin(), downloads.cend(),
                           [type](const DownloadProgress &d) { return d.binary == type; });
    };
    if (downloading(BINARY_TYPE_BITCOIND)) return QStringLiteral("Downloading mainchain...");
    if (downloading(BINARY_TYPE_ENFORCER)) return QStringLiteral("Downloading enforcer...");
    if (connection_.rpc && downloading(connection_.rpc->binaryType()))
        return QStringLiteral("Downloading ") + connection_.name + QStringLiteral("...");
    // Reached only if none of the three known daemons is downloading: two other binaries give
    // "Downloading 2 binaries...", a single one is named below.
    if (downloads.size() > 1) return QStringLiteral("Downloading %1 binaries...").arg(downloads.size());
    return QStringLiteral("Downloading ") + defaultBinaryFor(downloads.first().binary)->name() + QStringLiteral("...");
}

// The first hit wins, in the order downloads, orchestrator, Bitcoin Core, enforcer, own node. The
// orchestrator adds a line only for an error, not for merely being disconnected.
std::optional<QString> BottomNavViewModel::problemStatus() const {
    if (auto download = downloadStatus()) return download;
    if (craveld_) {
        if (auto error = craveld_->connectionError()) return error;
    }
    if (needsBackends()) {
        if (auto line = statusLineFor(QStringLiteral("Bitcoin Core"), *bitcoind_)) return line;
    }
    if (needsEnforcer()) {
        if (auto line = statusLineFor(QStringLiteral("Enforcer"), *enforcer_)) return line;
    }
    if (!connection_.rpc) return std::nullopt;
    return statusLineFor(connection_.name, *connection_.rpc);
}

// The order matters: a connection error shows even while connected, but a startup error is dropped
// once the connection stands. A daemon that is neither connected nor starting gives, for example,
// "Waiting for Enforcer".
std::optional<QString> BottomNavViewModel::statusLineFor(const QString &name, const RPCConnection &connection) {
    if (connection.connectionError()) return connection.connectionError();
    if (connection.connected()) return std::nullopt;
    if (connection.startupError()) return connection.startupError();
    if (!connection.initializingBinary()) return QStringLiteral("Waiting for ") + name;
    // The newest startup log line tells more than the plain text, but binary() can throw before
    // the descriptor exists.
    try {
        const auto binary = connection.binary();
        if (!binary->startupLogs().isEmpty()) return binary->startupLogs().last().message;
    } catch (const std::exception &) {
        // No descriptor yet: the plain line below.
    }
    return QStringLiteral("Initializing ") + name + QStringLiteral("…");
}

// Reports the first unfinished sync only, together with whether its loader shows, which
// statusRepeatsLoaders needs.
std::optional<BottomNavViewModel::SyncStatus> BottomNavViewModel::syncStatus() const {
    if (needsBackends() && unsynced(mainchainSyncInfo()))
        return SyncStatus{QStringLiteral("Syncing mainchain blocks"), mainchainLoaderShows()};
    if (needsEnforcer() && unsynced(enforcerSyncInfo()))
        return SyncStatus{QStringLiteral("Syncing enforcer blocks"), enforcerLoaderShows()};
    const auto additional = additionalSyncInfo();
    if (needsAdditionalSync() && unsynced(additional)) {
        // The phase can only be read from a present info. For a node named "Node", the headers
        // phase gives "Fetching mainchain headers for Node"; no info or an unspecified phase gives
        // "Syncing Node blocks".
        if (additional && additional->mainchainSyncPhase != MAINCHAIN_SYNC_PHASE_UNSPECIFIED) {
            QString label;
            switch (additional->mainchainSyncPhase) {
            case MAINCHAIN_SYNC_PHASE_HEADERS: label = QStringLiteral("Fetching mainchain headers"); break;
            case MAINCHAIN_SYNC_PHASE_WRITING: label = QStringLiteral("Writing mainchain headers"); break;
            case MAINCHAIN_SYNC_PHASE_STATE: label = QStringLiteral("Syncing mainchain state"); break;
            default: label = QStringLiteral("Syncing mainchain"); break;
            }
            return SyncStatus{label + QStringLiteral(" for ") + connection_.name, additionalLoaderShows()};
        }
        return SyncStatus{QStringLiteral("Syncing ") + connection_.name + QStringLiteral(" blocks"),
                          additionalLoaderShows()};
    }
    return std::nullopt;
}

// Layer 1 nodes never wait. A layer 2 node waits only when local backends are needed and Bitcoin
// Core is disconnected, initializing, failed at startup or still syncing headers.
bool BottomNavViewModel::ownNodeWaitsForBitcoinCore() const {
    if (ownChainLayer() != 2) return false;
    const bool ready = !needsBackends() || (bitcoind_->connected() && !bitcoind_->initializingBinary() &&
                                            !bitcoind_->startupError() && !sync_->inHeaderSync());
    return !ready;
}

std::optional<QString> BottomNavViewModel::enforcerWaitingMessage() const {
    if (bitcoind_->initializingBinary()) return QStringLiteral("Waiting for mainchain to finish initializing");
    if (sync_->inHeaderSync()) return QStringLiteral("Waiting for L1 to sync headers...");
    return std::nullopt;
}

std::optional<QString> chainSourceBlocks(const std::optional<SyncInfo> &info) {
    if (!info) return std::nullopt;
    // The block count can have a fraction, which is cut off before the test: 0.9 becomes 0 and
    // gives nothing, 12345.7 counts as 12345.
    const qint64 blocks = qint64(std::trunc(info->blocks));
    if (blocks <= 0) return std::nullopt;
    return formatWithThousandSpacers(blocks) + QStringLiteral(" blocks");
}
