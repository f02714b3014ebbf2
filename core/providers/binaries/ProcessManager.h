#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/config/Binary.h"
#include "core/providers/binaries/ProcessTable.h"
#include "core/providers/binaries/TcpUpCheck.h"

#include <QMap>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class ChildProcess;
class Logger;
class PidFileManager;
class Timer;
class QSocketNotifier;

// One process we supervise: a child we started (held by its handle) or a
// daemon of an earlier run that we adopted from its pid file.
struct VeskProcess {
    BinaryPtr binary;
    qint64 pid = 0;
    bool adopted = false;
    // Asks the process to stop; supplied by whoever started it.
    std::function<QCoro::Task<void>()> niceShutdown;
    // What must still hold before we send it a signal.
    ProcessIdentity identity;
    QPointer<ChildProcess> child;
    // Another daemon of this user that listens on the instance port, taken
    // as ours: nothing to signal; pid is the listener's process when it
    // could be read (0 otherwise), held while that process holds the port.
    bool onPort = false;
};

// The last exit of a daemon: its code and, for a failure, the error text.
struct ExitTuple {
    int exitCode = 0;
    QString message;
    // The executable that exited.
    QString program;
    // What a start that saw this exit says: "\"<path>\" exited with code <n>: <message>".
    QString text() const;
};

// The processes this application supervises itself (the orchestrator daemon,
// and on request the Dorvane daemon): starting them with a short window in
// which an early exit fails the start, following their output (written to
// files, so that they outlive us) into the LogProvider and the log, recording how they exited, adopting those left by
// an earlier run, and stopping them (the caller's nice step, then SIGTERM and
// SIGKILL). Tables are keyed by the descriptor's display name. A signal only
// ever goes to a pid that still names the process we took charge of.
class ProcessManager : public ChangeNotifier {
    Q_OBJECT
public:
    using UpCheck = std::function<QCoro::Task<bool>()>;
    using NiceShutdown = std::function<QCoro::Task<void>()>;
    using PortProbe = std::function<QCoro::Task<PortAnswer>()>;

    static constexpr int kStartWindowMs = 500;
    static constexpr int kUpCheckRetryMs = 10;
    static constexpr int kAdoptionPollMs = 5000;
    static constexpr int kDrainWaitMs = 2000;
    static constexpr int kKillWaitMs = 100;
    static constexpr int kSigtermGraceMs = 500;
    // How long a started script may take to exec its daemon before we record
    // whatever runs, and how often we look meanwhile.
    static constexpr int kIdentitySettleMs = 5000;
    static constexpr int kIdentityPollMs = 10;

    // The orchestrator daemon is up once its instance port takes connections.
    ProcessManager(QString appDir, std::shared_ptr<PidFileManager> pids, QObject *parent = nullptr);
    ~ProcessManager() override;

    // Starts the executable below the data folder with args and the
    // environment laid over ours; gives its pid once it stayed up through
    // the start window (or answered its up-check sooner). Throws the lookup
    // failure, or "\"<path>\" exited with code <n>: <message>".
    QCoro::Task<qint64> start(BinaryPtr binary, QStringList args, NiceShutdown niceShutdown,
                              QMap<QString, QString> environment);
    // Supervises a daemon of an earlier run; it is polled every 5 s and
    // dropped once it is gone.
    void adopt(BinaryPtr binary, ProcessIdentity identity);
    // The nice step, then SIGTERM and SIGKILL while it lives; completes once
    // the record is gone.
    QCoro::Task<void> kill(BinaryPtr binary);
    // Takes the daemon of this user that listens on the kind's port as the
    // running one (nothing of it to signal); dropped at once when its process
    // ends, and when a look every 5 s finds that it no longer holds the port
    // (asked of that process alone; without its pid, the port is asked).
    void adoptOnPort(BinaryPtr binary);
    // Who answers on the port of that kind of daemon; nothing for a kind
    // without a port.
    std::optional<PortProbe> portProbe(BinaryType type) const;
    // Replaces the port probe of an executable kind (tests).
    void setPortProbe(BinaryType type, PortProbe probe);
    // SIGTERM, 500 ms, SIGKILL, each only while the pid is still that process.
    QCoro::Task<void> killPid(ProcessIdentity identity);

