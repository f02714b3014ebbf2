#include "core/providers/binaries/OutputTail.h"

#include "core/utils/Errors.h"

#include <QDir>
#include <QFileInfo>

OutputTail::OutputTail(QString path) : path_(std::move(path)) {}

void OutputTail::reset() {
    file_.close();
    held_.clear();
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
        if (file_.pos() > kMaxFileBytes && QFile::resize(path_, 0)) file_.seek(0);
    }
    qsizetype end = held_.size();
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
