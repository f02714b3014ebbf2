#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/config/Binary.h"
#include "core/interfaces/BinaryListEditor.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/providers/binaries/TcpUpCheck.h"
#include "core/utils/Errors.h"

#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;
class ProcessManager;
class RPCConnection;
class Timer;

// Something other than our daemon holds the daemon's port: nothing of ours
// is started while it does.
struct PortConflict {
    int port = 0;
    bool otherUser = false;
    // Who holds it, as far as it can be read ("python3 (pid 4242)").
    QString holder;
    // What the window shows.
    QString text() const;
};

// A start that did not happen (or did not stay up) because the port is taken.
class PortTakenError : public StateError {
public:
    using StateError::StateError;
};

// What onShutdown does once the orchestrator has been told.
struct ShutdownOptions {
    std::function<void()> onComplete;
};

// The known executables and the one place that starts, stops, restarts and
// updates them. The orchestrator daemon (and the Dorvane daemon) run as our
// own children through the process manager; every other executable is run by
// the orchestrator, and requests for it are only forwarded. Adopts daemons
// left by an earlier run, restarts an own daemon 2 s after it exits
// unexpectedly (and every 2 s while a start does not stay up), and on exit
// tells the orchestrator that this frontend leaves; it never kills anything
// on exit. Before a start it asks who holds the daemon's port: our daemon
// (another start of ours, a service manager's) is used, anything else is a
// port conflict that it waits out, starting nothing meanwhile.
class BinaryProvider : public ChangeNotifier, public BinaryListSource, public BinaryListEditor {
    Q_OBJECT
public:
    static constexpr int kMetadataRefreshMs = 300'000;
    static constexpr int kRestartDelayMs = 2'000;
    static constexpr int kNiceShutdownWaitMs = 10'000;
    static constexpr int kNiceShutdownPollMs = 100;
    static constexpr int kUpdateDeadlineMs = 900'000;
    static constexpr int kUpdatePollMs = 500;
    // A requested download that has not appeared by then never started.
    static constexpr int kUpdateShowUpMs = 30'000;
    static constexpr int kRestartAttempts = 3;
    static constexpr int kRestartRetryMs = 5'000;
    static constexpr int kShutdownCallLimitMs = 5'000;
    // How often a port held by another program is asked again.
    static constexpr int kPortWaitMs = 5'000;
    // Failures in a row with the same reason that are retried every 2 s;
    // after them the retries back off (kBackoffMs, then its last step for good).
    static constexpr int kSteadyRetries = 6;
    static constexpr int kBackoffMs[] = {10'000, 30'000, 60'000};

    // Refreshes the local metadata of the descriptors, adopts the daemons of
    // an earlier run whose pid files still name them, and starts the metadata
    // refresh. log defaults to the development logger (never the shared file).
    static QCoro::Task<std::shared_ptr<BinaryProvider>> create(QString appDir, QList<BinaryPtr> binaries,
                                                               std::shared_ptr<Logger> log = nullptr);

    BinaryProvider(QString appDir, QList<BinaryPtr> binaries, std::shared_ptr<ProcessManager> processes,
                   std::shared_ptr<Logger> log = nullptr);
    ~BinaryProvider() override;

    QList<BinaryPtr> binaries() const override { return binaries_; }
    // The application's data folder this provider was made with.
    const QString &appDir() const { return appDir_; }
    ProcessManager &processManager() { return *processes_; }

    QCoro::Task<void> start(BinaryPtr binary);
    QCoro::Task<void> stop(BinaryPtr binary);
    QCoro::Task<void> restart(BinaryPtr binary);
    QCoro::Task<void> restartL1();
    // Asks the orchestrator for a new download of an executable it manages,
    // waits until it is done (stopping and restarting a running one around
    // it) and refreshes the descriptor. Throws when the download fails,
    // never starts or does not finish in 900 s.
    QCoro::Task<void> update(BinaryPtr binary);
    // Tells the orchestrator (Shutdown, only if we are its last frontend)
    // and then runs options.onComplete. Never fails; always true.
    QCoro::Task<bool> onShutdown(std::optional<ShutdownOptions> options = std::nullopt);

    // Replaces the first descriptor of type with transform's answer, when
    // that is another object.
    void updateBinary(BinaryType type, const Transform &transform) override;
    void addStartupLogForBinary(BinaryType type, const QString &text);

    bool isConnected(const Binary &binary) const;
    bool isInitializing(const Binary &binary) const;
    bool isStopping(const Binary &binary) const;
    bool isWindowOpen(const Binary &binary) const;
    bool isSidechainUp(const Binary &binary) const { return isConnected(binary) || isWindowOpen(binary); }
    std::optional<QString> connectionError(const Binary &binary) const;
    // Whether something other than our daemon holds the daemon's port now.
    std::optional<PortConflict> portConflict(const Binary &binary) const;
    // Why an own daemon does not run, in its own words: its executable
    // missing (with the path) until a start succeeds; its exit (its standard
    // error and code), whether inside the start's window or minutes later,
    // until it answers or exits for another reason.
    std::optional<QString> startFailure(const Binary &binary) const;
    // When the next start of a daemon that keeps failing for the same reason
    // is due (Clock::nowMs() time), while the retries have backed off.
    std::optional<qint64> nextRetryAt(const Binary &binary) const;
    // What keeps an own daemon from running, as the window says it: the port
    // held by another program, else why it fails (startFailure) and, once its
    // restarts have backed off, when it is tried again.
    std::optional<QString> trouble(const Binary &binary) const;
    // The daemon answers: what was said of its failures is over.
    void noteDaemonAnswers(const Binary &binary);
    // An own daemon this provider ran has exited (or was stopped) and runs no more.
    bool hasGone(const Binary &binary) const;

    // Asks who holds an own daemon's port and acts on it as before a start
    // (our daemon there is taken as the running one, another program is a
    // conflict); answers Ours at once for a daemon that runs already (one
    // adopted from an earlier run), whose exit it then watches.
    QCoro::Task<PortAnswer> lookAtPort(BinaryPtr binary);

    // From now on nothing of ours calls the daemon's port unless supervision
    // admits the process there as our daemon: until its first look, a craveld
    // of this user listening there is taken as ours, anything else is sent
    // nothing. Supervision alone decides what is admitted. appDir's pid file
    // names the process looked at first.
    static void guardDaemonPort(const QString &appDir);

    // Refreshes every descriptor's metadata (also run every 300 s).
    QCoro::Task<void> refreshMetadata();
    void dispose() override;

private:
    static std::shared_ptr<RPCConnection> rpcFor(const Binary &binary);
    // The failure of a call to the orchestrator as its caller hears it: one
    // held back because no daemon of ours is there says why it is not (its
    // trouble), and stays of the same kind.
    std::exception_ptr explained(std::exception_ptr failure) const;
    // Awaits a call to the orchestrator; its failure comes back explained
    // while the provider lives, and as it came once the provider is gone.
    template <class Answer>
    QCoro::Task<void> orchestrated(QCoro::Task<Answer> call);
    QCoro::Task<void> startDaemonBinary(BinaryPtr binary);
    QCoro::Task<void> stopDaemonBinary(BinaryPtr binary);
    QCoro::Task<qint64> startProcess(BinaryPtr binary, QStringList args);
    QCoro::Task<void> restartAfterUpdate(BinaryPtr binary, QString name);
    void watchDaemonExit(BinaryPtr binary);
    void scheduleDaemonRestart(BinaryPtr binary, PortAnswer port = PortAnswer::Silent);
    // Who answers on the daemon's port (Silent for a kind without one).
    QCoro::Task<PortAnswer> askPort(BinaryPtr binary);
    // Acts on the answer: our daemon answering becomes the running one (no
    // restart until it goes away too); a conflict is noted (said once) and
    // asked again later. True when nothing may be started now.
    bool onPortAnswer(const BinaryPtr &binary, PortAnswer answer);
    void takeAnsweringDaemon(const BinaryPtr &binary);
    void notePortConflict(const BinaryPtr &binary, PortAnswer answer);
    void clearPortConflict(const QString &name);
    // Our clients may call the daemon's port while our daemon holds it.
    void updateAdmission();
    void noteStartFailure(const BinaryPtr &binary, const std::exception_ptr &failure, bool exited = false);
    // The delay before the next automatic start after a failure.
    int retryDelayMs(const QString &name) const;
    void clearStartFailure(const QString &name);
    // One automatic restart.
    QCoro::Task<void> restartOwnDaemon(BinaryPtr binary);

    std::shared_ptr<Logger> log_;
    QString appDir_;
    QList<BinaryPtr> binaries_;
    std::shared_ptr<ProcessManager> processes_;
    Timer *metadataTimer_ = nullptr;
    bool disposed_ = false;
    bool shuttingDown_ = false;
    QSet<QString> stoppedByUser_;
    QSet<QString> exitWatched_;
    QSet<QString> restartPending_;
    // Names whose port another program holds (said once per stretch).
    std::map<QString, PortConflict> portConflicts_;
    // Whether supervision has asked who holds a port yet.
    bool portLooked_ = false;
    struct Failure {
        QString text;
        // The daemon exited (rather than could not be started at all).
        bool exited = false;
        // Failures in a row with this text.
        int count = 0;
    };
    // Names whose daemon failed, with what the window says of it.
    std::map<QString, Failure> startFailures_;
    // Names whose start is inside its window: their exit is the start's to tell.
    QSet<QString> starting_;
    // Names whose next start has backed off, with when it is due.
    std::map<QString, qint64> nextRetryAt_;
};
