#pragma once

#include "core/rpcs/transport/TaskTimeLimit.h"

// Every call of the debug window is held to a time limit: past it the tab
// shows the failure instead of waiting for ever. The window's calls have no
// limit of their own to follow; 30 s is the one the wallet's balance calls to
// the same node have.
inline constexpr int kDebugCallLimitMs = 30'000;
