/*
 * Routes each start, stop and restart by who runs the executable: our own daemon goes through the
 * process manager, the others become calls to the orchestrator's client, which also carries out
 * downloads. Descriptors are replaced whole in one list, and a change is announced after the new
 * object is in place. Many operations are coroutines that may outlive the provider, so they keep a
 * QPointer to it, copy what they need into locals and test the pointer after an await before
 * touching members. Starting our own daemon asks who holds its port first, and asks again if the
 * start fails.
 */
#include "core/providers/binaries/BinaryProvider.h"

#include "core/config/KnownChains.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/RPCConnection.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/paths/BinaryDownload.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/DevelopmentLog.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QCoreApplication>
#include <QPointer>
#include <csignal>

using namespace orchestrator::v1;

namespace {
// An executable without a row in the table is not ours. orchestratorName answers nothing for it
// either, so start, stop and restart end at their "unknown binary" log line without throwing.
bool isOwnDaemon(BinaryType type) {
    const KnownChain *row = findKnownChain(type);
    return row && row->runBy == ChainRunner::Us;
}

// The orchestrator's name for the executables it runs for us.
std::optional<QString> orchestratorName(BinaryType type) {
    const KnownChain *row = findKnownChain(type);
    if (!row || row->runBy != ChainRunner::Orchestrator) return std::nullopt;
    return knownChainText(row->daemonName);
}

// The orchestrator also downloads the Dorvane daemon, though we run it.
std::optional<QString> updateName(BinaryType type) {
    const KnownChain *row = findKnownChain(type);
    // Goes by orchestratorManaged and not by runBy, so this can name an executable for which
    // orchestratorName answers nothing. update depends on that difference.
    if (!row || !row->orchestratorManaged) return std::nullopt;
    return knownChainText(row->daemonName);
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString errorText(const std::exception_ptr &error) { return LogError(error).text; }

// Asks the daemon to stop with SIGINT and waits up to 10 s for it to go.
QCoro::Task<void> interruptAndWait(std::weak_ptr<ProcessManager> weak, QString name, std::shared_ptr<Logger> log) {
    // Kept outside the block because the wait below needs the recorded identity after the
    // manager's reference has been released.
    std::optional<VeskProcess> record;
    {
        // The strong reference lives just for this block, so waiting for a process does not keep
        // the manager alive. A manager that is gone, or a process it no longer lists, leaves
        // nothing to signal.
        auto processes = weak.lock();
        if (!processes) co_return;
        record = processes->process(name);
        if (!record) co_return;
        QString error;
        switch (processes->signalProcess(name, SIGINT, &error)) {
        case ProcessTable::SignalResult::Sent: break;
        case ProcessTable::SignalResult::NotOurs:
            log->i(
                QStringLiteral("SIGINT to %1 pid=%2 not sent: the pid no longer names it").arg(name).arg(record->pid));
            co_return;
        case ProcessTable::SignalResult::Failed:
            log->i(QStringLiteral("SIGINT to %1 pid=%2 failed: %3").arg(name).arg(record->pid).arg(error));
            co_return;
        }
    }
    const qint64 signalledAt = Clock::instance().elapsedMs();
    // Looks every 100 ms for up to 10,000 ms, about a hundred times. Running out of time returns
    // just as an exit does, so the caller has to check for itself whether the process is gone.
    while (Clock::instance().elapsedMs() - signalledAt < BinaryProvider::kNiceShutdownWaitMs) {
        {
            auto processes = weak.lock();
            // Compares the full recorded identity, so another process that has been given the same
            // pid does not prolong the wait.
            if (!processes || !processes->isAlive(record->identity)) co_return;
        }
        co_await delay(BinaryProvider::kNiceShutdownPollMs);
    }
}

// The answer points into list and is valid only as long as that response lives; null means the
// name is not listed.
const BinaryStatusMsg *findRow(const ListBinariesResponse &list, const QString &name) {
    const std::string wanted = name.toStdString();
    for (const auto &row : list.binaries())
        if (row.name() == wanted) return &row;
    return nullptr;
}

// When the daemon last finished a download of name, by its own clock; nothing
// when it cannot tell.
QCoro::Task<std::optional<qint64>> downloadedStamp(std::shared_ptr<OrchestratorRPC> rpc, QString name,
                                                   bool forceBackend) {
    // A failed call, an unlisted name and an executable not yet downloaded all give nothing, so a
    // caller cannot tell these three apart.
    try {
        const ListBinariesResponse list = co_await rpc->listBinaries(forceBackend);
        if (const BinaryStatusMsg *row = findRow(list, name)) {
            if (row->downloaded()) co_return row->downloaded_timestamp_unix();
        }
    } catch (const std::exception &) {
        // Unknown: the caller decides without it.
    }
    co_return std::nullopt;
}

// Polls until the orchestrator's download of name is over. A free function:
// the provider may be gone by any of its awaits.
QCoro::Task<void> waitForDownload(std::shared_ptr<Logger> log, std::shared_ptr<OrchestratorRPC> rpc, BinaryType type,
                                  QString name, bool forceBackend) {
    // A download that finishes between two polls is recognised by the new
    // stamp the daemon gives the executable.
    const std::optional<qint64> stampBefore = co_await downloadedStamp(rpc, name, forceBackend);
    const qint64 began = Clock::instance().elapsedMs();
    // Set once the download has been listed. From then on, its absence from the list means it is
    // over; before that, absence may mean it has not begun yet or ended between two polls.
    bool seen = false;
    while (Clock::instance().elapsedMs() - began < BinaryProvider::kUpdateDeadlineMs) {
        co_await delay(BinaryProvider::kUpdatePollMs);
        bool listed = false;
        try {
            const GetDownloadStatusResponse status = co_await rpc->getDownloadStatus();
            for (const auto &d : status.downloads())
                if (d.binary() == type) listed = true;
        } catch (...) {
            log->w(QStringLiteral("BinaryProvider: getDownloadStatus failed during update poll: ") +
                   errorText(std::current_exception()));
            // A failed poll says nothing about the download, so it neither ends the wait nor
            // counts as absence. The 900 s deadline still runs, which bounds a daemon that keeps
            // failing to answer.
            continue;
        }
        if (listed) {
            seen = true;
            continue;
        }
        // Leaving the download list does not say how it ended, so the executable's own row
        // decides: downloaded is success, anything else throws with the row's error where it has
        // one.
        if (seen) {
            const ListBinariesResponse list = co_await rpc->listBinaries(forceBackend);
            const BinaryStatusMsg *row = findRow(list, name);
            if (row && row->downloaded()) co_return;
            QString why =
                row ? QString::fromStdString(row->error()) : QStringLiteral("the orchestrator no longer lists it");
            throw StateError(
                ("download of " + name + " failed" + (why.isEmpty() ? QString() : ": " + why)).toStdString());
        }
        // Reached while the download has not been seen in any poll. After 30,000 ms the stamps
        // decide: 1000 before and 1060 now means it finished unseen, while 1000 both times means
        // nothing was downloaded. Both clock readings come from the daemon, so a difference
        // between its clock and ours does not matter.
        if (Clock::instance().elapsedMs() - began >= BinaryProvider::kUpdateShowUpMs) {
            const std::optional<qint64> stampNow = co_await downloadedStamp(rpc, name, forceBackend);
            if (stampNow && stampBefore && *stampNow > *stampBefore) co_return;
            throw StateError(("download of " + name + " never started").toStdString());
        }
    }
    throw StateError(("download of " + name + " did not finish within " +
                      QString::number(BinaryProvider::kUpdateDeadlineMs / 1000) + "s")
                         .toStdString());
}

} // namespace

// The parameters are taken by value because the coroutine's frame must own them across its awaits.
// The local metadata is refreshed before the provider exists, so its first list already holds the
// refreshed descriptors.
QCoro::Task<std::shared_ptr<BinaryProvider>> BinaryProvider::create(QString appDir, QList<BinaryPtr> binaries,
                                                                    std::shared_ptr<Logger> log) {
    QList<BinaryPtr> refreshed;
    refreshed.reserve(binaries.size());
    for (const BinaryPtr &binary : binaries) refreshed.append(co_await updateLocalMetadata(binary, appDir));

    auto pids = std::make_shared<PidFileManager>(appDir + QStringLiteral("/pids"));
    auto processes = std::make_shared<ProcessManager>(appDir, pids);
    auto provider = std::make_shared<BinaryProvider>(appDir, refreshed, processes, log);

    for (const BinaryPtr &binary : refreshed) {
        const auto record = pids->readPidFile(*binary);
        if (!record) continue;
        // Adopt only the process we started (its program and start time); a
        // pid that went to another process is left alone for good.
        QStringList executables;
        // A failing path rule leaves the list empty and is logged; identify still runs and decides
        // on what it is given, and the remaining executables are still looked at.
        try {
            executables = executableCandidates(*binary, appDir);
        } catch (const std::exception &e) {
            provider->log_->w(QStringLiteral("no executable paths for %1: %2").arg(binary->name(), LogError(e).text));
        }
        if (const auto identity = pids->identify(*record, *binary, executables)) {
            provider->log_->i(
                QStringLiteral("Adopting %1 (PID %2) from previous session").arg(binary->name()).arg(record->pid));
            processes->adopt(binary, *identity);
        }
    }
    // Not awaited, so the caller gets the provider without waiting for this wider refresh. It can
    // finish after the provider is gone, which refreshMetadata checks for.
    detach(provider->refreshMetadata(), QStringLiteral("BinaryProvider.refreshMetadata"));
    co_return provider;
}

BinaryProvider::BinaryProvider(QString appDir, QList<BinaryPtr> binaries, std::shared_ptr<ProcessManager> processes,
                               std::shared_ptr<Logger> log)
    : log_(log ? std::move(log) : makeDevelopmentLogger()), appDir_(std::move(appDir)), binaries_(std::move(binaries)),
      processes_(std::move(processes)) {
    // A change in the process manager becomes a change of this provider, which in turn runs
    // updateAdmission through the next connection. Code here that alters who runs or holds the
    // port must therefore notify, or admission stays as it was.
    connect(processes_.get(), &ChangeNotifier::changed, this, &ChangeNotifier::notifyListeners);
    // Every change of who runs the daemon or holds its port passes here.
    connect(this, &ChangeNotifier::changed, this, &BinaryProvider::updateAdmission);
    // No change has been signalled yet, so admission is set once by hand.
    updateAdmission();
    // Under test there is no timer and metadataTimer_ stays null, which is why dispose checks it.
    if (!Environment::isInTest()) {
        metadataTimer_ = new Timer(this);
        metadataTimer_->setInterval(kMetadataRefreshMs);
        connect(metadataTimer_, &Timer::timeout, this,
                [this] { detach(refreshMetadata(), QStringLiteral("BinaryProvider.refreshMetadata")); });
        metadataTimer_->start();
    }
}

BinaryProvider::~BinaryProvider() {
    // dispose may have been called already by the owner; the flag keeps the teardown from running
    // twice.
    if (!disposed_) dispose();
}

// Looked up anew on each call and null both for a kind without a client here and for a client that
// is not registered. Callers must handle null, and the status queries below read it as "no".
std::shared_ptr<RPCConnection> BinaryProvider::rpcFor(const Binary &binary) {
    switch (binary.type()) {
    case BINARY_TYPE_RIDOVUVI: return locator().maybeGet<RidovuviRPC>();
    case BINARY_TYPE_ENFORCER: return locator().maybeGet<EnforcerRPC>();
    case BINARY_TYPE_BITCOIND: return locator().maybeGet<BitcoindConnection>();
    default: return nullptr;
    }
}

bool BinaryProvider::isConnected(const Binary &binary) const {
    // For our own daemon, connected means that its process runs, as the process manager sees it;
    // no RPC client is asked.
    if (isOwnDaemon(binary.type())) return processes_->isRunning(binary);
    const auto rpc = rpcFor(binary);
    return rpc && rpc->connected();
}

bool BinaryProvider::isInitializing(const Binary &binary) const {
    const auto rpc = rpcFor(binary);
    return rpc && rpc->initializingBinary();
}

bool BinaryProvider::isStopping(const Binary &binary) const {
    const auto rpc = rpcFor(binary);
    return rpc && rpc->stoppingBinary();
}

bool BinaryProvider::isWindowOpen(const Binary &binary) const {
    const auto rpc = rpcFor(binary);
    return rpc && rpc->windowOpen();
}

std::optional<QString> BinaryProvider::connectionError(const Binary &binary) const {
    const auto rpc = rpcFor(binary);
    if (!rpc) return std::nullopt;
    return rpc->connectionError();
}

// A null answer or the same object leaves the list alone and notifies nobody, so a transform can
// decline by returning its argument. The function returns right after notifying, because a
// listener may change binaries_ and leave the loop's reference invalid.
void BinaryProvider::updateBinary(BinaryType type, const Transform &transform) {
    for (BinaryPtr &binary : binaries_) {
        if (binary->type() != type) continue;
        BinaryPtr next = transform(binary);
        if (!next || next == binary) return;
        binary = std::move(next);
        notifyListeners();
        return;
    }
}

void BinaryProvider::addStartupLogForBinary(BinaryType type, const QString &text) {
    for (const BinaryPtr &binary : binaries_) {
        if (binary->type() == type) {
            binary->addStartupLog(text);
            break;
        }
    }
    notifyListeners();
}

QCoro::Task<void> BinaryProvider::refreshMetadata() {
    QPointer<BinaryProvider> self(this);
    // A copy, because binaries_ may be changed while the loop below is suspended. The results are
    // applied after the last await, in one go and by type.
    const QList<BinaryPtr> current = binaries_;
    const QString appDir = appDir_;
    QList<BinaryPtr> results;
    for (const BinaryPtr &binary : current) results.append(co_await updateMetadata(binary, appDir));
    // The pointer has to be tested first: disposed_ is a member and must not be read once the
    // provider is gone.
    if (!self || disposed_) co_return;
    for (const BinaryPtr &result : results)
        updateBinary(result->type(), [result](const BinaryPtr &) { return result; });
}

template <class Answer>
QCoro::Task<void> BinaryProvider::orchestrated(QCoro::Task<Answer> call) {
    QPointer<BinaryProvider> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // Rethrown outside the handler, after looking whether the provider survived the call.
    // explained reads members, so without the provider the failure goes on unchanged.
    if (failure) std::rethrow_exception(self ? self->explained(failure) : failure);
}

QCoro::Task<void> BinaryProvider::start(BinaryPtr binary) {
    if (isOwnDaemon(binary->type())) {
        co_await startDaemonBinary(binary);
        co_return;
    }
    if (const auto name = orchestratorName(binary->type())) {
        // Layer 2 executables set forceBackend; for layer 1 it is false. stop, restart and update
        // derive it in the same way.
        const bool forceBackend = binary->chainLayer() == 2;
        log_->i(QStringLiteral("BinaryProvider: starting %1 via orchestrator (forceBackend=%2)")
                    .arg(*name, boolText(forceBackend)));
        const auto rpc = locator().get<OrchestratorRPC>();
        co_await orchestrated(rpc->startWithL1(*name, forceBackend));
        co_return;
    }
    log_->i(QStringLiteral("BinaryProvider: unknown binary ") + binary->name());
}

QCoro::Task<void> BinaryProvider::stop(BinaryPtr binary) {
    if (isOwnDaemon(binary->type())) {
        // Recorded before the await, so a start that is suspended meanwhile finds the name here
        // when it resumes and gives up.
        stoppedByUser_.insert(binary->name());
        clearStartFailure(binary->name());
        co_await stopDaemonBinary(binary);
        co_return;
    }
    if (const auto name = orchestratorName(binary->type())) {
        log_->i(QStringLiteral("BinaryProvider: stopping %1 via orchestrator").arg(*name));
        const auto rpc = locator().get<OrchestratorRPC>();
        co_await orchestrated(rpc->stopBinary(*name, binary->chainLayer() == 2));
        co_return;
    }
    log_->i(QStringLiteral("BinaryProvider: unknown binary ") + binary->name());
}

QCoro::Task<void> BinaryProvider::restart(BinaryPtr binary) {
    if (isOwnDaemon(binary->type())) {
        QPointer<BinaryProvider> self(this);
        // Unlike stop, this does not enter the name in stoppedByUser_, since the daemon is meant
        // to come back.
        co_await stopDaemonBinary(binary);
        if (!self) co_return;
        co_await startDaemonBinary(binary);
        co_return;
    }
    if (const auto name = orchestratorName(binary->type())) {
        log_->i(QStringLiteral("BinaryProvider: restarting %1 via orchestrator").arg(*name));
        const auto rpc = locator().get<OrchestratorRPC>();
        co_await orchestrated(rpc->restartDaemon(*name, binary->chainLayer() == 2));
        co_return;
    }
    log_->i(QStringLiteral("BinaryProvider: unknown binary ") + binary->name());
}

QCoro::Task<void> BinaryProvider::restartL1() {
    log_->i(QStringLiteral("BinaryProvider: restarting L1 stack via orchestrator"));
    const auto rpc = locator().get<OrchestratorRPC>();
    co_await orchestrated(rpc->restartL1());
}

std::exception_ptr BinaryProvider::explained(std::exception_ptr failure) const {
    // Only a refusal by the admission check is reworded. Other failures come from the call itself
    // and keep their own text, as does a refusal for which trouble has no reason.
    if (disposed_ || !DaemonAdmission::isRefusal(failure)) return failure;
    for (const BinaryPtr &binary : binaries_) {
        if (binary->type() != BINARY_TYPE_CRAVELD) continue;
        if (const auto why = trouble(*binary))
            return std::make_exception_ptr(TransportError(*why, TransportError::kindOf(failure)));
    }
    return failure;
}

QCoro::Task<void> BinaryProvider::update(BinaryPtr binary) {
    QPointer<BinaryProvider> self(this);
    const auto name = updateName(binary->type());
    if (!name) {
        log_->i(
            QStringLiteral("BinaryProvider: skipping update for %1 (not orchestrator-managed)").arg(binary->name()));
        co_return;
    }
    const bool forceBackend = binary->chainLayer() == 2;
    const bool wasUp = isSidechainUp(*binary);
    std::shared_ptr<Logger> log = log_;
    log->i(QStringLiteral("BinaryProvider: starting update for ") + *name);
    auto rpc = locator().get<OrchestratorRPC>();
    if (wasUp) {
        try {
            co_await rpc->stopBinary(*name, forceBackend);
        } catch (...) {
            // A failed stop does not cancel the update; the download is requested all the same.
            log->i(QStringLiteral("BinaryProvider: stop before update failed for %1: %2")
                       .arg(*name, errorText(std::current_exception())));
        }
    }
    co_await rpc->downloadBinary(*name, forceBackend);
    co_await waitForDownload(log, rpc, binary->type(), *name, forceBackend);
    if (!self) co_return;

    const BinaryPtr refreshed = co_await updateMetadata(binary, appDir_);
    if (!self) co_return;
    updateBinary(binary->type(), [refreshed](const BinaryPtr &) { return refreshed; });
    if (wasUp) co_await restartAfterUpdate(binary, *name);
}

QCoro::Task<void> BinaryProvider::restartAfterUpdate(BinaryPtr binary, QString name) {
    QPointer<BinaryProvider> self(this);
    log_->i(QStringLiteral("BinaryProvider: restarting %1 after update").arg(name));
    // Three attempts with 5 s between them, so two waits at most; the third failure goes to the
    // caller. A provider that goes away ends the loop with the latest failure.
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await restart(binary);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        if (attempt >= kRestartAttempts || !self) std::rethrow_exception(failure);
        co_await delay(kRestartRetryMs);
        if (!self) std::rethrow_exception(failure);
    }
}

