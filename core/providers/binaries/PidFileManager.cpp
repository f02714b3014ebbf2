/*
 * Keeps on disk which process was started for a binary, and later decides whether a live process
 * is still that one. writePidFile stores the pid with its start time, program and script;
 * readPidFile takes the text apart through parseRecord and, for Bitcoin Core, falls back on the
 * pid its tracker has cached. A record read back is only a claim until identify has compared it
 * with the process table. Reading, writing and deleting a pid file log their failures instead of
 * throwing, while writeOwnerFile lets them through.
 */
#include "core/providers/binaries/PidFileManager.h"

#include "core/config/KnownBinaries.h"
#include "core/utils/AtomicFile.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The folder is made again on every write, so one removed since the constructor ran does no harm.
// When it cannot be made, this throws before the file is touched.
void writeText(const QString &path, const QString &text) {
    if (!QDir().mkpath(QFileInfo(path).path())) throw FileSystemError("cannot create folder", QFileInfo(path).path());
    writeFileAtomically(path, text.toUtf8(), AtomicFileOptions::unnamed());
}

// Accepts ASCII digits alone. Qt's number parsers also take a leading sign, so callers use both:
// "+42" would convert but is refused here. Empty text needs its own test, as the loop would let it
// pass.
bool isDecimal(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The path a candidate runs as: links resolved, as /proc shows it.
QString runPath(const QString &candidate) {
    // canonicalFilePath is empty for a path that does not exist; such a candidate is compared by
    // its cleaned spelling instead.
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(candidate) : canonical;
}
} // namespace

// "4242" with a line break after it gives 4242; "0", "-5" and digits too many for 64 bits give
// nothing.
std::optional<qint64> parsePidText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!isDecimal(trimmed)) return std::nullopt;
    bool ok = false;
    const qint64 pid = trimmed.toLongLong(&ok, 10);
    if (!ok || pid <= 0 || pid > ProcessTable::kMaxPid) return std::nullopt;
    return pid;
}

// log_ has to be set before tracker_, which is handed it. Members are initialised in the order the
// header declares them, so that order matters.
PidFileManager::PidFileManager(QString pidDir, QObject *parent)
    : QObject(parent), pidDir_(std::move(pidDir)), log_(Logger::fromLocator()),
      tracker_(new BitcoinCorePidTracker(log_, this)) {
    if (!QDir(pidDir_).exists()) {
        QDir().mkpath(pidDir_);
        log_->d(QStringLiteral("Created PID directory: ") + pidDir_);
    }
    if (!Environment::isInTest()) tracker_->startWatching();
}

QString PidFileManager::pidFilePath(const Binary &binary) const {
    return pidDir_ + QLatin1Char('/') + binary.binary() + QStringLiteral(".pid");
}

QString PidFileManager::ownerFilePath(const Binary &binary) const {
    return pidDir_ + QLatin1Char('/') + binary.binary() + QStringLiteral(".owner");
}

// For pid 4242 started at tick 981234 the lines are "4242", "start=981234" and "exe=" with the
// path, the form parseRecord takes apart. The script line is left out when there is none, because
// identify prefers a script to the program.
void PidFileManager::writePidFile(const Binary &binary, const ProcessIdentity &identity) {
    const QString path = pidFilePath(binary);
    try {
        QString text =
            QStringLiteral("%1\nstart=%2\nexe=").arg(identity.pid).arg(identity.startTime) + identity.executable;
        if (!identity.script.isEmpty()) text += QStringLiteral("\nscript=") + identity.script;
        writeText(path, text);
        log_->d(QStringLiteral("Wrote PID file for %1: %2 (PID: %3)").arg(binary.name(), path).arg(identity.pid));
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to write PID file for %1: %2").arg(binary.name(), LogError(e).text));
    }
}

void PidFileManager::writeOwnerFile(const Binary &binary, qint64 ownerPid) {
    writeText(ownerFilePath(binary), QString::number(ownerPid));
}

// The first fault found sets why, which ends the loop and condemns the whole file, so a
// half-understood record is not returned.
std::optional<PidRecord> PidFileManager::parseRecord(const Binary &binary, const QString &path,
                                                     const QString &content) {
    // "<pid>" (older files), then "start=<ticks>" and "exe=<path>" lines.
    const QStringList lines = content.trimmed().split(QLatin1Char('\n'));
    QString why;
    PidRecord record;
    if (const auto pid = parsePidText(lines[0]); !pid) {
        // "0" is made of digits but out of range, so it is reported as no such process id; "abc"
        // is reported as not a pid.
        why = isDecimal(lines[0].trimmed()) ? QStringLiteral("no such process id") : QStringLiteral("not a pid");
    } else if (*pid == QCoreApplication::applicationPid()) {
        // Pids are reused, so an old file can name this very process, and adopting it would mean
        // signalling ourselves.
        why = QStringLiteral("the pid of this process");
    } else {
        record.pid = *pid;
    }
    for (qsizetype i = 1; i < lines.size() && why.isEmpty(); ++i) {
        const QString line = lines[i];
        // Each key may appear once: a second "start=" line finds startTime set, matches no branch
        // and ends as an unexpected line. The paths must be absolute, hence the slash in the two
        // prefixes below.
        if (line.startsWith(QLatin1String("start=")) && !record.startTime) {
            const QString ticks = line.mid(6).trimmed();
            bool ok = false;
            record.startTime = ticks.toULongLong(&ok, 10);
            if (!ok || !isDecimal(ticks)) why = QStringLiteral("the start time is not a number");
        } else if (line.startsWith(QLatin1String("exe=/")) && !record.executable) {
            // Cuts off "exe=" but keeps the slash that was matched with it.
            record.executable = line.mid(4);
        } else if (line.startsWith(QLatin1String("script=/")) && !record.script) {
            record.script = line.mid(7);
        } else {
            why = QStringLiteral("unexpected line");
        }
    }
    if (why.isEmpty()) return record;
    log_->w(QStringLiteral("Invalid PID file content for %1: \"%2\" (%3: %4)").arg(binary.name(), content, path, why));
    deletePidFile(binary);
    return std::nullopt;
}

