/*
 * Starts daemons, adopts ones that already run, follows them until they end and stops them on
 * request. processes_ holds one record per binary name; a start or adoption can replace it during
 * an await, so timers and coroutines look it up again before they act on it. start launches a
 * child, waits for the first of its exit, its up-check and a timer, then settles the identity and
 * writes the pid file. onExit handles the end of a child, dropAdopted and pollAdoptedPort that of
 * an adopted daemon. kill works through shutdownSingle and killPid, whereas dispose gives up the
 * handles and leaves the daemons running.
 */
#include "core/providers/binaries/ProcessManager.h"

#include "core/paths/BinaryDownload.h"
#include "core/providers/binaries/ChildProcess.h"
#include "core/providers/binaries/OutputTail.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/PortHolder.h"
#include "core/providers/binaries/ProcessOutputRules.h"
#include "core/providers/binaries/TcpUpCheck.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/DevelopmentLog.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

using orchestrator::v1::BINARY_TYPE_CRAVELD;
using orchestrator::v1::BINARY_TYPE_DORVANED;

// The start window: the first of the window's end, the child's exit (once its
// exit handler has recorded it) and the up-check's success decides.
struct ProcessManager::StartRace {
    // start waits on this; decide completes it once at most.
    Completion done;
    bool decided = false;
    bool exited = false;
    // The up-check answered (the daemon listens on its port).
    bool up = false;
    // Filled in by onExit before it calls decide, so start finds it ready when it wakes with
    // exited set.
    ExitTuple exit;
    std::exception_ptr error;

    // The first call wins and later ones change nothing. The outcome is stored before done
    // completes, because completing may resume the waiter at once. With childExited false and no
    // failure, as when the timer fires, the start counts as having held.
    void decide(bool childExited, std::exception_ptr failure = nullptr) {
        if (decided) return;
        decided = true;
        exited = childExited;
        error = failure;
        done.complete();
    }
};

namespace {

QCoro::Task<void> noNiceShutdown() { co_return; }
} // namespace

// Craveld gets a built-in up-check and port probe, which setUpCheck and setPortProbe can replace
// or remove. Both lambdas ask for instancePort when they run instead of keeping a number from
// construction.
ProcessManager::ProcessManager(QString appDir, std::shared_ptr<PidFileManager> pids, QObject *parent)
    : ChangeNotifier(parent), appDir_(std::move(appDir)), pids_(std::move(pids)), log_(Logger::fromLocator()),
      console_(makeDevelopmentLogger(Logger::Level::Info)) {
    // The output files stay bounded also for a daemon that is neither followed nor adopted.
    new OutputBound(appDir_ + QStringLiteral("/logs"), this);
    upChecks_[BINARY_TYPE_CRAVELD] = [] { return tcpUpCheck(instancePort()); };
    portProbes_[BINARY_TYPE_CRAVELD] = [] {
        // The listener's process decides, not how soon it answers: a craveld
        // of this user is our daemon however slow; any other program of this
        // user on the port (a web server) is not, and is sent nothing.
        return daemonOnPort(instancePort(), []() -> QCoro::Task<bool> {
            co_return listenerRuns(instancePort(), QStringLiteral("craveld"));
        });
    };
}

std::optional<ProcessManager::PortProbe> ProcessManager::portProbe(BinaryType type) const {
    auto it = portProbes_.find(type);
    if (it == portProbes_.end()) return std::nullopt;
    return it->second;
}

// An empty probe removes the entry, after which adoptOnPort does nothing for that type.
void ProcessManager::setPortProbe(BinaryType type, PortProbe probe) {
    if (probe) portProbes_[type] = std::move(probe);
    else portProbes_.erase(type);
}

ProcessManager::~ProcessManager() {
    if (!disposed_) dispose();
}

// An empty check removes the entry; a start of that type is then judged by the child's exit and
// the end of the window alone.
void ProcessManager::setUpCheck(BinaryType type, UpCheck check) {
    if (check) upChecks_[type] = std::move(check);
    else upChecks_.erase(type);
}

// Coroutines can get here after dispose, when listeners must no longer be called.
void ProcessManager::notifyIfLive() {
    if (!disposed_) notifyListeners();
}

std::optional<VeskProcess> ProcessManager::process(const QString &name) const {
    auto it = processes_.find(name);
    if (it == processes_.end()) return std::nullopt;
    return it->second;
}

