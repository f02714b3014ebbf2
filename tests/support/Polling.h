#pragma once

#include <functional>

// Runs the event loop until done() holds or timeoutMs of real time pass, the
// QTRY_* way. Gives done()'s last answer.
bool pollUntil(const std::function<bool()> &done, int timeoutMs = 5000);
