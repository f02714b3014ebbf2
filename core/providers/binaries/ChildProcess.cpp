#include "core/providers/binaries/ChildProcess.h"

#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"

#include <QPointer>

ChildProcess::ChildProcess() {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyReadStandardOutput, this, &ChildProcess::readStdout);
    connect(&process_, &QProcess::readyReadStandardError, this, &ChildProcess::readStderr);
    connect(&process_, &QProcess::finished, this, &ChildProcess::onFinished);
}

ChildProcess::~ChildProcess() = default;

QCoro::Task<qint64> ChildProcess::start(QString program, QStringList args, QProcessEnvironment env) {
    program_ = program;
    process_.setProcessEnvironment(env);
    Completion started;
    QString failure;
    connect(&process_, &QProcess::started, &started, [&] { started.complete(); });
    connect(&process_, &QProcess::errorOccurred, &started, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failure = process_.errorString();
        started.complete();
    });
    process_.start(program, args, QIODevice::ReadOnly);
    co_await started.wait();
    if (!failure.isEmpty()) throw StateError(("cannot start " + program + ": " + failure).toStdString());
    pid_ = process_.processId();
    co_return pid_;
}

void ChildProcess::readStdout() {
    const QByteArray bytes = process_.readAllStandardOutput();
    if (bytes.isEmpty()) return;
    const QString chunk = stdoutDecoder_.decode(bytes);
    if (chunk.isEmpty()) return; // only the start of a character so far
    lastStdout_ = chunk;
    emit stdoutChunk(chunk);
}

void ChildProcess::readStderr() {
    const QByteArray bytes = process_.readAllStandardError();
    if (bytes.isEmpty()) return;
    const QString chunk = stderrDecoder_.decode(bytes);
    if (chunk.isEmpty()) return;
    stderrChunks_.push_back(chunk);
    while (int(stderrChunks_.size()) > kMaxStderrChunks) stderrChunks_.pop_front();
    emit stderrChunk(chunk);
}

void ChildProcess::onFinished(int code, QProcess::ExitStatus status) {
    // What the pipes still hold arrives before the exit is reported.
    readStdout();
    readStderr();
    stdoutDone_ = true;
    emit stdoutDone();
    stderrDone_ = true;
    emit stderrDone();
    exited_ = true;
    exitCode_ = status == QProcess::CrashExit ? -code : code;
    if (released_) {
        deleteLater();
        return;
    }
    emit exited(exitCode_);
}

QCoro::Task<bool> ChildProcess::waitDrained(int ms) {
    if (isDrained()) co_return true;
    QPointer<ChildProcess> self(this);
    Completion done;
    connect(this, &ChildProcess::stdoutDone, &done, [&] {
        if (isDrained()) done.complete();
    });
    connect(this, &ChildProcess::stderrDone, &done, [&] {
        if (isDrained()) done.complete();
    });
    Timer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &Timer::timeout, &done, [&] { done.complete(); });
    timeout.start(ms);
    co_await done.wait();
    co_return self && self->isDrained();
}

void ChildProcess::release() {
    released_ = true;
    disconnect(this, &ChildProcess::stdoutChunk, nullptr, nullptr);
    disconnect(this, &ChildProcess::stderrChunk, nullptr, nullptr);
    disconnect(this, &ChildProcess::exited, nullptr, nullptr);
    setParent(nullptr);
    if (!isRunning()) deleteLater();
}
