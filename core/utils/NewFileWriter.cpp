/*
 * Turns a path into an open temporary file, a series of writes and one final link. The constructor
 * leaves fd_ and tempPath_ set, write() appends to that descriptor, and commit() gives both up
 * once the final name exists. Errors on the way pass through abort(), which can run repeatedly
 * because it resets whatever it releases.
 */
#include "core/utils/NewFileWriter.h"

#include "core/utils/Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string existsText(const QString &path) {
    return ("a file named " + QFileInfo(path).fileName() + " already exists in " + QFileInfo(path).absolutePath())
        .toStdString();
}

// Flushing the folder makes the new name itself survive a power cut. Failures are ignored, as the
// file is already in place by then.
void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

NewFileWriter::NewFileWriter(QString path) : path_(QFileInfo(path).absoluteFilePath()) {
    const QByteArray target = QFile::encodeName(path_);
    struct stat st;
    // lstat rather than stat, so a symbolic link whose target is gone also counts as an existing
    // file.
    if (::lstat(target.constData(), &st) == 0) throw FileSystemError(existsText(path_), path_);
    const QString folder = QFileInfo(path_).absolutePath();
    QByteArray pattern = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".") + QFileInfo(path_).fileName() + QStringLiteral(".XXXXXX")));
    // mkstemp creates the file with mode 0600, exclusively.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) fail("could not create a file in", errno);
    // Set only after creation succeeded, so a failed constructor gives abort() nothing to unlink.
    tempPath_ = pattern;
}

NewFileWriter::~NewFileWriter() {
    if (!committed_) abort();
}

void NewFileWriter::fail(const char *what, int error) {
    const int saved = error;
    abort();
    throw FileSystemError(
        std::string(what) + " " + QFileInfo(path_).absolutePath().toStdString() + ": " + std::strerror(saved), path_);
}

void NewFileWriter::write(const QByteArray &bytes) {
    if (fd_ < 0) throw FileSystemError("the backup file was closed before it was complete", path_);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("could not write to", errno);
        }
        // A write may take fewer bytes than asked: of 100 bytes with 60 taken, the next round
        // offers the last 40.
        data += n;
        left -= n;
    }
}

void NewFileWriter::commit() {
    if (fd_ < 0) throw FileSystemError("the backup file was closed before it was complete", path_);
    if (::fsync(fd_) != 0) fail("could not flush a file in", errno);
    if (::close(fd_) != 0) {
        // Linux releases the descriptor even when close() fails; abort() must not close a number
        // that may be in use again.
        fd_ = -1;
        fail("could not close a file in", errno);
    }
    fd_ = -1;
    // link() never replaces an existing name, unlike rename().
    if (::link(tempPath_.constData(), QFile::encodeName(path_).constData()) != 0) {
        // Saved first, since the close and unlink in abort() may overwrite errno.
        const int error = errno;
        abort();
        if (error == EEXIST) throw FileSystemError(existsText(path_), path_);
        throw FileSystemError("could not name the file in " + QFileInfo(path_).absolutePath().toStdString() + ": " +
                                  std::strerror(error),
                              path_);
    }
    ::unlink(tempPath_.constData());
    tempPath_.clear();
    committed_ = true;
    syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()));
}

void NewFileWriter::abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        ::unlink(tempPath_.constData());
        tempPath_.clear();
    }
}