std::optional<ExitTuple> ProcessManager::exitTuple(const QString &name) const {
    auto it = exitTuples_.find(name);
    if (it == exitTuples_.end()) return std::nullopt;
    return it->second;
}

// Takes the whole identity, whereas isPidAlive below takes a bare number that may have passed to
// another process.
bool ProcessManager::isAlive(const ProcessIdentity &identity) const { return ProcessTable::isSame(identity); }

bool ProcessManager::isPidAlive(qint64 pid) const { return pids_->isPidAlive(pid); }

// NotOurs covers an unknown name as well as a child that has ended. An adopted process has no
// handle to ask, so the recorded identity passed to ProcessTable::signal is what ties the signal
// to it.
ProcessTable::SignalResult ProcessManager::signalProcess(const QString &name, int sig, QString *error) {
    auto it = processes_.find(name);
    if (it == processes_.end()) return ProcessTable::SignalResult::NotOurs;
    const VeskProcess &record = it->second;
    // A child is ours only while its handle says it runs.
    if (!record.adopted && (!record.child || !record.child->isRunning())) return ProcessTable::SignalResult::NotOurs;
    return ProcessTable::signal(record.identity, sig, error);
}

// For a binary() of "craveld" this gives craveld.stdout.log or craveld.stderr.log under
// appDir_/logs. That is the folder the constructor hands to OutputBound, so the two must change
// together.
QString ProcessManager::outputFile(const Binary &binary, Output stream) const {
    return appDir_ + QStringLiteral("/logs/") + binary.binary() +
           (stream == Output::Stdout ? QStringLiteral(".stdout.log") : QStringLiteral(".stderr.log"));
}

void ProcessManager::trimOutputFiles(const Binary &binary) const {
    OutputTail::trimIfOversized(outputFile(binary, Output::Stdout));
    OutputTail::trimIfOversized(outputFile(binary, Output::Stderr));
}

// Gives, for example, "/opt/craveld" in quotes, then: exited with code 1: bad config. start throws
// this text when the child ends too early.
QString ExitTuple::text() const {
    return QStringLiteral("\"%1\" exited with code %2: %3").arg(program).arg(exitCode).arg(message);
}

