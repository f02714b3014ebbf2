#pragma once

#include <QProcess>
#include <QStringDecoder>
#include <QStringList>
#include <deque>

#include <qcoro/qcorotask.h>

// One daemon we started, held by its handle. Its output arrives as decoded
// chunks; bytes that are not valid UTF-8 become U+FFFD and reading goes on, so
// a daemon that prints binary garbage never blocks on a full pipe.
//
// Ending the handle must not end the daemon (it outlives our window), so this
// object is never deleted while the process runs: release() detaches it and
// lets it delete itself once the process has ended.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxStderrChunks = 100;

    ChildProcess();
    ~ChildProcess() override;

    // Starts program directly (no shell) with its output piped to us; gives
    // its pid. Throws StateError when it cannot be started.
    QCoro::Task<qint64> start(QString program, QStringList args, QProcessEnvironment env);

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
    void readStdout();
    void readStderr();
    void onFinished(int code, QProcess::ExitStatus status);

    QProcess process_;
    QStringDecoder stdoutDecoder_{QStringDecoder::Utf8};
    QStringDecoder stderrDecoder_{QStringDecoder::Utf8};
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