    bool isRunning(const Binary &binary) const { return processes_.count(binary.name()) > 0; }
    std::optional<VeskProcess> process(const QString &name) const;
    // The process still lives under the identity we recorded.
    bool isAlive(const ProcessIdentity &identity) const;
    bool isPidAlive(qint64 pid) const;
    // Signals the supervised process of that name, if it still is ours.
    ProcessTable::SignalResult signalProcess(const QString &name, int sig, QString *error = nullptr);

    // Where a daemon we start writes its output: <data folder>/logs/<executable>.stdout.log
    // and .stderr.log. The files outlive us, as the daemon does.
    enum class Output { Stdout, Stderr };
    QString outputFile(const Binary &binary, Output stream) const;

    std::optional<ExitTuple> exitTuple(const QString &name) const;
    const QString &appDir() const { return appDir_; }
    PidFileManager &pids() { return *pids_; }

    // Replaces the up-check of an executable kind (tests); an empty one removes it.
    void setUpCheck(BinaryType type, UpCheck check);

    // Forgets the adoption polls and stops notifying; children keep running.
    void dispose() override;

private:
    struct StartRace;

    void notifyIfLive();
    void cancelAdoptionPoll(const QString &name);
    // Drops an adopted record the moment its process ends (where the kernel
    // can tell: a pidfd); the 5-s poll remains the fallback.
    void watchExit(const QString &name, qint64 pid);
    // The adopted record of name with this pid is gone: dropped, told once.
    void dropAdopted(const QString &name, qint64 pid, const QString &why);
    void trimOutputFiles(const Binary &binary) const;
    // A new handle with our listeners on (before its start, so that no early
    // output is missed). It outlives us while its daemon runs.
    ChildProcess *newWatchedChild(BinaryPtr binary, const QString &path);
    QCoro::Task<void> onExit(BinaryPtr binary, QPointer<ChildProcess> child, int code);
    QCoro::Task<void> shutdownSingle(VeskProcess record);
    QCoro::Task<void> waitUp(UpCheck check, std::shared_ptr<StartRace> race);
    QCoro::Task<void> pollAdoptedPort(QString name, PortProbe probe, std::shared_ptr<bool> asking);
    QCoro::Task<ProcessIdentity> settleIdentity(ProcessIdentity identity, QString path, bool portAnswered,
                                                std::optional<UpCheck> upCheck);
    void handOn(const BinaryPtr &binary, const QString &chunk, bool isStderr);
    void addToLogProvider(const BinaryPtr &binary, const QString &line, bool isStderr);
    bool holdsAdopted(const QString &name, qint64 pid) const;
    bool holdsChild(const QString &name, const ChildProcess *child) const;

    QString appDir_;
    std::shared_ptr<PidFileManager> pids_;
    std::shared_ptr<Logger> log_;
    std::shared_ptr<Logger> console_;
    std::map<BinaryType, UpCheck> upChecks_;
    std::map<BinaryType, PortProbe> portProbes_;
    std::map<QString, ExitTuple> exitTuples_;
    std::map<QString, VeskProcess> processes_;
    std::map<QString, Timer *> adoptedWatches_;
    std::map<QString, QSocketNotifier *> exitWatches_;
    // The newest child started under each name; only its exit speaks for the name.
    std::map<QString, QPointer<ChildProcess>> latestChild_;
    // The open start windows, by child: its exit ends the window.
    std::map<const ChildProcess *, std::weak_ptr<StartRace>> races_;
    // Every handle we made and have not seen end: released when we go.
    std::vector<QPointer<ChildProcess>> children_;
    bool disposed_ = false;
};
