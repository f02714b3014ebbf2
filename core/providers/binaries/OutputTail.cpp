/*
 * Reads growing output files piece by piece and keeps such files from growing without limit.
 * OutputTail holds a read position in one file and hands out decoded text up to the last line end,
 * keeping the rest for the next read. OutputBound needs no reader: it watches a folder's output
 * logs and empties those over its limit, looking by timer whenever not everything can be watched.
 */
#include "core/providers/binaries/OutputTail.h"

#include "core/utils/Clock.h"
#include "core/utils/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

OutputTail::OutputTail(QString path) : path_(std::move(path)) {}

void OutputTail::reset() {
    file_.close();
    held_.clear();
    // Half a character left over from the previous run would otherwise be joined to the first new
    // bytes.
    decoder_.resetState();
    const QString folder = QFileInfo(path_).path();
    if (!QDir().mkpath(folder)) throw FileSystemError("cannot create folder " + folder.toStdString(), folder);
    QFile truncate(path_);
    if (!truncate.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw FileSystemError(("cannot write " + path_ + ": " + truncate.errorString()).toStdString(), path_);
    }
    truncate.close();
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw FileSystemError(("cannot read " + path_ + ": " + file_.errorString()).toStdString(), path_);
    }
}

QString OutputTail::read(bool flush) {
    if (file_.isOpen()) {
        // Emptied behind us (trimmed, or by hand): go on from its new start.
        if (file_.size() < file_.pos()) file_.seek(0);
        const QByteArray bytes = file_.readAll();
        if (!bytes.isEmpty()) held_ += decoder_.decode(bytes);
        // The position is compared, not the size: the text up to there is already in held_. If
        // emptying fails, the position stays and reading simply goes on.
        if (file_.pos() > kMaxFileBytes && QFile::resize(path_, 0)) file_.seek(0);
    }
    qsizetype end = held_.size();
    // With "a\nbc" held, the line end is at 1, so "a\n" goes out and "bc" stays. Without any line
    // end -1 + 1 gives 0 and nothing goes out, until the held text passes its limit and is given
    // out whole.
    if (!flush && end <= kMaxHeldChars) end = held_.lastIndexOf(QLatin1Char('\n')) + 1;
    const QString out = held_.left(end);
    held_.remove(0, end);
    return out;
}

bool OutputTail::trimIfOversized(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= kMaxFileBytes) return false;
    return QFile::resize(path, 0);
}

OutputBound::OutputBound(QString folder, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), watcher_(new QFileSystemWatcher(this)), timer_(new Timer(this)) {
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { look(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        const QFileInfo info(path);
        if (info.isFile() && info.size() > kMaxBytes) QFile::resize(path, 0);
        // Replaced or removed: watched again when it comes back.
        if (!info.exists()) look();
    });
    timer_->setInterval(kLookMs);
    connect(timer_, &Timer::timeout, this, [this] { look(); });
    look();
}

// Can be run at any time: it works out which paths should be watched now and adds only those that
// are not. A log removed and made again has dropped out of the watcher, so it is picked up here.
void OutputBound::look() {
    QStringList wanted;
    const QFileInfo folder(folder_);
    // Not there yet: the folder above tells when it comes.
    if (!folder.isDir() && QFileInfo(folder.path()).isDir()) wanted << folder.path();
    if (folder.isDir()) {
        wanted << folder_;
        const QDir dir(folder_);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.stdout.log"), QStringLiteral("*.stderr.log")}, QDir::Files)) {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).size() > kMaxBytes) QFile::resize(path, 0);
            wanted << path;
        }
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList missing;
    for (const QString &path : wanted)
        if (!watched.contains(path)) missing << path;
    // addPaths() returns the paths it could not watch, so a single refusal keeps the timer going,
    // as does having nothing to watch at all.
    const bool allWatched = !wanted.isEmpty() && (missing.isEmpty() || watcher_->addPaths(missing).isEmpty());
    // The folder above was only needed until this one appeared.
    if (folder.isDir() && watched.contains(folder.path())) watcher_->removePath(folder.path());
    // Without change reports, a look now and then instead.
    if (allWatched) timer_->stop();
    else if (!timer_->isActive()) timer_->start();
}
