#pragma once

#include <qcoro/qcorotask.h>

class RootRouter;

// Shows the unlock page on the router and completes when it closes. While one
// is open on a router, a second call waits for that same page instead of
// pushing another.
QCoro::Task<void> openUnlockPage(RootRouter &router);