QCoro::Task<bool> BinaryProvider::onShutdown(std::optional<ShutdownOptions> options) {
    shuttingDown_ = true;
    // After the await below no member is used, so the provider may go away during the call; the
    // logger is held here for the later messages.
    std::shared_ptr<Logger> log = log_;
    log->i(QStringLiteral("BinaryProvider: telling craveld we are leaving"));
    std::optional<QString> error;
    if (auto rpc = locator().maybeGet<OrchestratorRPC>()) {
        // A daemon that takes the connection but never answers must not keep
        // the window from closing.
        try {
            co_await withUnaryTimeLimit(kShutdownCallLimitMs, [&] { return rpc->shutdown(); });
        } catch (...) {
            error = errorText(std::current_exception());
        }
    } else {
        error = QStringLiteral("no orchestrator client");
    }
    if (error) log->e(QStringLiteral("error calling orchestrator.shutdown: ") + *error);
    // Runs whether or not the orchestrator could be told, so a failed or timed-out call cannot
    // hold up what the caller does next. An exception from it is logged and goes no further.
    if (options && options->onComplete) {
        try {
            options->onComplete();
        } catch (...) {
            log->e(QStringLiteral("shutdown completion failed: ") + errorText(std::current_exception()));
        }
    }
    co_return true;
}

