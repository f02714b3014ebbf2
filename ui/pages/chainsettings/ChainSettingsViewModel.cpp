/*
 * Gathers and keeps the state behind one daemon's settings dialog and runs the two long actions
 * started from it, an update and a reset to a block. open() starts independent loads, and each
 * writes its result into the fields and then notifies the listeners. The coroutines copy the
 * shared services they need into locals and hold the view model through a QPointer, so after a
 * wait they touch it only if it still exists and is not disposed. A running reset is represented
 * by reset_ alone: it is set in runReset(), fed by onResetFrame() and cleared by onResetEnd() or
 * dispose().
 */
#include "ui/pages/chainsettings/ChainSettingsViewModel.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/config/KnownChains.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/StreamSubscription.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QHash>
#include <QPointer>

using namespace orchestrator::v1;

ChainSettingsViewModel::ChainSettingsViewModel(std::shared_ptr<RPCConnection> connection, bool isRemote,
                                               QObject *parent)
    : BaseViewModel(parent), connection_(std::move(connection)), isRemote_(isRemote),
      binaries_(locator().get<BinaryProvider>()), rpc_(locator().get<OrchestratorRPC>()),
      network_(locator().get<BitcoinNetworkInfo>()), log_(Logger::fromLocator()), silence_(new Timer(this)) {
    silence_->setSingleShot(true);
    silence_->setInterval(kResetSilenceMs);
    // The stream is cancelled before onResetEnd() drops the subscription. With the limit of 120000
    // ms the user reads "within 120 s".
    connect(silence_, &Timer::timeout, this, [this] {
        if (reset_) reset_->cancel();
        onResetEnd(QStringLiteral("no answer from the daemon within %1 s").arg(kResetSilenceMs / 1000));
    });
    // Every change of the known executables may change what the dialog shows.
    connect(binaries_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
}

ChainSettingsViewModel::~ChainSettingsViewModel() {
    // After dispose() reset_ is already empty, so this matters only when the object is destroyed
    // without it.
    if (reset_) reset_->cancel();
}

// Stops every source of later calls first: the timer, the stream and the provider's change signal.
// Loads still waiting are not cancelled; they see isDisposed() when they resume and drop their
// answer.
void ChainSettingsViewModel::dispose() {
    silence_->stop();
    if (reset_) {
        reset_->cancel();
        reset_.reset();
    }
    disconnect(binaries_.get(), nullptr, this, nullptr);
    BaseViewModel::dispose();
}

void ChainSettingsViewModel::open() {
    detach(loadArgs(), QStringLiteral("ChainSettingsViewModel.loadArgs"));
    // A remote daemon's version is not asked for. The flag starts out true, so it must be cleared
    // here or shownVersion() would stay at "Loading...".
    if (isRemote_) loadingVersion_ = false;
    else detach(loadVersion(), QStringLiteral("ChainSettingsViewModel.loadVersion"));
    detach(loadHeights(), QStringLiteral("ChainSettingsViewModel.loadHeights"));
}

BinaryPtr ChainSettingsViewModel::binary() const {
    for (const BinaryPtr &b : binaries_->binaries())
        if (b->type() == connection_->binaryType()) return b;
    return connection_->binary();
}

bool ChainSettingsViewModel::isBitcoinCore() const { return connection_->binaryType() == BINARY_TYPE_BITCOIND; }

bool ChainSettingsViewModel::showUpdateButton() const {
    // An exception while looking up the binary hides the button instead of reaching the painting
    // code.
    try {
        return binary()->updateAvailable() && !isUpdating_;
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> ChainSettingsViewModel::handleUpdate(std::function<void()> close,
                                                       std::function<void(const QString &)> failed) {
    // A second call while an update runs does nothing, not even close the dialog.
    if (isUpdating_) co_return;
    // close() may lead to the end of this object, so all that the update needs is copied to locals
    // beforehand, and members are touched again only after the check of self.
    QPointer<ChainSettingsViewModel> self(this);
    const std::shared_ptr<BinaryProvider> binaries = binaries_;
    const BinaryPtr target = binary();
    isUpdating_ = true;
    notifyListeners();
    if (close) close();
    try {
        co_await binaries->update(target);
    } catch (...) {
        // The update may have stopped the daemon first: its state alone would not say why.
        if (failed) failed(errorText(std::current_exception()));
    }
    if (!self || self->isDisposed()) co_return;
    self->isUpdating_ = false;
    self->notifyListeners();
}

QCoro::Task<void> ChainSettingsViewModel::loadArgs() {
    QPointer<ChainSettingsViewModel> self(this);
    const std::shared_ptr<RPCConnection> connection = connection_;
    QStringList shown;
    try {
        const QStringList all = co_await connection->binaryArgs();
        QStringList kept;
        // Such an argument is dropped whole, name and value: "-rpcpassword=x" leaves no entry at
        // all. The match is case-sensitive, so "-rpcPassword=x" goes on to redactArguments().
        for (const QString &arg : all)
            if (!arg.contains(QLatin1String("pass"))) kept.append(arg);
        // Seeds, tokens and other secrets, whatever their case, are hidden too.
        shown = redactArguments(kept);
    } catch (...) {
        // On failure args_ keeps what it held and no listener is notified.
        co_return;
    }
    if (!self || self->isDisposed()) co_return;
    self->args_ = shown;
    self->notifyListeners();
}

std::optional<QString> ChainSettingsViewModel::versionName(const Binary &binary) {
    // The orchestrator answers the versions of the executables it manages, by daemon name.
    const KnownChain *row = findKnownChain(binary.type());
    if (!row || !row->orchestratorManaged || !row->daemonName) return std::nullopt;
    return QString::fromLatin1(row->daemonName);
}

QCoro::Task<void> ChainSettingsViewModel::loadVersion() {
    QPointer<ChainSettingsViewModel> self(this);
    const std::shared_ptr<OrchestratorRPC> rpc = rpc_;
    BinaryPtr b;
    try {
        // A failed lookup leaves b null, which then yields no name and no version, so
        // shownVersion() makes its own attempt at the descriptor.
        b = binary();
    } catch (...) {}
    loadingVersion_ = true;
    std::optional<QString> version;
    std::optional<QString> path;
    const std::optional<QString> name = b ? versionName(*b) : std::nullopt;
    // Without a name the orchestrator cannot be asked, so the descriptor's version is taken
    // without a call.
    if (!name) {
        version = b ? std::optional<QString>(b->version()) : std::nullopt;
    } else {
        try {
            const bool forceBackend = b->chainLayer() == 2;
            // Capturing by reference holds across the wait because name, rpc and forceBackend live
            // in the coroutine's frame.
            const auto call = [&] { return rpc->getBinaryVersion(*name, forceBackend); };
            const GetBinaryVersionResponse answer =
                co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetBinaryVersion"), call);
            version =
                answer.is_test_build() ? QStringLiteral("Test Sidechain") : QString::fromStdString(answer.version());
            if (!answer.binary_path().empty()) path = QString::fromStdString(answer.binary_path());
        } catch (...) {
            // The error text takes the version's place, so the dialog shows it in the same field
            // and loading still ends.
            version = QStringLiteral("Error: ") + extractConnectException(std::current_exception());
        }
    }
    if (!self || self->isDisposed()) co_return;
    self->versionText_ = version;
    self->binaryPath_ = path;
    self->loadingVersion_ = false;
    self->notifyListeners();
}

QCoro::Task<void> ChainSettingsViewModel::loadHeights() {
    if (!isBitcoinCore()) co_return;
    QPointer<ChainSettingsViewModel> self(this);
    // Without a connection the heights are marked unavailable at once, sparing a call that could
    // last up to 30 s.
    if (!connection_->connected()) {
        heightUnavailable_ = true;
        notifyListeners();
        co_return;
    }
    const std::shared_ptr<OrchestratorRPC> rpc = rpc_;
    const std::shared_ptr<Logger> log = log_;
    std::optional<GetSyncStatusResponse> answer;
    QString error;
    try {
        const auto call = [&] { return rpc->getSyncStatus(); };
        answer = co_await withTimeLimit(kCallLimitMs, QStringLiteral("GetSyncStatus"), call);
    } catch (...) {
        error = extractConnectException(std::current_exception());
    }
    if (!self || self->isDisposed()) co_return;
    if (!answer) {
        log->d(QStringLiteral("chain settings: could not read the height: ") + error);
        self->heightUnavailable_ = true;
        self->notifyListeners();
        co_return;
    }
    self->heightUnavailable_ = false;
    // The two halves of the answer are judged separately, so an error in one does not discard the
    // other. A failing mainchain leaves the last coreHeight_ beside the flag, while a failing
    // enforcer clears its height.
    if (!answer->mainchain().error().empty()) self->heightUnavailable_ = true;
    else self->coreHeight_ = qint64(answer->mainchain().blocks());
    if (!answer->enforcer().error().empty()) {
        self->enforcerHeight_.reset();
        self->enforcerHeightError_ = true;
    } else {
        self->enforcerHeight_ = qint64(answer->enforcer().blocks());
        self->enforcerHeightError_ = false;
    }
    self->notifyListeners();
}

QString ChainSettingsViewModel::shownVersion() const {
    if (loadingVersion_) return QStringLiteral("Loading...");
    if (versionText_) return *versionText_;
    try {
        return binary()->version();
    } catch (...) {
        return QString();
    }
}

void ChainSettingsViewModel::targetEdited(const QString &text) {
    // Only the empty-target note is cleared by typing; an error from a reset stays until the next
    // reset starts or checkTarget() replaces it.
    if (resetError_ == kEmptyTarget && !text.isEmpty()) {
        resetError_.reset();
        notifyListeners();
    }
}

bool ChainSettingsViewModel::checkTarget(const QString &target) {
    // A target of spaces alone counts as empty, in line with the trimming in runReset().
    if (!target.trimmed().isEmpty()) return true;
    resetError_ = kEmptyTarget;
    notifyListeners();
    return false;
}

void ChainSettingsViewModel::runReset(const QString &target) {
    // One reset at a time: a second request is ignored until onResetEnd() has cleared reset_.
    if (reset_ || isDisposed()) return;
    resetError_.reset();
    resetProgress_.reset();
    QPointer<ChainSettingsViewModel> self(this);
    // The limit also covers the wait for the first frame.
    silence_->start();
    reset_ = rpc_->resetToBlock(target.trimmed())
                 .listen(
                     [self](const ResetToBlockResponse &frame) {
                         if (self) self->onResetFrame(frame);
                     },
                     [self](std::exception_ptr error) {
                         if (self) self->onResetEnd(extractConnectException(error));
                     },
                     [self] {
                         if (self) self->onResetEnd(std::nullopt);
                     });
    notifyListeners();
}

void ChainSettingsViewModel::onResetFrame(const ResetToBlockResponse &frame) {
    if (isDisposed() || !reset_) return;
    // Each frame restarts the full 120 s, so the limit bounds the gap between frames and not the
    // whole reset: frames 100 s apart can go on for any length of time.
    silence_->start();
    resetProgress_ = frame;
    // A zero height is taken as not reported, so the last known one stays on show.
    if (frame.core_height() != 0) coreHeight_ = qint64(frame.core_height());
    // The enforcer's height is taken only from a final frame that says it was checked. Such a
    // frame does not end the reset; the end of the stream does.
    if (frame.done() && frame.enforcer_checked()) {
        enforcerHeight_ = qint64(frame.enforcer_height());
        enforcerHeightError_ = false;
    }
    notifyListeners();
}

void ChainSettingsViewModel::onResetEnd(std::optional<QString> error) {
    // The first end wins: once reset_ is empty, a later error, end or timeout is ignored.
    if (isDisposed() || !reset_) return;
    silence_->stop();
    // Cleared before listeners are notified, so they find resetRunning() false and may start
    // another reset.
    reset_.reset();
    if (error) {
        // The last frame stays until the next reset starts.
        resetError_ = *error;
        notifyListeners();
        return;
    }
    // Counted only on a normal end, so a listener comparing the count with the one it last saw can
    // tell success from failure.
    ++resetsFinished_;
    notifyListeners();
    // The frames may have lacked a height, so both are read again from the daemon.
    detach(loadHeights(), QStringLiteral("ChainSettingsViewModel.loadHeights"));
}

QString ChainSettingsViewModel::chainLayerText() const {
    // A failed lookup leaves 0 and so reads "Utility"; any value other than 0 and 1 reads "Layer
    // 2".
    int layer = 0;
    try {
        layer = binary()->chainLayer();
    } catch (...) {}
    if (layer == 0) return QStringLiteral("Utility");
    if (layer == 1) return QStringLiteral("Layer 1");
    return QStringLiteral("Layer 2");
}

qint64 ChainSettingsViewModel::port() const {
    try {
        // A port of 0 means none is set, and like a failed lookup it falls through to the
        // network's default.
        if (const qint64 p = binary()->port(); p != 0) return p;
    } catch (...) {}
    return CoreConnectionSettings::empty(network_->network())->port();
}

BitcoinNetwork ChainSettingsViewModel::network() const { return network_->network(); }

QString ChainSettingsViewModel::networkName() const { return bitcoinNetworkName(network_->network()); }