// Ends both ways of following an adopted daemon, the exit notifier and the poll timer; either may
// be absent. It can be called from inside their own signals, so they are deleted later and not on
// the spot.
void ProcessManager::cancelAdoptionPoll(const QString &name) {
    if (auto watch = exitWatches_.find(name); watch != exitWatches_.end()) {
        // The notifier does not own its descriptor. It is switched off before the close, or it
        // would go on watching a number that the next opened file may be given.
        const int fd = int(watch->second->socket());
        watch->second->setEnabled(false);
        watch->second->deleteLater();
        ::close(fd);
        exitWatches_.erase(watch);
    }
    auto it = adoptedWatches_.find(name);
    if (it == adoptedWatches_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    adoptedWatches_.erase(it);
}

// The pid is compared too, since the name may by now belong to a later adoption.
bool ProcessManager::holdsAdopted(const QString &name, qint64 pid) const {
    if (disposed_) return false;
    auto it = processes_.find(name);
    return it != processes_.end() && it->second.adopted && it->second.pid == pid;
}

// Tells a child that still stands for its name from one replaced by a newer start or an adoption.
// onExit erases the record and the pid file in the first case only.
bool ProcessManager::holdsChild(const QString &name, const ChildProcess *child) const {
    auto it = processes_.find(name);
    return it != processes_.end() && !it->second.adopted && it->second.child == child;
}

// The child gets no parent, so it is not deleted along with the manager. children_ keeps a guarded
// pointer to it, which lets dispose release even a child that no record names any more.
ChildProcess *ProcessManager::newWatchedChild(BinaryPtr binary, const QString &path) {
    auto *child = new ChildProcess();
    QPointer<ChildProcess> handle(child);
    // Entries whose child is gone are swept out at each new start, so the list does not keep
    // growing.
    std::erase_if(children_, [](const QPointer<ChildProcess> &c) { return !c; });
    children_.push_back(handle);
    log_->d(QStringLiteral("Setting up stdout listener for ") + path);
    // Each line reaches the log once, in addToLogProvider.
    connect(child, &ChildProcess::stdoutChunk, this,
            [this, binary](const QString &chunk) { handOn(binary, chunk, false); });
    connect(child, &ChildProcess::stdoutDone, this,
            [this, path] { log_->d(QStringLiteral("stdout stream done for ") + path); });
    log_->d(QStringLiteral("Setting up stderr listener for ") + path);
    connect(child, &ChildProcess::stderrChunk, this,
            [this, binary](const QString &chunk) { handOn(binary, chunk, true); });
    connect(child, &ChildProcess::stderrDone, this,
            [this, path] { log_->d(QStringLiteral("stderr stream done for ") + path); });
    // The guarded handle is passed on, not the raw pointer, because onExit has to notice when the
    // child is deleted while it waits.
    connect(child, &ChildProcess::exited, this, [this, binary, handle](int code) {
        detach(onExit(binary, handle, code), QStringLiteral("ProcessManager.onExit"));
    });
    return child;
}

// Succeeds when the up-check answers or when the window ends without an exit. It throws on an
// early exit, a failing check, a closed manager, or another daemon having taken the name. The
// manager may be closed or destroyed during an await, hence the repeated look at self and
// disposed_.
QCoro::Task<qint64> ProcessManager::start(BinaryPtr binary, QStringList args, NiceShutdown niceShutdown,
                                          QMap<QString, QString> environment) {
    QPointer<ProcessManager> self(this);
    const QString name = binary->name();
    cancelAdoptionPoll(name);

    const QString path = co_await resolveBinaryPath(binary, appDir_);
    if (!self || disposed_) throw StateError("the process manager is closed");

    // Executables copied or unpacked without their mode bits would not run.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
    log_->d(QStringLiteral("chmoded ") + path);
    log_->d(QStringLiteral("starting ") + path + QStringLiteral(" with args [") +
            redactArguments(args).join(QStringLiteral(", ")) + QLatin1Char(']'));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An entry passed in replaces the inherited variable of the same name.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) env.insert(it.key(), it.value());

    ChildProcess *child = newWatchedChild(binary, path);
    QPointer<ChildProcess> handle(child);

    qint64 pid = 0;
    try {
        pid = co_await child->start(path, args, env, outputFile(*binary, Output::Stdout),
                                    outputFile(*binary, Output::Stderr));
    } catch (...) {
        // No record names this child yet, so its handle is released here.
        if (handle) handle->release();
        throw;
    }
    if (!self || disposed_) {
        if (handle) handle->release();
        throw StateError("the process manager is closed");
    }

    VeskProcess record;
    record.binary = binary;
    record.pid = pid;
    record.adopted = false;
    record.niceShutdown = niceShutdown ? niceShutdown : NiceShutdown(noNiceShutdown);
    record.child = handle;
    // What runs now may still be the shell or interpreter of a script we
    // started; the identity is settled once the start window is over.
    ProcessInfo info;
    if (ProcessTable::read(pid, info) == ProcessTable::Lookup::Found) record.identity = ProcessTable::identityOf(info);
    record.identity.pid = pid;
    // When the process table gave no program, the resolved path of what we launched stands in for
    // it.
    if (record.identity.executable.isEmpty()) record.identity.executable = QFileInfo(path).canonicalFilePath();
    // Recorded before the window opens, so the process can be signalled or killed during it and
    // onExit finds a record to remove.
    processes_[name] = record;
    exitTuples_.erase(name);
    // Marks the child whose exit may be reported under this name; onExit keeps no exit tuple for
    // an older one.
    latestChild_[name] = handle;

    if (auto logs = locator().maybeGet<LogProvider>()) logs->addStartupMarker(binary->type(), name);

    auto race = std::make_shared<StartRace>();
    // Lets onExit find the race by its child. The map does not keep the race alive; this coroutine
    // and waitUp do.
    races_[child] = race;
    Timer window;
    window.setSingleShot(true);
    // Running out of time is a good outcome here: no exit was reported while the window was open.
    connect(&window, &Timer::timeout, &race->done, [race] { race->decide(false); });
    window.start(kStartWindowMs);
    std::optional<UpCheck> upCheck;
    if (auto check = upChecks_.find(binary->type()); check != upChecks_.end()) upCheck = check->second;
    // An exception from the check ends the window with that error; a success is reported to the
    // race by waitUp itself.
    if (upCheck) detach(waitUp(*upCheck, race), [race](std::exception_ptr e) { race->decide(false, e); });
    co_await race->done.wait();
    // The pointer serves only as a key here and is not followed, since the child may have been
    // deleted during the wait.
    if (self) races_.erase(child);

    if (race->error) std::rethrow_exception(race->error);
    if (race->exited) {
        ExitTuple exit = race->exit;
        exit.program = path;
        throw StateError(exit.text().toStdString());
    }
    if (!self || disposed_) co_return pid;
    // A daemon that has already answered on its port is settled at the first look.
    const ProcessIdentity settled = co_await settleIdentity(record.identity, path, race->up, upCheck);
    if (!self || disposed_) co_return pid;
    auto held = processes_.find(name);
    if (held == processes_.end()) {
        // It ended while we looked at what it became: its own exit says why.
        const auto exit = exitTuple(name);
        if (exit && exit->program == path) throw StateError(exit->text().toStdString());
        throw StateError(QStringLiteral("\"%1\" exited").arg(path).toStdString());
    }
    // Another daemon of ours was taken as this one meanwhile (it holds the
    // port): ours is not the daemon, and no pid file may name it.
    if (held->second.child != handle)
        throw StateError(QStringLiteral("\"%1\" was superseded by another %2").arg(path, name).toStdString());
    // The pid file is written only with the settled identity. Written earlier, it could name the
    // shell that was about to exec the daemon, and identify would then find another program under
    // that pid.
    held->second.identity = settled;
    log_->d(QStringLiteral("started \"%1\" with pid %2").arg(path).arg(pid));
    pids_->writePidFile(*binary, settled);
    notifyIfLive();
    co_return pid;
}

