#pragma once

#include "core/providers/binaries/OutputTail.h"

#include <QFileSystemWatcher>
#include <QProcess>
#include <QStringList>
#include <deque>
#include <memory>

#include <qcoro/qcorotask.h>

class Timer;

// One daemon we started, held by its handle. Its standard output and error go
// to two files that we follow (OutputTail), never to pipes of ours: a daemon
// writing into a pipe whose reader has exited dies of SIGPIPE, and ours must
// outlive our window. Output arrives as decoded chunks of whole lines; bytes
// that are not valid UTF-8 become U+FFFD and reading goes on.
//
// Ending the handle must not end the daemon, so this object is never deleted
// while the process runs: release() detaches it and lets it delete itself
// once the process has ended.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStderrChunks = 100;
    // How often the files are read when the file system cannot report changes.
    static constexpr int kPollMs = 100;

    ChildProcess();
    ~ChildProcess() override;

    // Starts program directly (no shell) with its standard output and error
    // appended to the two files (emptied first); gives its pid. Throws
    // StateError when it cannot be started, FileSystemError when the files
    // cannot be made.
    QCoro::Task<qint64> start(QString program, QStringList args, QProcessEnvironment env, QString stdoutFile,
                              QString stderrFile);

    qint64 pid() const { return pid_; }
    const QString &program() const { return program_; }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    bool hasExited() const { return exited_; }
    // The exit code, or minus the signal that ended the process.
    int exitCode() const { return exitCode_; }
    // Both output streams have been read to their end.
    bool isDrained() const { return stdoutDone_ && stderrDone_; }
    // Completes when drained or after ms, and says which.
    QCoro::Task<bool> waitDrained(int ms);

    // The last standard-output chunk and the last 100 standard-error chunks.
    const std::optional<QString> &lastStdout() const { return lastStdout_; }
    const std::deque<QString> &stderrChunks() const { return stderrChunks_; }

    // Stops reporting; the process keeps running, and this object goes when it ends.
    void release();

signals:
    void stdoutChunk(const QString &chunk);
    void stderrChunk(const QString &chunk);
    void stdoutDone();
    void stderrDone();
    void exited(int code);

private:
    void readOutput(bool flush = false);
    void readStdout(bool flush);
    void readStderr(bool flush);
    void stopFollowing();
    void onFinished(int code, QProcess::ExitStatus status);

    QProcess process_;
    std::unique_ptr<OutputTail> stdout_;
    std::unique_ptr<OutputTail> stderr_;
    QFileSystemWatcher *watcher_ = nullptr;
    Timer *poll_ = nullptr;
    QString program_;
    qint64 pid_ = 0;
    std::optional<QString> lastStdout_;
    std::deque<QString> stderrChunks_;
    bool stdoutDone_ = false;
    bool stderrDone_ = false;
    bool exited_ = false;
    bool released_ = false;
    int exitCode_ = 0;
};