std::optional<PidRecord> PidFileManager::readPidFile(const Binary &binary) {
    try {
        const QString path = pidFilePath(binary);
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(file.errorString().toStdString(), path);
            // At most 4096 bytes are read, however large the file is.
            const QString content = QString::fromUtf8(file.read(4096));
            file.close();
            // A refused record does not end the search; Bitcoin Core may still be found through
            // its tracker.
            if (auto record = parseRecord(binary, path, content)) return record;
        }
        if (dynamic_cast<const BitcoinCore *>(&binary) && tracker_->cachedPid()) {
            const qint64 pid = *tracker_->cachedPid();
            log_->i(QStringLiteral("Found Bitcoin Core PID %1 from native bitcoind.pid").arg(pid));
            // Only the pid is known here, so identify will go by the executables its caller
            // passes.
            PidRecord record;
            record.pid = pid;
            return record;
        }
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to read PID file for %1: %2").arg(binary.name(), LogError(e).text));
    }
    return std::nullopt;
}

void PidFileManager::deletePidFile(const Binary &binary) {
    const QString path = pidFilePath(binary);
    if (!QFile::exists(path)) return;
    QFile file(path);
    if (file.remove()) {
        log_->d(QStringLiteral("Deleted PID file for %1: %2").arg(binary.name(), path));
    } else {
        log_->e(QStringLiteral("Failed to delete PID file for %1: %2").arg(binary.name(), file.errorString()));
    }
}

// A process whose entry cannot be read counts as not alive, and the log tells that case from a
// missing one.
bool PidFileManager::isPidAlive(qint64 pid) {
    ProcessInfo info;
    QString error;
    switch (ProcessTable::read(pid, info, &error)) {
    case ProcessTable::Lookup::Found: return !info.isZombie();
    case ProcessTable::Lookup::Missing: return false;
    case ProcessTable::Lookup::Unreadable: break;
    }
    log_->e(QStringLiteral("Could not check if PID %1 is alive: %2").arg(pid).arg(error));
    return false;
}

std::optional<QString> PidFileManager::getProcessName(qint64 pid) {
    ProcessInfo info;
    QString error;
    switch (ProcessTable::read(pid, info, &error)) {
    case ProcessTable::Lookup::Found: {
        const QString name = info.name.trimmed();
        if (name.isEmpty()) return std::nullopt;
        return name;
    }
    case ProcessTable::Lookup::Missing: return std::nullopt;
    case ProcessTable::Lookup::Unreadable: break;
    }
    log_->e(QStringLiteral("Failed to get process name for PID %1: %2").arg(pid).arg(error));
    return std::nullopt;
}

std::optional<ProcessIdentity> PidFileManager::identify(const PidRecord &record, const Binary &binary,
                                                        const QStringList &executables) {
    if (!isPidAlive(record.pid)) return std::nullopt;
    ProcessInfo info;
    // Read again for the details, and checked again, because the process may have ended since the
    // call above.
    if (ProcessTable::read(record.pid, info) != ProcessTable::Lookup::Found || info.isZombie()) return std::nullopt;
    bool sameProgram = false;
    if (record.script) {
        sameProgram = ProcessTable::runsScript(info, *record.script);
    } else if (record.executable) {
        sameProgram = info.executable == *record.executable;
    } else {
        // The process table shows resolved paths, so a candidate given as a link has to be
        // resolved before the two can be equal.
        for (const QString &candidate : executables) sameProgram = sameProgram || info.executable == runPath(candidate);
    }
    // A record without a start time matches any; the program check then stands alone.
    const bool sameStart = !record.startTime || *record.startTime == info.startTime;
    if (info.executable.isEmpty() || !sameProgram || !sameStart) {
        // The pid went to another process since the file was written.
        log_->w(QStringLiteral("PID %1 is alive but is not the %2 recorded in %3")
                    .arg(record.pid)
                    .arg(binary.binary(), pidFilePath(binary)));
        return std::nullopt;
    }
    // Built from the process as it is now, not from the file, which may have held the pid alone.
    return ProcessTable::identityOf(info);
}
