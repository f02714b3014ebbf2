/*
 * Runs a command-line tool as a child process and reports the outcome through a CliRun shared with
 * the caller. Output is read as it arrives, and the run completes on exit, on failure to start or
 * on the time limit. A run that hits the limit completes before its process has ended, so the
 * object lives on through terminate and kill until onFinished deletes it.
 */
#include "core/console/CliProcess.h"

#include "core/utils/Clock.h"

#include <QCoreApplication>
#include <csignal>

CliRunGroup::~CliRunGroup() {
    for (const QPointer<CliProcess> &process : processes_)
        if (process) process->stop();
}

void CliRunGroup::add(CliProcess *process) {
    // Finished processes have deleted themselves, which leaves null pointers here; dropping them
    // keeps the list from growing with each run.
    processes_.removeAll(QPointer<CliProcess>());
    processes_.append(process);
}

QList<qint64> CliRunGroup::runningPids() const {
    QList<qint64> out;
    for (const QPointer<CliProcess> &process : processes_)
        if (process && process->isRunning()) out.append(process->pid());
    return out;
}

CliProcess::CliProcess(std::shared_ptr<CliRun> run, int limitMs)
    : run_(std::move(run)), limit_(new Timer(this)), grace_(new Timer(this)) {
    limit_->setSingleShot(true);
    limit_->setInterval(limitMs);
    grace_->setSingleShot(true);
    grace_->setInterval(kKillGraceMs);
    connect(limit_, &Timer::timeout, this, &CliProcess::onLimit);
    connect(grace_, &Timer::timeout, this, [this] {
        if (isRunning()) process_.kill();
    });
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { read(QProcess::StandardOutput); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { read(QProcess::StandardError); });
    connect(&process_, &QProcess::finished, this, &CliProcess::onFinished);
    connect(&process_, &QProcess::errorOccurred, this, &CliProcess::onError);
}

std::shared_ptr<CliRun> CliProcess::start(const QString &program, const QStringList &args, int limitMs,
                                          CliRunGroup *group) {
    auto run = std::make_shared<CliRun>();
    auto *process = new CliProcess(run, limitMs);
    // Held by the application object, so a tool still running at exit is
    // stopped with it rather than left behind.
    process->setParent(QCoreApplication::instance());
    if (group) group->add(process);
    process->process_.setProgram(program);
    process->process_.setArguments(args);
    process->process_.setStandardInputFile(QProcess::nullDevice());
    // The limit runs before start(), which may report a failure before it returns: onError then
    // has a running timer to stop.
    process->limit_->start();
    process->process_.start(QIODevice::ReadOnly);
    return run;
}

void CliProcess::read(QProcess::ProcessChannel channel) {
    process_.setReadChannel(channel);
    const QByteArray bytes = process_.readAll();
    const bool isStdout = channel == QProcess::StandardOutput;
    QString &kept = isStdout ? run_->stdoutText : run_->stderrText;
    // Past the cap the bytes are only drained.
    if (bytes.isEmpty() || kept.size() >= kKeepChars) return;
    QStringDecoder &decoder = isStdout ? stdoutDecoder_ : stderrDecoder_;
    // The decoder holds back an incomplete character at the end of a read and joins it to the next
    // bytes of the same stream.
    const QString text = decoder.decode(bytes);
    kept.append(QStringView(text).left(kKeepChars - kept.size()));
}

void CliProcess::onFinished(int code, QProcess::ExitStatus status) {
    read(QProcess::StandardOutput);
    read(QProcess::StandardError);
    limit_->stop();
    grace_->stop();
    // A tool ended by a signal reports it as a shell would: 128 + the signal.
    run_->exitCode = status == QProcess::CrashExit ? 128 + (code > 0 ? code : SIGKILL) : code;
    // Completed last, so whoever awaits the run finds both outputs and the exit code in place.
    run_->done.complete();
    deleteLater();
}

void CliProcess::onError(QProcess::ProcessError error) {
    // Other errors, such as a crash, leave completion and deletion to onFinished; a failed start
    // emits no finished signal.
    if (error != QProcess::FailedToStart) return;
    limit_->stop();
    run_->startError = process_.errorString();
    run_->done.complete();
    deleteLater();
}

void CliProcess::onLimit() {
    run_->timedOut = true;
    run_->done.complete();
    stop();
}

void CliProcess::stop() {
    // A second call during the grace must not restart its timer, or the kill would be put off.
    if (!isRunning() || grace_->isActive()) return;
    process_.terminate();
    grace_->start();
}
