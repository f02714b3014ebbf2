#include "core/paths/BinaryDownload.h"

#include "core/paths/BinaryPaths.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"

#include <QDir>
#include <QFileInfo>

namespace {
void logFailure(const Binary &binary, const std::exception &e) {
    Logger::fromLocator()->e(QStringLiteral("Error updating metadata for ") + binary.name() + QStringLiteral(": ") +
                             QString::fromUtf8(e.what()));
}

struct LocalFile {
    std::optional<QString> path;
    std::optional<QDateTime> modified;
};

// The path is where the daemon told it keeps the executable, not one the
// program looks at itself.
bool toldByDaemon(const Binary &binary, const QString &path, const QString &appDir) {
    try {
        return !executableCandidates(binary, appDir).contains(path);
    } catch (const std::exception &) {
        return true;
    }
}

QCoro::Task<LocalFile> findLocalFile(BinaryPtr binary, QString appDir) {
    LocalFile found;
    try {
        const QString path = co_await resolveBinaryPath(binary, appDir);
        const QFileInfo info(path);
        found.path = path;
        found.modified = info.lastModified();
    } catch (const std::exception &) {
        // Not installed (or not readable): no file, no time.
    }
    co_return found;
}
} // namespace

QCoro::Task<QString> resolveBinaryPath(BinaryPtr binary, QString appDir) {
    const QStringList candidates = executableCandidates(*binary, appDir);
    for (const QString &candidate : candidates) {
        if (isRunnableFile(candidate)) co_return candidate;
    }
    throw StateError("Binary not found");
}

QCoro::Task<BinaryPtr> updateLocalMetadata(BinaryPtr binary, QString appDir) {
    try {
        const LocalFile local = co_await findLocalFile(binary, appDir);
        // An executable the daemon runs from a folder of its own is not found
        // below the program's: the path and install time the daemon told stay
        // (a copy the program found itself and that is gone now is gone).
        if (!local.path && binary->metadata().binaryPath &&
            toldByDaemon(*binary, *binary->metadata().binaryPath, appDir))
            co_return binary;
        const bool inAppFolder = local.path && local.path->contains(appDir);
        const MetadataConfig &m = binary->metadata();
        // The daemon's download time is compared with its release time: the
        // file's own (a copy an installer placed, another clock) would offer
        // an update that does not exist, then not, as the two refreshes take
        // turns.
        const std::optional<QDateTime> downloaded =
            local.path && m.remoteTimestamp && m.downloadedTimestamp ? m.downloadedTimestamp : local.modified;
        co_return binary->copyWith(m.copyWith(local.path, downloaded, m.remoteTimestamp, inAppFolder));
    } catch (const std::exception &e) {
        logFailure(*binary, e);
    }
    co_return binary;
}

QCoro::Task<BinaryPtr> updateMetadata(BinaryPtr binary, QString appDir) {
    try {
        const BinaryPtr refreshed = co_await updateLocalMetadata(binary, appDir);
        const MetadataConfig &r = refreshed->metadata();
        co_return binary->copyWith(binary->metadata().copyWith(r.binaryPath, r.downloadedTimestamp,
                                                               binary->metadata().remoteTimestamp, r.inAppFolder));
    } catch (const std::exception &e) {
        logFailure(*binary, e);
    }
    co_return binary;
}
