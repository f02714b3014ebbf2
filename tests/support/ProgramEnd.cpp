#include "tests/support/ProgramEnd.h"

#include "core/rpcs/transport/HttpsGet.h"
#include "core/rpcs/transport/LiveExchangeCount.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>
#include <QEventLoop>

void settleCallsInFlight() {
#ifdef RIDOVUVI_SANITIZE
    // Only the leak checker looks at what is left; elsewhere waiting would
    // only cost time.
    pollUntil([] { return LiveExchangeCount::now() == 0; }, 10'000);
    // A fetch's connection kept for the next one (to a test's server that is
    // gone, or one that never answered) closes while the loop still runs.
    HttpsGet::closeKeptConnections();
    // A request that ended still has to reach its callers: its failure
    // resumes them through queued signals and zero-time timers, a few turns
    // of the loop each. Run the loop until it has nothing left to do.
    QEventLoop loop;
    for (int turns = 0; turns < 1000 && loop.processEvents(QEventLoop::AllEvents); ++turns) {}
#endif
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
