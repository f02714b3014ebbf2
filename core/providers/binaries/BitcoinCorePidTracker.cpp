/*
 * Keeps the process id found in Bitcoin Core's pid file as a cached value for others to ask for. A
 * timer and one direct call at the start both run check(), which replaces the value when the file
 * names another pid and drops it when the file is gone.
 */
#include "core/providers/binaries/BitcoinCorePidTracker.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"

#include <QFile>

BitcoinCorePidTracker::BitcoinCorePidTracker(std::shared_ptr<Logger> log, QObject *parent)
    : QObject(parent), log_(std::move(log)) {}

void BitcoinCorePidTracker::startWatching() {
    // The timer doubles as the mark of a running watch, so a second call cannot start another one.
    if (timer_) {
        log_->w(QStringLiteral("BitcoinCorePidTracker already watching"));
        return;
    }
    log_->d(QStringLiteral("Starting Bitcoin Core PID file watcher"));
    timer_ = new Timer(this);
    timer_->setInterval(kCheckIntervalMs);
    connect(timer_, &Timer::timeout, this, &BitcoinCorePidTracker::check);
    timer_->start();
    check();
}

void BitcoinCorePidTracker::check() {
    try {
        const QString path = filePath({datadirNetwork(BitcoinCore()), QStringLiteral("bitcoind.pid")});
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) throw FileSystemError(file.errorString().toStdString(), path);
            const auto pid = parsePidText(QString::fromUtf8(file.read(64)));
            // Text that holds no pid leaves the cached one in place; only a missing file clears
            // it. An equal pid is skipped, so the log tells of changes alone.
            if (pid && pid != cachedPid_) {
                cachedPid_ = pid;
                log_->i(QStringLiteral("Bitcoin Core PID updated from bitcoin.pid (%1): %2").arg(path).arg(*pid));
            }
        } else if (cachedPid_) {
            log_->d(QStringLiteral("bitcoin.pid file no longer exists at %1, clearing cached PID").arg(path));
            cachedPid_.reset();
        }
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Error checking Bitcoin Core PID file: ") + QString::fromUtf8(e.what()));
    }
}
