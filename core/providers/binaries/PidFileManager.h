#pragma once

#include "core/config/Binary.h"
#include "core/providers/binaries/BitcoinCorePidTracker.h"
#include "core/providers/binaries/ProcessTable.h"

#include <QObject>
#include <memory>
#include <optional>

class Logger;

// A decimal pid, trimmed; nothing for any other text.
std::optional<qint64> parsePidText(const QString &text);

// The pid and owner files of the daemons we start (<pids>/<executable>.pid and
// .owner), so that a later run can adopt a daemon that is still running
// instead of starting a second one; and the checks that a pid still names the
// right program. File and process-table work is small and done in place.
class PidFileManager : public QObject {
    Q_OBJECT
public:
    // Creates the folder when missing. Outside test mode the Bitcoin Core
    // tracker starts watching at once.
    explicit PidFileManager(QString pidDir, QObject *parent = nullptr);

    const QString &pidDir() const { return pidDir_; }
    QString pidFilePath(const Binary &binary) const;
    QString ownerFilePath(const Binary &binary) const;

    // Never fails: a failure is logged and leaves no file.
    void writePidFile(const Binary &binary, qint64 pid);
    // Throws FileSystemError.
    void writeOwnerFile(const Binary &binary, qint64 ownerPid);
    // The recorded pid, Bitcoin Core's own as a fallback; invalid content is
    // deleted. Never fails.
    std::optional<qint64> readPidFile(const Binary &binary);
    // Never fails.
    void deletePidFile(const Binary &binary);

    // Exists and has not merely exited awaiting its parent.
    bool isPidAlive(qint64 pid);
    std::optional<QString> getProcessName(qint64 pid);
    bool verifyProcessName(qint64 pid, const Binary &binary);
    // Alive and the right program.
    bool validatePid(qint64 pid, const Binary &binary);
    // validatePid, and what it found: the identity under which the process
    // may later be signalled.
    std::optional<ProcessIdentity> identify(qint64 pid, const Binary &binary);

    BitcoinCorePidTracker &tracker() { return *tracker_; }

private:
    QString pidDir_;
    std::shared_ptr<Logger> log_;
    BitcoinCorePidTracker *tracker_;
};
