/*
 * Starts a program with its output going to two files, follows those files, and reports chunks and
 * the exit as signals. Change reports from the file system, or a timer in their place, lead to
 * readOutput(), which takes text from both tails and emits it. When the process ends, onFinished()
 * reads what is left, marks both streams done and only then reports the exit. After release() that
 * last step deletes the object instead.
 */
#include "core/providers/binaries/ChildProcess.h"

#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"

#include <QPointer>

ChildProcess::ChildProcess() {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this, &ChildProcess::onFinished);
}

ChildProcess::~ChildProcess() = default;

QCoro::Task<qint64> ChildProcess::start(QString program, QStringList args, QProcessEnvironment env, QString stdoutFile,
                                        QString stderrFile) {
    program_ = program;
    stdout_ = std::make_unique<OutputTail>(stdoutFile);
    stderr_ = std::make_unique<OutputTail>(stderrFile);
    // Besides emptying the files this creates them, and it must come before the watcher below,
    // which can only watch paths that exist.
    stdout_->reset();
    stderr_->reset();
    // Appending: a file we empty later (OutputTail) is written on from its start.
    process_.setStandardOutputFile(stdoutFile, QIODevice::Append);
    process_.setStandardErrorFile(stderrFile, QIODevice::Append);
    process_.setProcessEnvironment(env);

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { readOutput(); });
    QStringList files;
    files << stdoutFile << stderrFile;
    if (!watcher_->addPaths(files).isEmpty()) {
        // No change reports (out of watches): look every 100 ms instead.
        poll_ = new Timer(this);
        poll_->setInterval(kPollMs);
        connect(poll_, &Timer::timeout, this, [this] { readOutput(); });
        poll_->start();
    }

    Completion started;
    QString failure;
    connect(&process_, &QProcess::started, &started, [&] { started.complete(); });
    // Both outcomes are connected before the process is started, since a failure may be reported
    // from within start(). Other errors, such as a later crash, must not end this wait.
    connect(&process_, &QProcess::errorOccurred, &started, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failure = process_.errorString();
        started.complete();
    });
    QPointer<ChildProcess> self(this);
    process_.start(program, args, QIODevice::ReadOnly);
    co_await started.wait();
    // The object may have been deleted during the wait, so no member may be touched before this
    // check.
    if (!self) throw StateError(("the handle of " + program + " is gone").toStdString());
    if (!failure.isEmpty()) {
        stopFollowing();
        throw StateError(("cannot start " + program + ": " + failure).toStdString());
    }
    pid_ = process_.processId();
    co_return pid_;
}

void ChildProcess::readOutput(bool flush) {
    QPointer<ChildProcess> self(this);
    readStdout(flush);
    // A listener may have released us.
    if (self) readStderr(flush);
}

void ChildProcess::readStdout(bool flush) {
    if (!stdout_) return;
    const QString chunk = stdout_->read(flush);
    if (chunk.isEmpty()) return;
    lastStdout_ = chunk;
    emit stdoutChunk(chunk);
}

void ChildProcess::readStderr(bool flush) {
    if (!stderr_) return;
    const QString chunk = stderr_->read(flush);
    // Empty also when the file has grown by part of a line only; that part stays in the tail until
    // its line ends or a flush.
    if (chunk.isEmpty()) return;
    stderrChunks_.push_back(chunk);
    while (int(stderrChunks_.size()) > kMaxStderrChunks) stderrChunks_.pop_front();
    emit stderrChunk(chunk);
}

void ChildProcess::stopFollowing() {
    // Later: this may run inside one of their signals.
    if (watcher_) {
        disconnect(watcher_, nullptr, this, nullptr);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    if (poll_) {
        poll_->stop();
        poll_->deleteLater();
        poll_ = nullptr;
    }
}

void ChildProcess::onFinished(int code, QProcess::ExitStatus status) {
    // What the files still hold arrives before the exit is reported.
    stopFollowing();
    QPointer<ChildProcess> self(this);
    readOutput(true);
    if (!self) return;
    stdoutDone_ = true;
    emit stdoutDone();
    stderrDone_ = true;
    emit stderrDone();
    exited_ = true;
    // The sign tells the two kinds of end apart: a plain exit with code 1 gives 1, an end by
    // signal 9 gives -9.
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
        // The two streams are marked done one after the other, so the first signal still finds
        // isDrained() false and the wait goes on to the second.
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
    // Asked anew because the timeout completes the same wait; a handle deleted meanwhile counts as
    // not drained.
    co_return self && self->isDrained();
}

void ChildProcess::release() {
    released_ = true;
    // Nobody reads on: the daemon keeps writing into its files.
    stopFollowing();
    disconnect(this, &ChildProcess::stdoutChunk, nullptr, nullptr);
    disconnect(this, &ChildProcess::stderrChunk, nullptr, nullptr);
    disconnect(this, &ChildProcess::exited, nullptr, nullptr);
    // Without a parent, no owner's destruction can take this object down while the process still
    // runs.
    setParent(nullptr);
    // With the process already over, onFinished() will not come again to delete it.
    if (!isRunning()) deleteLater();
}