// Reads the process again and again until it can be named. It works on its own copies and uses no
// member data, so it can finish after the manager is gone. If the process has ended, the identity
// passed in comes back unchanged.
QCoro::Task<ProcessIdentity> ProcessManager::settleIdentity(ProcessIdentity identity, QString path, bool portAnswered,
                                                            std::optional<UpCheck> upCheck) {
    // A script we start runs its shell or interpreter first, which may exec
    // the next one ("exec node craveld.js"): the daemon is known only once
    // the program is no longer a launcher of its script, or once it answers
    // on its port (then it is the daemon, whatever runs it).
    const qint64 began = Clock::instance().elapsedMs();
    for (;;) {
        ProcessInfo info;
        if (ProcessTable::read(identity.pid, info) != ProcessTable::Lookup::Found || info.isZombie())
            co_return identity;
        // After kIdentitySettleMs the program running at that moment is recorded, even if it still
        // looks like a launcher.
        if (portAnswered || !ProcessTable::isLaunching(info, path) ||
            Clock::instance().elapsedMs() - began >= kIdentitySettleMs) {
            ProcessIdentity settled = ProcessTable::identityOf(info);
            if (settled.executable.isEmpty()) settled.executable = identity.executable;
            co_return settled;
        }
        if (upCheck) {
            try {
                portAnswered = co_await (*upCheck)();
            } catch (...) {
                portAnswered = false; // the start window already judged the check
            }
        }
        // Once the port has answered there is no pause: the loop goes round to read the process
        // afresh, so that the identity describes it as it is after the answer.
        if (!portAnswered) co_await delay(kIdentityPollMs);
    }
}

// Repeats the check until it succeeds, the race is decided elsewhere or the window's length has
// passed. Running out of time decides nothing here, as the timer in start does that.
QCoro::Task<void> ProcessManager::waitUp(UpCheck check, std::shared_ptr<StartRace> race) {
    const qint64 began = Clock::instance().elapsedMs();
    while (!race->decided && Clock::instance().elapsedMs() - began < kStartWindowMs) {
        const bool up = co_await check();
        // The race can be decided while the check is out; its answer then comes too late to count.
        if (race->decided) co_return;
        if (up) {
            race->up = !race->decided;
            race->decide(false);
            co_return;
        }
        // The pause ends early when the window is decided (an exit, our
        // disposal), so that no check is left waiting on a clock that may
        // never move again.
        Completion pause;
        Timer retry;
        retry.setSingleShot(true);
        // pause is the context object of both connections, so they end with it. Their lambdas hold
        // a reference to it and must not run after this round.
        connect(&retry, &Timer::timeout, &pause, [&pause] { pause.complete(); });
        connect(&race->done, &Completion::finished, &pause, [&pause] { pause.complete(); });
        retry.start(kUpCheckRetryMs);
        co_await pause.wait();
    }
}

