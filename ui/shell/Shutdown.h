#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Logger;
class QSocketNotifier;

// The orderly end of the main window's process. A process-wide flag, once set
// never cleared, lets only the first of SIGINT, SIGTERM and the application's
// exit request (the last window closed) tell the orchestrator that this
// frontend leaves (BinaryProvider::onShutdown); the process then ends with
// code 0. Nothing here stops a daemon.
namespace Shutdown {

using ExitProcess = std::function<void(int code)>;

bool isShuttingDown();
// Sets the flag; true when this call set it.
bool begin();
// Ends the process at once (tests replace it); with code 1 instead of 0
// after markStartFailed.
void exitProcess(int code);
// The main window's start-up failed: the run ends as a failure whichever
// way it ends (the error screen closed, a signal).
void markStartFailed();
bool startFailed();
void setExitProcess(ExitProcess exit);
// Clears the flags and restores the real exit (tests).
void resetForTests();

// The first signal: logs, tells the orchestrator when a binary provider is
// registered, and ends the process with code 0. Later signals do nothing.
QCoro::Task<void> handleSignal(int signo);
// Tells the orchestrator unless a shutdown already runs; always answers
// that the application may exit.
QCoro::Task<bool> handleExitRequest();

// "Ridovuvi", from the registered module (the frame's name without one).
QString chainDisplayName();

} // namespace Shutdown

// Turns SIGINT and SIGTERM into events of the event loop: the operating
// system's handler only writes the signal's number into a socket that a
// notifier on the loop reads. Installed once per process, for its life.
class SignalShutdownHandler : public QObject {
    Q_OBJECT
public:
    static void install();
    static bool isInstalled();

private:
    explicit SignalShutdownHandler(int readFd, QObject *parent);
    void drain();

    int readFd_;
    QSocketNotifier *notifier_;
};

// Treats the last window closing as the application's exit request: the
// orchestrator is told (once, see Shutdown), then the process ends with code
// 0. Installing it again replaces the one installed before.
class AppExitHandler : public QObject {
    Q_OBJECT
public:
    static void install();
    // Runs the exit request as closing the last window does.
    static QCoro::Task<void> requestExit();

private:
    explicit AppExitHandler(QObject *parent);
    static QPointer<AppExitHandler> &current();
};
