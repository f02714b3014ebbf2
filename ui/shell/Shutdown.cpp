/*
 * Ends the process in an orderly way after SIGINT, SIGTERM or the closing of the last window. A
 * signal travels as one byte through a socket pair into the event loop, where drain() starts
 * handleSignal(); a closed last window leads to requestExit(). Both paths call begin(), and the
 * first to do so tells the orchestrator before exitProcess() finishes the settings writes and ends
 * the process. The shared flags are plain statics without locks, so this code belongs on one
 * thread, apart from the signal handler itself.
 */
#include "ui/shell/Shutdown.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/settings/FileStorage.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/shell/SidechainModule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Shutdown {
namespace {

bool &flag() {
    static bool value = false;
    return value;
}

// Empty by default, which means the real exit; a function set here replaces it.
ExitProcess &exitFunction() {
    static ExitProcess exit;
    return exit;
}

// The shutting-down lines must never keep the process from ending.
void logSafely(Logger::Level level, const QString &message) {
    try {
        Logger::fromLocator()->log(level, message, std::nullopt);
    } catch (...) {}
}

QString signalName(int signo) {
    return signo == SIGINT    ? QStringLiteral("SIGINT")
           : signo == SIGTERM ? QStringLiteral("SIGTERM")
                              : QStringLiteral("signal %1").arg(signo);
}

// Awaits the binary provider's farewell to the orchestrator, when there is
// a provider; failures are logged with prefix.
QCoro::Task<void> tellOrchestrator(QString failurePrefix) {
    const auto binaries = locator().maybeGet<BinaryProvider>();
    if (!binaries) co_return;
    // A failure stops here, so the caller still goes on to end the process.
    try {
        co_await binaries->onShutdown();
    } catch (...) {
        logSafely(Logger::Level::Error, failurePrefix + LogError(std::current_exception()).text);
    }
}

} // namespace

bool isShuttingDown() { return flag(); }

// Claims the shutdown: true for the first caller, false for later ones. A second Ctrl+C during the
// farewell therefore starts nothing new.
bool begin() {
    if (flag()) return false;
    flag() = true;
    return true;
}

static bool &startFailedFlag() {
    static bool failed = false;
    return failed;
}

void markStartFailed() { startFailedFlag() = true; }
bool startFailed() { return startFailedFlag(); }

void exitProcess(int code) {
    // A failed start must not look like success: 0 becomes 1, while a code such as 3 stays as it
    // is.
    if (code == 0 && startFailed()) code = 1;
    // A setting changed just before the end is on disk when the process goes.
    FileStorage::finishWrites();
    // A replacement may return, so callers must bear exitProcess() coming back. The real ending
    // below flushes stdio by hand, because _exit does not.
    if (exitFunction()) {
        exitFunction()(code);
        return;
    }
    // Like the end of a script: no destructors of objects that coroutines
    // and the daemons' supervision may still use.
    std::fflush(nullptr);
    ::_exit(code);
}

void setExitProcess(ExitProcess exit) { exitFunction() = std::move(exit); }

void resetForTests() {
    flag() = false;
    startFailedFlag() = false;
    exitFunction() = nullptr;
}

QString chainDisplayName() {
    if (const auto module = locator().maybeGet<SidechainModule>()) return module->chain()->name();
    return QStringLiteral("sidechain");
}

QCoro::Task<void> handleSignal(int signo) {
    // The shutdown already under way ends the process, so this one just stops.
    if (!begin()) co_return;
    logSafely(Logger::Level::Warning, QStringLiteral("received ") + signalName(signo) +
                                          QStringLiteral(", shutting down ") + chainDisplayName() +
                                          QStringLiteral(" runtime"));
    co_await tellOrchestrator(QStringLiteral("signal shutdown failed: "));
    exitProcess(0);
}

// Answers true either way. If a shutdown has already begun, it neither logs again nor waits for
// the other's farewell.
QCoro::Task<bool> handleExitRequest() {
    if (begin()) {
        logSafely(Logger::Level::Warning, QStringLiteral("received app exit request, shutting down ") +
                                              chainDisplayName() + QStringLiteral(" runtime"));
        co_await tellOrchestrator(QStringLiteral("app exit shutdown failed: "));
    }
    co_return true;
}

} // namespace Shutdown

namespace {

// File-wide because a signal handler gets no context of its own; -1 means not installed.
int signalWriteFd = -1;

void onOsSignal(int signo) {
    // write() may change errno, and the interrupted code could be about to read it, so the old
    // value is put back at the end.
    const int saved = errno;
    // One byte is enough for the signals installed: SIGINT is 2 and SIGTERM 15.
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Nothing else is safe here; a full socket only loses a repeat.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteFd, &byte, 1);
    errno = saved;
}

} // namespace

SignalShutdownHandler::SignalShutdownHandler(int readFd, QObject *parent)
    : QObject(parent), readFd_(readFd), notifier_(new QSocketNotifier(readFd, QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &SignalShutdownHandler::drain);
}

bool SignalShutdownHandler::isInstalled() { return signalWriteFd >= 0; }

void SignalShutdownHandler::install() {
    if (isInstalled()) return;
    int fds[2];
    // Non-blocking, so that the handler can't hang on a full socket and drain() can read until
    // nothing is left. Close-on-exec keeps both ends out of programs this process starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        Logger::fromLocator()->e(QStringLiteral("SignalShutdownHandler: no socket for signals; SIGINT and SIGTERM "
                                                "keep their default action"));
        return;
    }
    // The descriptor and the reader must be in place before sigaction(), or an early signal would
    // be written to -1 and lost.
    signalWriteFd = fds[1];
    // The application object owns the handler and must exist before install() is called.
    new SignalShutdownHandler(fds[0], QCoreApplication::instance());
    struct sigaction action = {};
    action.sa_handler = onOsSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void SignalShutdownHandler::drain() {
    unsigned char bytes[16];
    // Reads until the socket is empty: 20 waiting bytes come as 16, then 4, then -1 ends the loop.
    // Each byte starts its own handleSignal(), of which begin() lets at most one proceed.
    for (;;) {
        const ssize_t n = ::read(readFd_, bytes, sizeof bytes);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) detach(Shutdown::handleSignal(bytes[i]));
    }
}

AppExitHandler::AppExitHandler(QObject *parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::lastWindowClosed, this, [] { detach(requestExit()); });
}

// The QPointer turns null when the application deletes the handler, so install() can't delete it a
// second time.
QPointer<AppExitHandler> &AppExitHandler::current() {
    static QPointer<AppExitHandler> handler;
    return handler;
}

void AppExitHandler::install() {
    // Removes an earlier handler first; two of them would each answer the last window's closing.
    // Deleting null does nothing.
    delete current().data();
    // Closing the last window asks us first; we end the process ourselves.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    current() = new AppExitHandler(QCoreApplication::instance());
}

// Exits with 0, which exitProcess() turns into 1 after a failed start.
QCoro::Task<void> AppExitHandler::requestExit() {
    const bool mayExit = co_await Shutdown::handleExitRequest();
    if (mayExit) Shutdown::exitProcess(0);
}