QCoro::Task<void> BinaryProvider::startDaemonBinary(BinaryPtr binary) {
    QPointer<BinaryProvider> self(this);
    const QString name = binary->name();
    // A new start overrides an earlier stop. If the name turns up again after an await below, stop
    // was called in the meantime and this start gives way.
    stoppedByUser_.remove(name);
    if (processes_->isRunning(*binary)) {
        log_->i(QStringLiteral("BinaryProvider: %1 already running").arg(name));
        watchDaemonExit(binary);
        co_return;
    }
    // A daemon of ours may answer already; a start beside anything else on
    // the port could only fail there.
    const PortAnswer before = co_await askPort(binary);
    if (!self || disposed_ || stoppedByUser_.contains(name)) co_return;
    // True means nothing may be started: either our daemon answers and has been taken as the
    // running one, which counts as success, or another program holds the port, which is thrown so
    // that the caller learns of it.
    if (onPortAnswer(binary, before)) {
        if (isPortConflict(before)) throw PortTakenError(portConflicts_.at(name).text().toStdString());
        co_return;
    }

    const auto rpc = rpcFor(*binary);
    addStartupLogForBinary(binary->type(), QStringLiteral("Starting %1...").arg(name));
    QStringList args = binary->extraBootArgs();
    if (rpc) args = co_await rpc->binaryArgs();
    // Tested again because fetching the arguments was another await, during which the user may
    // have stopped the daemon.
    if (!self || disposed_ || stoppedByUser_.contains(name)) co_return;

    std::shared_ptr<Logger> log = log_;
    log->i(QStringLiteral("BinaryProvider: starting daemon %1 with args: %2")
               .arg(name, redactArguments(args).join(QLatin1Char(' '))));
    std::exception_ptr failure;
    // Marks the start's window, in which an exit is reported by the failure path below. The name
    // is removed on success and failure alike, before either is handled.
    starting_.insert(name);
    try {
        co_await startProcess(binary, args);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) starting_.remove(name);
    if (failure) {
        if (!self || disposed_) std::rethrow_exception(failure);
        log->i(QStringLiteral("%1 did not stay up: %2").arg(name, errorText(failure)));
        noteStartFailure(binary, failure);
        // Most often the port was taken meanwhile: by a daemon of ours, which
        // we use, or by another program, which we wait out.
        const PortAnswer after = co_await askPort(binary);
        if (!self || disposed_) std::rethrow_exception(failure);
        if (onPortAnswer(binary, after)) {
            if (isPortConflict(after)) throw PortTakenError(portConflicts_.at(name).text().toStdString());
        } else {
            // Nobody answers on the port, so it does not explain the failure, and another attempt
            // is scheduled. The original failure is still thrown to the caller.
            scheduleDaemonRestart(binary);
        }
        std::rethrow_exception(failure);
    }
    if (rpc) rpc->onStartedWith(args);
    if (!self) co_return;
    processes_->pids().writeOwnerFile(*binary, QCoreApplication::applicationPid());
    // It runs: a reason it could not be started is over; how it last exited
    // stands until it answers or exits for another reason.
    if (auto it = startFailures_.find(name); it != startFailures_.end() && !it->second.exited) clearStartFailure(name);
    notifyListeners();
    watchDaemonExit(binary);
}

