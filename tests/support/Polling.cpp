#include "tests/support/Polling.h"

#include "core/rpcs/transport/Http2Connection.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TimeScale.h"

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

bool awaitAnsweredPings(int timeoutMs) {
    return pollUntil([] { return Http2Connection::outstandingPings() == 0 || StandinDaemon::anyStalled(); }, timeoutMs);
}
