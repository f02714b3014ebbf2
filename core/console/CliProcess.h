#pragma once

#include "core/utils/Async.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>
#include <memory>
#include <optional>

class Timer;

// What one run of a command-line tool left: its exit and both outputs, or why
// it gave none. Shared by the process object and whoever awaits it.
struct CliRun {
    Completion done;
    // Set when the process could not be started at all.
    std::optional<QString> startError;
    // Set when the time limit passed first; the process is being stopped.
    bool timedOut = false;
    int exitCode = 0;
    QString stdoutText;
    QString stderrText;
};

class CliProcess;

// The tools a console view has running. When the group goes (its view
// closed), every tool of it still running is stopped.
class CliRunGroup : public QObject {
    Q_OBJECT
public:
    explicit CliRunGroup(QObject *parent = nullptr) : QObject(parent) {}
    ~CliRunGroup() override;

    void add(CliProcess *process);
    // The process ids of the tools of this group that still run.
    QList<qint64> runningPids() const;

private:
    QList<QPointer<CliProcess>> processes_;
};

// One run of a daemon's command-line tool: started directly (never through a
// shell) with its argument list and standard input closed; each output
// stream is decoded as UTF-8 (a malformed sequence becomes U+FFFD) and kept
// up to kKeepChars characters as it is read, the rest read and dropped, so a
// tool that prints without end costs no memory. Past its time limit (on the
// Clock) the run counts as timed out and the process is stopped: SIGTERM, then
// SIGKILL after kKillGraceMs. The object deletes itself once the process has
// ended; it must outlive its group, which only asks it to stop.
class CliProcess : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kKeepChars = 204801;
    static constexpr int kKillGraceMs = 1000;

    // Starts program with args. The run completes (run->done) when the
    // process ends, cannot be started or outlives limitMs.
    static std::shared_ptr<CliRun> start(const QString &program, const QStringList &args, int limitMs,
                                         CliRunGroup *group = nullptr);

    qint64 pid() const { return process_.processId(); }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // SIGTERM now, SIGKILL after the grace unless it has ended by then.
    void stop();

private:
    CliProcess(std::shared_ptr<CliRun> run, int limitMs);

    void read(QProcess::ProcessChannel channel);
    void onFinished(int code, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void onLimit();

    std::shared_ptr<CliRun> run_;
    QProcess process_;
    QStringDecoder stdoutDecoder_{QStringDecoder::Utf8};
    QStringDecoder stderrDecoder_{QStringDecoder::Utf8};
    Timer *limit_;
    Timer *grace_;
};
