#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the process table (/proc) says about one pid.
struct ProcessInfo {
    qint64 pid = 0;
    // The kernel's short name of the program (at most 15 characters).
    QString name;
    // Clock ticks after boot when the process began; with the pid it names
    // one process for good, since a reused pid gets a new start time.
    quint64 startTime = 0;
    // The state letter: R, S, D, Z (exited, not yet reaped), …
    QChar state;
    // The path of the program it runs (/proc/<pid>/exe, without the
    // " (deleted)" of a file replaced since); empty when we may not see it.
    QString executable;

    bool isZombie() const { return state == QLatin1Char('Z'); }
};

// One process we may signal: its pid, the start time it had when we took
// charge of it, and the path of the program it runs.
struct ProcessIdentity {
    qint64 pid = 0;
    quint64 startTime = 0;
    QString executable;
};

// Reads the process table directly instead of running `ps`, and signals a
// pid only after confirming it still names the process we mean.
namespace ProcessTable {

enum class Lookup { Found, Missing, Unreadable };

// Missing when no such process exists; Unreadable (with error) when the
// table cannot be read at all.
Lookup read(qint64 pid, ProcessInfo &info, QString *error = nullptr);

// The largest pid Linux hands out (PID_MAX_LIMIT on 64-bit systems).
inline constexpr qint64 kMaxPid = 4'194'304;

// The process exists (and has not merely exited awaiting its parent), has
// the same start time and runs the same program.
bool isSame(const ProcessIdentity &identity);
// What read() found, as an identity.
ProcessIdentity identityOf(const ProcessInfo &info);

enum class SignalResult { Sent, NotOurs, Failed };
// Sends sig only when isSame(identity) holds at that moment. Uses a pidfd so
// that the pid cannot change hands between the check and the signal.
SignalResult signal(const ProcessIdentity &identity, int sig, QString *error = nullptr);

} // namespace ProcessTable
