#pragma once

#include <QString>
#include <optional>

// Moments of the program's start on the system's monotonic clock, written
// into the log with the line that names them, so that whoever started the
// process (the start-up benchmark) can split the time to a usable window into
// the process's own start, the set-up, the first paint and the first data.
namespace StartupMarks {

// The system's monotonic clock in milliseconds (CLOCK_MONOTONIC, the clock
// every process reads alike).
double monotonicMs();

// Remembers when main() began; called first thing there.
void mainEntered();

// The calling thread's CPU time in milliseconds (CLOCK_THREAD_CPUTIME_ID).
double threadCpuMs();

// The time the calling thread has spent ready to run but waiting for a CPU,
// in milliseconds (the kernel's scheduler statistics); nothing where the
// kernel does not tell.
std::optional<double> threadQueuedMs();

// " (monotonic <ms> ms", the moment main() began when known, the calling
// thread's CPU time and its time queued for a CPU where known, ")": appended
// to a start-up line of the log. Between two lines of the main thread, the
// time it spent neither on a CPU nor queued for one is the time it waited
// (for the daemon, mostly) rather than worked.
QString stamp();

} // namespace StartupMarks
