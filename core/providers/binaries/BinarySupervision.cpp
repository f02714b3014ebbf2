// BinaryProvider's supervision of the daemons it runs: a restart after an
// unexpected exit, a daemon of this user already answering on the port taken
// over, and a port held by another program waited out.

#include "core/providers/binaries/BinaryProvider.h"

#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/PortHolder.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

void BinaryProvider::watchDaemonExit(BinaryPtr binary) {
    const QString name = binary->name();
    if (!processes_->isRunning(*binary) || exitWatched_.contains(name)) return;
    exitWatched_.insert(name);
    // Keeps this descriptor object, so a restart uses the boot arguments
    // that were added to it.
    connect(processes_.get(), &ChangeNotifier::changed, this, [this, binary, name] {
        if (shuttingDown_ || disposed_ || stoppedByUser_.contains(name)) return;
        if (processes_->isRunning(*binary) || restartPending_.contains(name)) return;
        // A start still in its window tells of its exit and schedules the next itself.
        if (starting_.contains(name)) return;
        // An exit after the start's window is told as one inside it is, in
        // the daemon's own words (a start still in its window tells its own).
        // A daemon killed by a signal said nothing: it merely does not answer.
        const auto exit = processes_->exitTuple(name);
        if (exit && exit->exitCode > 0)
            noteStartFailure(binary, std::make_exception_ptr(StateError(exit->text().toStdString())), true);
        log_->w(QStringLiteral("%1 exited unexpectedly, restarting in %2s").arg(name).arg(retryDelayMs(name) / 1000));
        scheduleDaemonRestart(binary);
    });
}

QCoro::Task<PortAnswer> BinaryProvider::askPort(BinaryPtr binary) {
    const auto probe = processes_->portProbe(binary->type());
    if (!probe) co_return PortAnswer::Silent;
    try {
        co_return co_await (*probe)();
    } catch (...) {
        co_return PortAnswer::Silent;
    }
}

bool BinaryProvider::onPortAnswer(const BinaryPtr &binary, PortAnswer answer) {
    const QString name = binary->name();
    portLooked_ = true;
    updateAdmission();
    if (isPortConflict(answer)) {
        notePortConflict(binary, answer);
        scheduleDaemonRestart(binary, answer);
        return true;
    }
    clearPortConflict(name);
    if (answer != PortAnswer::Ours) return false;
    takeAnsweringDaemon(binary);
    return true;
}

void BinaryProvider::takeAnsweringDaemon(const BinaryPtr &binary) {
    const QString name = binary->name();
    if (processes_->isRunning(*binary) || stoppedByUser_.contains(name)) return;
    log_->i(QStringLiteral("%1: another %1 of this user answers on port %2; using it").arg(name).arg(instancePort()));
    processes_->adoptOnPort(binary);
    clearStartFailure(name);
    notifyListeners();
    watchDaemonExit(binary);
}

QString PortConflict::text() const {
    if (otherUser) return QStringLiteral("Port %1 is taken by another user's program").arg(port);
    if (holder.isEmpty()) return QStringLiteral("Port %1 is taken by another program").arg(port);
    return QStringLiteral("Port %1 is taken by another program: %2").arg(port).arg(holder);
}

std::optional<PortConflict> BinaryProvider::portConflict(const Binary &binary) const {
    auto it = portConflicts_.find(binary.name());
    if (it == portConflicts_.end()) return std::nullopt;
    return it->second;
}

void BinaryProvider::notePortConflict(const BinaryPtr &binary, PortAnswer answer) {
    const QString name = binary->name();
    if (portConflicts_.count(name)) return;
    PortConflict conflict;
    conflict.port = instancePort();
    conflict.otherUser = answer == PortAnswer::Foreign;
    const auto holder = PortHolder::find(quint16(conflict.port));
    if (holder && !holder->otherUser) conflict.holder = holder->describe();
    portConflicts_[name] = conflict;
    // Said once, in the shared log, until the port is free again.
    const QString who = holder ? holder->describe()
                               : (conflict.otherUser ? QStringLiteral("a process of another user")
                                                     : QStringLiteral("a program that is not %1").arg(name));
    Logger::fromLocator()->w(QStringLiteral("%1: port %2 is taken by %3; nothing is started until it is free")
                                 .arg(name)
                                 .arg(conflict.port)
                                 .arg(who));
    notifyListeners();
}

void BinaryProvider::clearPortConflict(const QString &name) {
    auto it = portConflicts_.find(name);
    if (it == portConflicts_.end()) return;
    Logger::fromLocator()->i(QStringLiteral("%1: port %2 is free again").arg(name).arg(it->second.port));
    portConflicts_.erase(it);
    notifyListeners();
}

QCoro::Task<PortAnswer> BinaryProvider::lookAtPort(BinaryPtr binary) {
    if (processes_->isRunning(*binary)) {
        // One taken over from an earlier run: its exit is noticed and our own
        // started 2 s later, as for a daemon we started, with this descriptor
        // object (the one the boot gives its arguments).
        watchDaemonExit(binary);
        co_return PortAnswer::Ours;
    }
    QPointer<BinaryProvider> self(this);
    const PortAnswer answer = co_await askPort(binary);
    if (!self || disposed_) co_return answer;
    onPortAnswer(binary, answer);
    co_return answer;
}