// Sends every line that is not blank to the log. One that matches a startup pattern is also kept
// as a startup message, once only, however many patterns it matches.
void ProcessManager::handOn(const BinaryPtr &binary, const QString &chunk, bool isStderr) {
    const QList<QRegularExpression> patterns = binary->startupLogPatterns();
    for (const QStringView piece : QStringView(chunk).split(QLatin1Char('\n'))) {
        if (piece.trimmed().isEmpty()) continue;
        const QString line = piece.toString();
        for (const QRegularExpression &pattern : patterns) {
            if (pattern.match(line).hasMatch()) {
                binary->addStartupLog(redactSecrets(cleanStartupMessage(line)));
                break;
            }
        }
        addToLogProvider(binary, line, isStderr);
    }
}

// Colour escapes are taken out before the redaction, so that one inside a secret cannot keep it
// from being recognised. Text that is empty afterwards is dropped.
void ProcessManager::addToLogProvider(const BinaryPtr &binary, const QString &line, bool isStderr) {
    const QString text = redactSecrets(stripColourEscapes(line).trimmed());
    if (text.isEmpty()) return;
    if (auto logs = locator().maybeGet<LogProvider>()) {
        FullProcessLogEntry entry;
        entry.timestampMs = Clock::instance().nowMs();
        entry.message = text;
        entry.isStderr = isStderr;
        entry.binary = binary->type();
        logs->addLog(std::move(entry));
    }
    const QString tagged = QLatin1Char('[') + binary->name() + QStringLiteral("] ") + text;
    // Standard output of this type goes to the console logger and passes neither the spam filter
    // nor the level choice below.
    if (binary->type() == BINARY_TYPE_DORVANED && !isStderr) {
        console_->i(tagged);
        return;
    }
    // Only the application log is spared such a line; the log provider has already been given it.
    if (isSpam(text)) return;
    // Most daemons write their whole log to standard error: only a line that
    // says it is an error goes in at that level.
    if (isStderr && isErrorLine(text)) log_->e(tagged);
    else log_->i(tagged);
}

// Waits for the last output, removes the record, works out the reason and wakes a start that is
// still in its window. The parameters are taken by value because the coroutine goes on after the
// signal that began it has returned.
QCoro::Task<void> ProcessManager::onExit(BinaryPtr binary, QPointer<ChildProcess> child, int code) {
    QPointer<ProcessManager> self(this);
    const QString name = binary->name();
    const qint64 pid = child ? child->pid() : 0;
    const QString path = child ? child->program() : QString();
    log_->i(QStringLiteral("process exit handler for code=%1 binary=%2 pid=%3 triggered")
                .arg(code)
                .arg(binary->className())
                .arg(pid));
    // The exit can be reported before the last output has been read. Without this wait the message
    // built below could lack the very line that says why; kDrainWaitMs bounds it.
    const bool drained = child ? co_await child->waitDrained(kDrainWaitMs) : true;
    if (!self || !child) co_return;
    try {
        if (!drained) log_->w(QStringLiteral("timed out waiting for streams to drain for ") + name);
        // A newer start under the same name owns the record and the pid file.
        if (holdsChild(name, child)) {
            processes_.erase(name);
            pids_->deletePidFile(*binary);
        }

        QString message;
        // The reason is sought in the buffered stderr, then in the last stdout message, and
        // failing both becomes a fixed text such as "Process exited with code 3". Code 0 leaves
        // the message empty.
        if (code != 0) {
            const auto &chunks = child->stderrChunks();
            if (!chunks.empty()) {
                QStringList parts(chunks.begin(), chunks.end());
                message = stripColourEscapes(parts.join(QLatin1Char('\n'))).trimmed();
                log_->i(QStringLiteral("using buffered stderr for error message (%1 chunks)").arg(chunks.size()));
            } else if (!child->lastStdout()) {
                message = QStringLiteral("Process exited with code %1").arg(code);
                log_->i(QStringLiteral("no stderr or stdout logs present"));
            } else {
                message = *child->lastStdout();
                log_->i(QStringLiteral("no stderr, using last stdout message: ") + message);
            }
            message = redactSecrets(message);
        }
        log_->i(QStringLiteral("\"%1\" exited with code %2").arg(path).arg(code));
        if (auto logs = locator().maybeGet<LogProvider>()) logs->addExitMarker(binary->type(), name, code);

        ExitTuple tuple;
        tuple.exitCode = code;
        tuple.message = message;
        tuple.program = path;
        // While start is in its window it is woken with this exit and throws it. If the race was
        // decided earlier, decide changes nothing, and the tuple stored below is what later
        // callers see.
        auto race = races_.find(child.data());
        if (race != races_.end()) {
            if (auto r = race->second.lock()) {
                r->exit = tuple;
                r->decide(true);
            }
        }
        auto latest = latestChild_.find(name);
        // An older child that ends late must not overwrite what is known about the newer start.
        if (latest != latestChild_.end() && latest->second == child) {
            exitTuples_[name] = tuple;
            latestChild_.erase(latest);
        }
    } catch (...) {
        // The record may already be gone when a later step throws, so listeners are told before
        // the error goes on.
        notifyIfLive();
        throw;
    }
    notifyIfLive();
    // Released last, because the steps above still read the child's buffered output.
    child->release();
}

