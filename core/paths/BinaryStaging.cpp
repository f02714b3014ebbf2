/*
 * Copies the executables shipped in the bundle into the application's bin folder and skips those
 * already there unchanged. copyBinariesFromAssets supplies the two folders to
 * stageEmbeddedBinaries, which creates the destination, clears old files and then handles one name
 * after another. For each name the stamp and size are compared, stageBinary replaces the file, and
 * the new stamp is written last. An error with one executable is logged and does not stop the
 * others.
 */
#include "core/paths/BinaryStaging.h"

#include "core/config/BinaryLists.h"
#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/utils/AtomicFile.h"
#include "core/utils/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Upper limit of one read, 1048576 bytes, and so the widest step between two progress calls.
constexpr qint64 kChunkBytes = 1 << 20;

struct ShippedFile {
    qint64 size = 0;
    QString stamp;
};

ShippedFile shippedFile(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        throw FileSystemError(
            ("cannot read " + path + ": " + QString::fromLocal8Bit(std::strerror(errno))).toStdString(), path);
    }
    // Whole microseconds, with the rest cut off: 2048 bytes changed at 12.345678901 s give the
    // stamp "2048:12345678".
    const qint64 micros = qint64(st.st_mtim.tv_sec) * 1'000'000 + st.st_mtim.tv_nsec / 1000;
    return ShippedFile{qint64(st.st_size),
                       QString::number(qint64(st.st_size)) + QLatin1Char(':') + QString::number(micros)};
}

// The stamp describes the shipped file, not the copy, so the copy's own size is checked as well:
// one that was cut short or is missing is staged again even though its stamp matches. A stamp that
// cannot be read counts as not staged.
bool _isStaged(const QString &file, const QString &stampFile, qint64 size, const QString &stamp) {
    const QFileInfo staged(file);
    if (!QFileInfo::exists(stampFile) || !staged.exists() || staged.size() != size) return false;
    QFile f(stampFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(f.readAll()) == stamp;
}

void writeStamp(const QString &path, const QString &stamp) {
    writeFileAtomically(path, stamp.toUtf8(), AtomicFileOptions::unnamed());
}

void copyInto(const AtomicFileWrite &write, const QString &source, const ChunkWritten &onChunk) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        throw FileSystemError(("cannot read " + source + ": " + in.errorString()).toStdString(), source);
    }
    qint64 written = 0;
    while (true) {
        const QByteArray chunk = in.read(kChunkBytes);
        // An empty chunk means either the end of the file or a failed read; only the error state
        // tells them apart. Without the check a failed read would pass for a complete copy.
        if (chunk.isEmpty()) {
            if (in.error() != QFile::NoError)
                throw FileSystemError(("cannot read " + source + ": " + in.errorString()).toStdString(), source);
            break;
        }
        write(chunk.constData(), chunk.size());
        written += chunk.size();
        // The count already includes this chunk. An empty source makes no call at all.
        if (onChunk) onChunk(written);
    }
}

// Parameters are taken by value because a coroutine may outlive the caller's references while it
// is suspended.
QCoro::Task<void> _copyEmbeddedBinary(std::shared_ptr<Logger> logger, QString source, QString destination, QString name,
                                      QString label, ChunkWritten onChunk) {
    if (!isPlainFileName(name)) {
        logger->w(QStringLiteral("Failed to copy binary ") + label + QStringLiteral(": \"") + name +
                  QStringLiteral("\" is not a plain file name"));
        co_return;
    }
    const QString from = filePath({source, name});
    // The bundle need not hold every listed executable; one that is absent is passed over without
    // a log entry.
    if (!QFileInfo::exists(from)) co_return;
    const QString to = filePath({destination, name});
    try {
        const ShippedFile shipped = shippedFile(from);
        const QString stampFile = to + QStringLiteral(".stamp");
        if (_isStaged(to, stampFile, shipped.size, shipped.stamp)) co_return;
        co_await stageBinary(to, from, onChunk);
        // Must follow the copy. Written earlier, it could vouch for an old file of the same size
        // after a failed copy; this way an interruption in between only causes another copy next
        // time.
        writeStamp(stampFile, shipped.stamp);
        logger->d(QStringLiteral("Staged binary ") + label + QStringLiteral(" from ") + name + QStringLiteral(" at ") +
                  to);
    } catch (const std::exception &e) {
        logger->w(QStringLiteral("Failed to copy binary ") + label + QStringLiteral(": ") +
                  QString::fromUtf8(e.what()));
    }
}

} // namespace

QString embeddedBinDir() {
    // applicationDirPath needs an application object. Without one, the folder comes from the link
    // to the running executable that Linux keeps in /proc.
    const QString exeDir = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath()
                               : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    return QDir::cleanPath(filePath({exeDir, QStringLiteral("data"), QString::fromLatin1(kBundleAssetRoot),
                                     QStringLiteral("assets"), QStringLiteral("bin")}));
}

QList<BinaryPtr> allBinaries() {
    QList<BinaryPtr> out = coreBinaries();
    out.append(sidechainBinaries());
    out.append(binariesOf(ChainGroup::Shipped));
    return out;
}

QCoro::Task<void> copyBinariesFromAssets(std::shared_ptr<Logger> logger, QString appDataFolder) {
    co_await stageEmbeddedBinaries(std::move(logger), embeddedBinDir(), binDir(appDataFolder));
}

QCoro::Task<void> stageEmbeddedBinaries(std::shared_ptr<Logger> logger, QString source, QString destination,
                                        ChunkWritten onChunk) {
    // mkpath also succeeds when the folder already exists, so later starts pass here too.
    if (!QDir().mkpath(destination)) {
        throw FileSystemError(("Creation failed: " + destination).toStdString(), destination);
    }
    co_await removeAsideBinaries(destination);

    QList<QPair<QString, QString>> names; // executable name, label
    for (const BinaryPtr &b : allBinaries()) names.append(qMakePair(b->binary(), b->name()));
    // These two are listed by file name and not through a Binary, so the name serves as the label
    // too.
    names.append(qMakePair(QStringLiteral("cravel-cli"), QStringLiteral("cravel-cli")));
    names.append(qMakePair(QStringLiteral("hwi-daemon"), QStringLiteral("hwi-daemon")));
    for (const auto &[name, label] : names) {
        co_await _copyEmbeddedBinary(logger, source, destination, name, label, onChunk);
    }
    logger->d(QStringLiteral("Finished copying all available binaries to assets/bin"));
}

// The body never awaits, so the whole copy runs through without yielding to the event loop;
// onChunk is the only sign of progress meanwhile.
QCoro::Task<void> stageBinary(QString destination, QString source, ChunkWritten onChunk) {
    // On disk before the rename, so a crash cannot leave an empty executable
    // in place, and nothing of a copy cut short stays behind.
    AtomicFileOptions options = AtomicFileOptions::unnamed();
    options.keepMode = false;
    options.executable = true;
    options.followLinks = false;
    writeFileAtomically(
        destination, [&](const AtomicFileWrite &write) { copyInto(write, source, onChunk); }, options);
    co_return;
}

QCoro::Task<void> removeAsideBinaries(QString folder) {
    // Hidden adds dot files to the listing. System also lets in special files and broken links,
    // which the isFile test drops again.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && entry.filePath().endsWith(QLatin1String(".old"))) {
            // One that cannot be removed stays until the next start.
            QFile::remove(entry.filePath());
        }
    }
    co_return;
}
