#pragma once

#include <QString>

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

// " (monotonic <ms> ms)", and the moment main() began when known: appended
// to a start-up line of the log.
QString stamp();

} // namespace StartupMarks
