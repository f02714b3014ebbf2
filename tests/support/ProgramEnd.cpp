#include "tests/support/ProgramEnd.h"

#include "core/rpcs/LiveExchangeCount.h"
#include "tests/support/Polling.h"

#include <QCoreApplication>

void settleCallsInFlight() {
#ifdef RIDOVUVI_SANITIZE
    // Only the leak checker looks at what is left; elsewhere waiting would
    // only cost time.
    pollUntil([] { return LiveExchangeCount::now() == 0; }, 10'000);
#endif
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
