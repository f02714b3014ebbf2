#include "tests/support/Polling.h"

#include "core/rpcs/transport/Http2Connection.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TimeScale.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool pollUntil(const std::function<bool()> &done, int timeoutMs) {
    // Scaled here, so every poll's limit fits the build.
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    while (!done()) {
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

void runQueuedEvents(int maxTurns) {
    QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher();
    // Two idle turns: one turn's events may post more for the next.
    int idleTurns = 0;
    for (int turn = 0; turn < maxTurns && idleTurns < 2; ++turn) {
        QCoreApplication::sendPostedEvents();
        const bool worked = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        idleTurns = worked ? 0 : idleTurns + 1;
    }
}

bool awaitAnsweredPings(int timeoutMs) {
    return pollUntil([] { return Http2Connection::outstandingPings() == 0 || StandinDaemon::anyStalled(); }, timeoutMs);
}