// Makes a running daemon the record for its name. Its end is noticed through the notifier from
// watchExit, where a handle can be had, and otherwise by the timer, which compares the identity
// every kAdoptionPollMs.
void ProcessManager::adopt(BinaryPtr binary, ProcessIdentity identity) {
    const QString name = binary->name();
    cancelAdoptionPoll(name);
    VeskProcess record;
    record.binary = binary;
    record.pid = identity.pid;
    record.adopted = true;
    record.niceShutdown = noNiceShutdown;
    record.identity = identity;
    processes_[name] = record;
    // An exit recorded before speaks of another process.
    exitTuples_.erase(name);
    trimOutputFiles(*binary);

    auto *timer = new Timer(this);
    timer->setInterval(kAdoptionPollMs);
    const qint64 pid = identity.pid;
    connect(timer, &Timer::timeout, this, [this, name, pid] {
        if (!holdsAdopted(name, pid)) {
            cancelAdoptionPoll(name);
            return;
        }
        // The lookup cannot fail, as holdsAdopted has just found the name.
        const VeskProcess &held = processes_.at(name);
        if (ProcessTable::isSame(held.identity)) {
            // Nobody reads an adopted daemon's output: keep its files bounded.
            trimOutputFiles(*held.binary);
            return;
        }
        dropAdopted(name, pid, QStringLiteral("adopted %1 (pid %2) exited").arg(name).arg(pid));
    });
    timer->start();
    adoptedWatches_[name] = timer;
    // The handle is opened by pid alone. The identity is therefore checked after it and not
    // before, so that a process which ended in between, its pid perhaps reused, is still noticed.
    watchExit(name, pid);
    // Gone between its pid file's check and the handle.
    if (!ProcessTable::isSame(identity)) {
        dropAdopted(name, pid, QStringLiteral("adopted %1 (pid %2) exited").arg(name).arg(pid));
        return;
    }
    notifyIfLive();
}

// Without a handle the poll timer alone finds the exit. An opened descriptor is kept through its
// notifier in exitWatches_, and cancelAdoptionPoll or dispose closes it.
void ProcessManager::watchExit(const QString &name, qint64 pid) {
    const int fd = ProcessTable::exitHandle(pid);
    if (fd < 0) return;
    auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, name, pid] {
        dropAdopted(name, pid, QStringLiteral("adopted %1 (pid %2) exited").arg(name).arg(pid));
    });
    exitWatches_[name] = notifier;
}

// Both the timer and the notifier can report the end of a daemon. The first report removes the
// record; one that no longer matches the name and pid just clears the watches.
void ProcessManager::dropAdopted(const QString &name, qint64 pid, const QString &why) {
    auto held = processes_.find(name);
    if (disposed_ || held == processes_.end() || !held->second.adopted || held->second.pid != pid) {
        cancelAdoptionPoll(name);
        return;
    }
    // A copy, since the erase below destroys the entry while its binary is still needed.
    const VeskProcess gone = held->second;
    cancelAdoptionPoll(name);
    log_->w(why);
    processes_.erase(held);
    // adoptOnPort writes no pid file, so for such a record there is none to clear away.
    if (!gone.onPort) pids_->deletePidFile(*gone.binary);
    if (auto logs = locator().maybeGet<LogProvider>()) logs->addExitMarker(gone.binary->type(), name);
    notifyIfLive();
}

