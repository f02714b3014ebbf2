/*
 * Waits for tests that run the event loop in short turns: up to 10 ms of events, then 1 ms of
 * sleep so that a wait does not keep a core busy. The time limits are scaled inside pollUntil(),
 * so the functions built on it hand theirs over unscaled. runQueuedEvents() counts turns instead
 * of time.
 */
#include "tests/support/Polling.h"

#include "core/rpcs/transport/Http2Connection.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TimeScale.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

bool pollUntil(const std::function<bool()> &done, int timeoutMs) {
    // Scaled here, so every poll's limit fits the build.
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    while (!done()) {
        // Asked once more, since done() may have come true between the check above and the
        // deadline.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void runEventLoopFor(int ms) {
    QDeadlineTimer deadline(scaledMs(ms));
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

bool awaitCallsSettled(StandinDaemon &daemon, const QStringList &methods, int quietMs, int timeoutMs) {
    const auto count = [&] { return daemon.callCount(methods); };
    std::size_t seen = count();
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer asked;
    asked.start();
    return pollUntil(
        [&] {
            // The call log is asked over a socket: a few times a second is enough.
            if (asked.elapsed() < 50) return false;
            asked.restart();
            const std::size_t now = count();
            // Any change starts the quiet time again: counts of 3, 3, 4 measure it from the 4.
            if (now != seen) {
                seen = now;
                quiet.restart();
            }
            return quiet.elapsed() >= scaledMs(quietMs);
        },
        timeoutMs);
}

void runQueuedEvents(int maxTurns) {
    QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
    // Two idle turns: one turn's events may post more for the next.
    int idleTurns = 0;
    for (int turn = 0; turn < maxTurns && idleTurns < 2; ++turn) {
        QCoreApplication::sendPostedEvents();
        // Without a dispatcher a turn counts as idle, so the loop ends after two.
        const bool worked = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        idleTurns = worked ? 0 : idleTurns + 1;
    }
}

bool awaitAnsweredPings(int timeoutMs) {
    return pollUntil([] { return Http2Connection::outstandingPings() == 0 || StandinDaemon::anyStalled(); }, timeoutMs);
}
