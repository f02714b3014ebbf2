#pragma once

#include "core/rpcs/transport/TaskTimeLimit.h"

// Every call of the debug window is held to a time limit: past it the tab
// shows the failure instead of waiting for ever.
inline constexpr int kDebugCallLimitMs = 30'000;