// Adopts the daemon behind a port without settling an identity for it. A type without a probe is
// not adopted, as nothing could tell later whether the daemon is still there.
void ProcessManager::adoptOnPort(BinaryPtr binary) {
    const QString name = binary->name();
    const auto probe = portProbe(binary->type());
    if (!probe) return;
    cancelAdoptionPoll(name);
    VeskProcess record;
    record.binary = binary;
    record.adopted = true;
    record.onPort = true;
    record.niceShutdown = noNiceShutdown;
    // Which process it is, read once: from then on only that one is asked about.
    const quint16 port = quint16(instancePort());
    if (binary->type() == BINARY_TYPE_CRAVELD) {
        const auto holder = PortHolder::find(port);
        // The pid is taken only from a process of this user. Otherwise it stays 0 and the timer
        // has to ask the probe each time.
        if (holder && !holder->otherUser && holder->pid > 0) record.pid = holder->pid;
    }
    processes_[name] = record;
    exitTuples_.erase(name);
    // A child of ours that is still ending no longer speaks for the name.
    latestChild_.erase(name);

    auto *timer = new Timer(this);
    timer->setInterval(kAdoptionPollMs);
    // Shared with pollAdoptedPort, which may finish after the timer and its lambda have been
    // deleted.
    auto asking = std::make_shared<bool>(false);
    const qint64 pid = record.pid;
    connect(timer, &Timer::timeout, this, [this, name, probe = *probe, asking, pid, port] {
        // With a known pid it is enough to see whether that process still holds the port; the
        // daemon itself is not asked.
        if (pid > 0) {
            if (!PortHolder::holds(port, pid))
                dropAdopted(name, pid,
                            QStringLiteral("the %1 that held its port (pid %2) no longer does").arg(name).arg(pid));
            return;
        }
        // One question at a time: a slow answer is not asked again meanwhile.
        if (*asking) return;
        *asking = true;
        detach(pollAdoptedPort(name, probe, asking), QStringLiteral("ProcessManager.adoptOnPort"));
    });
    timer->start();
    adoptedWatches_[name] = timer;
    if (pid > 0) watchExit(name, pid);
    notifyIfLive();
}

// Asks once whether the port is still served by our daemon. Any answer but Ours ends the adoption
// at once, without a second try, and an exception from the probe counts as Silent.
QCoro::Task<void> ProcessManager::pollAdoptedPort(QString name, PortProbe probe, std::shared_ptr<bool> asking) {
    QPointer<ProcessManager> self(this);
    PortAnswer answer = PortAnswer::Silent;
    try {
        answer = co_await probe();
    } catch (...) {
        answer = PortAnswer::Silent;
    }
    *asking = false;
    // asking could be cleared without the manager, being shared; what follows reads members.
    if (!self) co_return;
    auto held = processes_.find(name);
    // The answer may arrive after the record was removed or replaced by one not taken by its port.
    if (disposed_ || held == processes_.end() || !held->second.onPort) {
        cancelAdoptionPoll(name);
        co_return;
    }
    if (answer == PortAnswer::Ours) co_return;
    const BinaryPtr gone = held->second.binary;
    cancelAdoptionPoll(name);
    log_->w(QStringLiteral("the %1 that answered on its port no longer does").arg(name));
    processes_.erase(held);
    if (auto logs = locator().maybeGet<LogProvider>()) logs->addExitMarker(gone->type(), name);
    notifyIfLive();
}

// Returns once the record is gone, the name has passed to another pid, or the manager no longer
// exists. An unknown name is logged and is not an error.
QCoro::Task<void> ProcessManager::kill(BinaryPtr binary) {
    QPointer<ProcessManager> self(this);
    const QString name = binary->name();
    auto it = processes_.find(name);
    if (it == processes_.end()) {
        log_->w(QStringLiteral("Process not found for binary ") + name);
        co_return;
    }
    // Copied, because the entry may be erased or replaced during the awaits.
    const VeskProcess record = it->second;
    co_await shutdownSingle(record);
    // Until this record is gone; a newer start under the name is not ours to wait for.
    while (self) {
        auto now = self->processes_.find(name);
        if (now == self->processes_.end() || now->second.pid != record.pid) break;
        co_await delay(kKillWaitMs);
    }
}

