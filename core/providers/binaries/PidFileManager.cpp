#include "core/providers/binaries/PidFileManager.h"

#include "core/config/KnownBinaries.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
void writeText(const QString &path, const QString &text) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw FileSystemError("cannot create folder", QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw FileSystemError(f.errorString().toStdString(), path);
    f.write(text.toUtf8());
    if (!f.commit()) throw FileSystemError(f.errorString().toStdString(), path);
}

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }
} // namespace

std::optional<qint64> parsePidText(const QString &text) {
    bool ok = false;
    const qint64 pid = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return pid;
}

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

void PidFileManager::writePidFile(const Binary &binary, qint64 pid) {
    const QString path = pidFilePath(binary);
    try {
        writeText(path, QString::number(pid));
        log_->d(QStringLiteral("Wrote PID file for %1: %2 (PID: %3)").arg(binary.name(), path).arg(pid));
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to write PID file for %1: %2").arg(binary.name(), errorText(e)));
    }
}

void PidFileManager::writeOwnerFile(const Binary &binary, qint64 ownerPid) {
    writeText(ownerFilePath(binary), QString::number(ownerPid));
}

std::optional<qint64> PidFileManager::readPidFile(const Binary &binary) {
    try {
        const QString path = pidFilePath(binary);
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(file.errorString().toStdString(), path);
            const QString content = QString::fromUtf8(file.read(4096));
            file.close();
            if (const auto pid = parsePidText(content)) return pid;
            log_->w(QStringLiteral("Invalid PID file content for %1: \"%2\"").arg(binary.name(), content));
            deletePidFile(binary);
        }
        if (dynamic_cast<const BitcoinCore *>(&binary) && tracker_->cachedPid()) {
            const qint64 pid = *tracker_->cachedPid();
            log_->i(QStringLiteral("Found Bitcoin Core PID %1 from native bitcoind.pid").arg(pid));
            return pid;
        }
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to read PID file for %1: %2").arg(binary.name(), errorText(e)));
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

bool PidFileManager::verifyProcessName(qint64 pid, const Binary &binary) {
    const auto name = getProcessName(pid);
    return name && ProcessTable::nameMatches(*name, binary.binary());
}

bool PidFileManager::validatePid(qint64 pid, const Binary &binary) { return identify(pid, binary).has_value(); }

std::optional<ProcessIdentity> PidFileManager::identify(qint64 pid, const Binary &binary) {
    if (!isPidAlive(pid)) return std::nullopt;
    ProcessInfo info;
    if (ProcessTable::read(pid, info) != ProcessTable::Lookup::Found || info.isZombie()) return std::nullopt;
    if (!ProcessTable::nameMatches(info.name, binary.binary())) {
        log_->w(QStringLiteral("PID %1 is alive but process name does not match %2").arg(pid).arg(binary.binary()));
        return std::nullopt;
    }
    ProcessIdentity id;
    id.pid = pid;
    id.startTime = info.startTime;
    id.executable = binary.binary();
    return id;
}
