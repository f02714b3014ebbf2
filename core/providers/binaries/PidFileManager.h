#pragma once

#include "core/config/Binary.h"
#include "core/providers/binaries/BitcoinCorePidTracker.h"
#include "core/providers/binaries/ProcessTable.h"

#include <QObject>
#include <memory>
#include <optional>

class Logger;

// A decimal pid in the range Linux hands out, trimmed; nothing for any other text.
std::optional<qint64> parsePidText(const QString &text);

// What a pid file names: the pid and, in files we write, the start time the
// process had (clock ticks after boot) and the program it ran. Together they
// name one process for good; a file of an older form holds the pid alone.
struct PidRecord {
    qint64 pid = 0;
    std::optional<quint64> startTime;
    std::optional<QString> executable;
    // The script an interpreter runs as the daemon (a "#!" file).
    std::optional<QString> script;
};

// The pid and owner files of the daemons we start (<pids>/<executable>.pid and
// .owner), so that a later run can adopt a daemon that is still running
// instead of starting a second one; and the checks that a pid still names the
// process we started. File and process-table work is small and done in place.
class PidFileManager : public QObject {
    Q_OBJECT
public:
    // Creates the folder when missing. Outside test mode the Bitcoin Core
    // tracker starts watching at once.
    explicit PidFileManager(QString pidDir, QObject *parent = nullptr);

    const QString &pidDir() const { return pidDir_; }
    QString pidFilePath(const Binary &binary) const;
    QString ownerFilePath(const Binary &binary) const;

    // Writes "<pid>\nstart=<start time>\nexe=<program>", and
    // "\nscript=<path>" for a script run by an interpreter. Never fails: a
    // failure is logged and leaves no file.
    void writePidFile(const Binary &binary, const ProcessIdentity &identity);
    // Throws FileSystemError.
    void writeOwnerFile(const Binary &binary, qint64 ownerPid);
    // The recorded pid (and start time), Bitcoin Core's own pid file as a
    // fallback. Content that names no process we could have started
    // (garbage, a pid out of range, this process) is deleted with a warning
    // that names the file. Never fails.
    std::optional<PidRecord> readPidFile(const Binary &binary);
    // Never fails.
    void deletePidFile(const Binary &binary);

    // Exists and has not merely exited awaiting its parent.
    bool isPidAlive(qint64 pid);
    std::optional<QString> getProcessName(qint64 pid);
    // The identity under which the process the record names may be adopted
    // and signalled: it lives, has the recorded start time, and runs the
    // recorded script (its command line names it; the interpreter is not
    // what tells one script daemon from another), else the recorded program,
    // or one of executables (exact paths) when the record names none. A live
    // process that fails the check is logged.
    std::optional<ProcessIdentity> identify(const PidRecord &record, const Binary &binary,
                                            const QStringList &executables);
    bool validatePid(const PidRecord &record, const Binary &binary, const QStringList &executables) {
        return identify(record, binary, executables).has_value();
    }

    BitcoinCorePidTracker &tracker() { return *tracker_; }

private:
    std::optional<PidRecord> parseRecord(const Binary &binary, const QString &path, const QString &content);

    QString pidDir_;
    std::shared_ptr<Logger> log_;
    BitcoinCorePidTracker *tracker_;
};