// Tries the record's own shutdown first and uses force if the process is still alive, also when
// that callback threw. Adopted records carry an empty callback, so for them force comes straight
// away.
QCoro::Task<void> ProcessManager::shutdownSingle(VeskProcess record) {
    QPointer<ProcessManager> self(this);
    const QString name = record.binary->name();
    log_->i(QStringLiteral("attempting nice shutdown for pid=%1").arg(record.pid));
    // Held here because the manager may be destroyed while the callback runs, and the lines after
    // it still log.
    std::shared_ptr<Logger> log = log_;
    try {
        co_await record.niceShutdown();
        log->d(QStringLiteral("nice shutdown callback completed for pid=%1 binary=%2").arg(record.pid).arg(name));
    } catch (const std::exception &e) {
        log->w(QStringLiteral("nice shutdown callback threw for pid=%1 binary=%2: %3")
                   .arg(record.pid)
                   .arg(name, LogError(e).text));
    }
    if (!self) co_return;
    if (isAlive(record.identity)) {
        log_->i(QStringLiteral("pid=%1 binary=%2 still alive after cleanup, force-killing").arg(record.pid).arg(name));
        co_await killPid(record.identity);
        if (!self) co_return;
    }
    auto it = processes_.find(name);
    // During the awaits onExit may have removed the record, or a new start may have taken the
    // name. Only an entry with the same pid is this call's to erase, together with its pid file.
    if (it != processes_.end() && it->second.pid == record.pid) {
        cancelAdoptionPoll(name);
        processes_.erase(it);
        pids_->deletePidFile(*record.binary);
    }
    notifyIfLive();
}

// Sends SIGTERM, waits kSigtermGraceMs and then tries SIGKILL without first asking whether the
// process ended. Both signals go out with the identity, so a process gone by then is reported as
// NotOurs, which is logged for debugging and is no error.
QCoro::Task<void> ProcessManager::killPid(ProcessIdentity identity) {
    std::shared_ptr<Logger> log = log_;
    log->i(QStringLiteral("Force killing PID %1").arg(identity.pid));
    // The lambda holds copies of the logger and the identity, so the second signal can be sent
    // even when the manager is gone after the delay.
    auto send = [log, identity](int sig) {
        QString error;
        switch (ProcessTable::signal(identity, sig, &error)) {
        case ProcessTable::SignalResult::Sent: break;
        case ProcessTable::SignalResult::NotOurs:
            log->d(
                QStringLiteral("PID %1 no longer names %2; not signalled").arg(identity.pid).arg(identity.executable));
            break;
        case ProcessTable::SignalResult::Failed:
            log->e(QStringLiteral("Failed to kill process %1: %2").arg(identity.pid).arg(error));
            break;
        }
    };
    send(SIGTERM);
    co_await delay(kSigtermGraceMs);
    send(SIGKILL);
}

// Takes effect once. disposed_ is set before anything else, so that whatever the steps below set
// off already finds the manager closed.
void ProcessManager::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // A start still in its window ends now, with us (its waiter would
    // otherwise wait for a timer or an exit report that may never come).
    std::vector<std::shared_ptr<StartRace>> open;
    // The map holds weak pointers; these strong ones keep the open races alive until they are
    // decided at the end.
    for (auto &[child, weak] : races_)
        if (auto race = weak.lock()) open.push_back(race);
    races_.clear();
    for (auto &[name, timer] : adoptedWatches_) {
        timer->stop();
        timer->deleteLater();
    }
    adoptedWatches_.clear();
    for (auto &[name, notifier] : exitWatches_) {
        const int fd = int(notifier->socket());
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
    }
    exitWatches_.clear();
    // The daemons outlive us; only our handles on them go.
    for (auto &[name, record] : processes_)
        if (record.child) record.child->release();
    // A child whose record was erased or replaced may still be named here.
    for (auto &[name, child] : latestChild_)
        if (child) child->release();
    // Also the handles of starts that another daemon superseded.
    for (const QPointer<ChildProcess> &child : children_)
        if (child) child->release();
    children_.clear();
    ChangeNotifier::dispose();
    // Decided last, because completing a race may resume its start at once, which must then find
    // everything let go. That start throws this error to its caller.
    for (const auto &race : open)
        race->decide(false, std::make_exception_ptr(StateError("the process manager is closed")));
}