void BinaryProvider::guardDaemonPort(const QString &appDir) {
    const auto port = quint16(instancePort());
    DaemonAdmission::guard(port);
    // Only where to look first: whoever holds the socket is still the answer,
    // and the whole machine is searched when the pid file's process does not.
    qint64 likely = 0;
    QFile pidFile(appDir + QStringLiteral("/pids/craveld.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) likely = parsePidText(QString::fromUtf8(pidFile.readLine(64))).value_or(0);
    DaemonAdmission::admit(port, listenerRunning(instancePort(), QStringLiteral("craveld"), likely).value_or(0));
}

void BinaryProvider::updateAdmission() {
    for (const BinaryPtr &binary : binaries_) {
        if (binary->type() != orchestrator::v1::BINARY_TYPE_CRAVELD) continue;
        // Before its first look the start-up's own verdict stands.
        if (!portLooked_ && !processes_->isRunning(*binary)) return;
        // The process that is our daemon; each connection then goes on only
        // while that process holds the port's listener, whatever else runs.
        const auto record = processes_->process(binary->name());
        const qint64 pid = record && !portConflicts_.count(binary->name()) ? record->pid : 0;
        DaemonAdmission::admit(quint16(instancePort()), pid);
        return;
    }
}

std::optional<QString> BinaryProvider::startFailure(const Binary &binary) const {
    auto it = startFailures_.find(binary.name());
    if (it == startFailures_.end()) return std::nullopt;
    return it->second.text;
}

std::optional<qint64> BinaryProvider::nextRetryAt(const Binary &binary) const {
    auto it = nextRetryAt_.find(binary.name());
    if (it == nextRetryAt_.end()) return std::nullopt;
    return it->second;
}

std::optional<QString> BinaryProvider::trouble(const Binary &binary) const {
    if (const auto conflict = portConflict(binary)) return conflict->text();
    const auto failure = startFailure(binary);
    if (!failure) return std::nullopt;
    if (const auto at = nextRetryAt(binary))
        return QStringLiteral("%1 (trying again at %2)")
            .arg(*failure, QDateTime::fromMSecsSinceEpoch(*at).toString(QStringLiteral("HH:mm:ss")));
    return failure;
}

void BinaryProvider::noteDaemonAnswers(const Binary &binary) { clearStartFailure(binary.name()); }

int BinaryProvider::retryDelayMs(const QString &name) const {
    auto it = startFailures_.find(name);
    if (it == startFailures_.end() || it->second.count <= kSteadyRetries) return kRestartDelayMs;
    const int step = std::min<int>(it->second.count - kSteadyRetries - 1, int(std::size(kBackoffMs)) - 1);
    return kBackoffMs[step];
}

bool BinaryProvider::hasGone(const Binary &binary) const {
    return exitWatched_.contains(binary.name()) && !processes_->isRunning(binary);
}

void BinaryProvider::noteStartFailure(const BinaryPtr &binary, const std::exception_ptr &failure, bool exited) {
    // The window names the file a person has to put in place, not only the
    // lookup's "Binary not found".
    QStringList paths;
    try {
        paths = executableCandidates(*binary, appDir_);
    } catch (const std::exception &) {}
    bool installed = false;
    for (const QString &path : paths) installed = installed || isRunnableFile(path);
    QString text;
    if (!installed && !paths.isEmpty()) {
        text = QFileInfo(paths.first()).exists()
                   ? QStringLiteral("%1 cannot be run: %2 is not executable").arg(binary->binary(), paths.first())
                   : QStringLiteral("%1 is not installed: %2 is missing").arg(binary->binary(), paths.first());
    } else {
        text = QStringLiteral("%1 does not start: %2").arg(binary->binary(), LogError(failure).text.trimmed());
    }
    auto it = startFailures_.find(binary->name());
    if (it != startFailures_.end() && it->second.text == text) {
        ++it->second.count;
        it->second.exited = it->second.exited || exited;
        return;
    }
    log_->w(QStringLiteral("%1: %2").arg(binary->name(), text));
    startFailures_[binary->name()] = Failure{text, exited, 1};
    notifyListeners();
}

void BinaryProvider::clearStartFailure(const QString &name) {
    nextRetryAt_.erase(name);
    if (startFailures_.erase(name)) notifyListeners();
}

QCoro::Task<void> BinaryProvider::restartOwnDaemon(BinaryPtr binary) {
    const QString name = binary->name();
    std::shared_ptr<Logger> log = log_;
    try {
        co_await startDaemonBinary(binary);
    } catch (const PortTakenError &) {
        // Noted once already; asked again later.
    } catch (...) {
        log->w(QStringLiteral("restart of %1 failed: %2").arg(name, LogError(std::current_exception()).text));
    }
}

void BinaryProvider::scheduleDaemonRestart(BinaryPtr binary, PortAnswer port) {
    const QString name = binary->name();
    if (restartPending_.contains(name)) return;
    restartPending_.insert(name);
    // While another program holds the port nothing is started: the port is
    // only asked again, less often. A daemon that keeps failing for the same
    // reason is started less often too, and the window says when.
    const int delayMs = isPortConflict(port) ? kPortWaitMs : retryDelayMs(name);
    if (!isPortConflict(port) && delayMs > kRestartDelayMs) {
        nextRetryAt_[name] = Clock::instance().nowMs() + delayMs;
        notifyListeners();
    }
    Timer::singleShot(delayMs, this, [this, binary, name] {
        restartPending_.remove(name);
        if (nextRetryAt_.erase(name)) notifyListeners();
        if (disposed_ || shuttingDown_ || stoppedByUser_.contains(name) || processes_->isRunning(*binary)) return;
        detach(restartOwnDaemon(binary), QStringLiteral("BinaryProvider.restartOwnDaemon"));
    });
}
