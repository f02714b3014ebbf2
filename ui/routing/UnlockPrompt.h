#pragma once

#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>

class RootRouter;

// Shows the unlock page on the router and completes when it asks to leave
// (it has unlocked). It stays on the stack until the caller's route comes in
// over it: the answer is its entry, for the caller to remove (none when it
// has gone already). While one is open on a router, a second call waits for
// that same page instead of pushing another.
QCoro::Task<std::optional<quint64>> openUnlockPage(RootRouter &router);
