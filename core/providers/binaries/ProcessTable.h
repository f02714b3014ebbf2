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

    bool isZombie() const { return state == QLatin1Char('Z'); }
};

// One process we may signal: its pid and the start time it had when we took
// charge of it, and the executable name it must still go by.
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

// The name rule: the lower-cased names contain one another.
bool nameMatches(const QString &processName, const QString &executable);

// The process exists (and has not merely exited awaiting its parent), has
// the same start time and still goes by the executable's name.
bool isSame(const ProcessIdentity &identity);

enum class SignalResult { Sent, NotOurs, Failed };
// Sends sig only when isSame(identity) holds at that moment. Uses a pidfd so
// that the pid cannot change hands between the check and the signal.
SignalResult signal(const ProcessIdentity &identity, int sig, QString *error = nullptr);

} // namespace ProcessTable
