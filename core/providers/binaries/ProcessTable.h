#pragma once

#include <QString>
#include <QStringList>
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
    // Its command line (/proc/<pid>/cmdline), first argument first.
    QStringList arguments;

    bool isZombie() const { return state == QLatin1Char('Z'); }
};

// One process we may signal: its pid, the start time it had when we took
// charge of it, and the path of the program it runs.
struct ProcessIdentity {
    qint64 pid = 0;
    quint64 startTime = 0;
    QString executable;
    // For a daemon that is a script (a "#!" file) run by an interpreter: the
    // script's path, which its command line names; empty otherwise.
    QString script;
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
// the same start time and runs the same program (and script).
bool isSame(const ProcessIdentity &identity);
// What read() found, as an identity, with the script it runs (scriptOf).
ProcessIdentity identityOf(const ProcessInfo &info);

// The interpreter a "#!" file names (its first word, links resolved), or
// nothing for any other file.
std::optional<QString> interpreterOf(const QString &file);
// The script an interpreter runs: the first argument after the program that
// is a "#!" file (links resolved); empty when there is none.
QString scriptOf(const ProcessInfo &info);
// Whether the command line names script (links resolved) as an argument.
bool runsScript(const ProcessInfo &info, const QString &script);
// Whether the process is still on its way to the daemon: it runs the
// interpreter of the "#!" file we started (launched), or of a "#!" file in
// its own command line (a wrapper script that is about to exec the next
// one, "env" on its way to the real interpreter).
bool isLaunching(const ProcessInfo &info, const QString &launched);

enum class SignalResult { Sent, NotOurs, Failed };
// Sends sig only when isSame(identity) holds at that moment. Uses a pidfd so
// that the pid cannot change hands between the check and the signal.
SignalResult signal(const ProcessIdentity &identity, int sig, QString *error = nullptr);

// A handle that becomes readable when the process ends (a pidfd), -1 where
// the kernel has none; the caller closes it. Open it before checking that
// the pid still names the process meant, as signal() does.
int exitHandle(qint64 pid);

} // namespace ProcessTable