QCoro::Task<qint64> BinaryProvider::startProcess(BinaryPtr binary, QStringList args) {
    QMap<QString, QString> environment;
    for (const auto &[key, value] : instanceEnvironment()) environment.insert(key, value);
    std::weak_ptr<ProcessManager> weak = processes_;
    const QString name = binary->name();
    std::shared_ptr<Logger> log = log_;
    // The lambda is no coroutine itself; it passes its captures by value to a free function, whose
    // frame then owns them even if the lambda is destroyed. The weak pointer keeps this callback
    // from holding the manager alive.
    auto nice = [weak, name, log] { return interruptAndWait(weak, name, log); };
    co_return co_await processes_->start(binary, args, nice, environment);
}

QCoro::Task<void> BinaryProvider::stopDaemonBinary(BinaryPtr binary) {
    QPointer<BinaryProvider> self(this);
    // A reference of its own keeps the manager alive until kill has finished, even if the provider
    // is destroyed meanwhile.
    auto processes = processes_;
    co_await processes->kill(binary);
    if (!self) co_return;
    notifyListeners();
}

void BinaryProvider::dispose() {
    // Set before anything is torn down, so that coroutines resuming later, and calls made during
    // the teardown, already see it.
    disposed_ = true;
    if (metadataTimer_) metadataTimer_->stop();
    processes_->dispose();
    ChangeNotifier::dispose();
}
