/*
 * Replaces a file by filling a temporary one, flushing it and renaming it over the target, so a
 * failure before the rename leaves the old contents in place. writeFileAtomically picks the target
 * and runs Temporary's methods in a fixed order: create, mode changes, writes, flushAndClose,
 * renameOverTarget. The folder is flushed last. Failed system calls up to the rename surface as
 * AtomicFileError, and Temporary's destructor then removes what is left.
 */
#include "core/utils/AtomicFile.h"

#include "core/utils/WriterTempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Stage = AtomicFileError::Stage;

QByteArray atomicNativePath(const QString &path) { return QFile::encodeName(path); }

const char *describe(Stage stage) {
    switch (stage) {
    case Stage::Create: return "cannot create the temporary file";
    case Stage::KeepMode: return "cannot keep the file's mode";
    case Stage::Write: return "cannot write the temporary file";
    case Stage::Flush: return "cannot flush the temporary file";
    case Stage::Close: return "cannot write the temporary file";
    case Stage::Rename: return "cannot replace the file";
    case Stage::FlushFolder: return "cannot flush the folder";
    }
    return "cannot write";
}

// The temporary file of one write: removed on every way out but the rename.
class Temporary {
public:
    Temporary(QString path, QString target, const AtomicFileOptions &options)
        : path_(std::move(path)), target_(std::move(target)), options_(options) {}
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (named_) ::unlink(atomicNativePath(path_).constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    [[noreturn]] void fail(Stage stage, int error) { throw AtomicFileError(stage, error, target_, path_); }

    void create(mode_t mode) {
        const QString folder = QFileInfo(target_).absolutePath();
        if (options_.temp == AtomicFileOptions::Temp::Unnamed) {
            fd_ = ::open(atomicNativePath(folder).constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
            if (fd_ >= 0) return;
            // A file system without unnamed files takes a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(Stage::Create, errno);
        }
        fd_ = ::open(atomicNativePath(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        if (fd_ < 0) fail(Stage::Create, errno);
        // Set only after the open succeeded, so the destructor does not unlink a name this object
        // failed to open.
        named_ = true;
    }

    void write(const char *data, qint64 size) {
        qint64 done = 0;
        while (done < size) {
            // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round sends
            // 6 from data + 4. A result of 0 sets no errno, so it is reported as EIO instead of
            // looping forever.
            const ssize_t n = ::write(fd_, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(Stage::Write, n < 0 ? errno : EIO);
            done += n;
        }
    }

    void chmod(mode_t mode) {
        if (::fchmod(fd_, mode) != 0) fail(Stage::KeepMode, errno);
    }

    mode_t mode() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    void flushAndClose() {
        if (::fsync(fd_) != 0) fail(Stage::Flush, errno);
        // fd_ is cleared before the close, so the destructor cannot close the same number again,
        // even when the close fails.
        const int fd = std::exchange(fd_, -1);
        if (named_) {
            if (::close(fd) != 0) fail(Stage::Close, errno);
            return;
        }
        // The unnamed file gets its temporary name only now that it is whole.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        ::unlink(atomicNativePath(path_).constData());
        // linkat does not replace an existing name, hence the unlink before it. The /proc entry is
        // a symbolic link, and AT_SYMLINK_FOLLOW makes the call link the open file behind it; fd
        // must therefore stay open until this is done.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, atomicNativePath(path_).constData(), AT_SYMLINK_FOLLOW) !=
            0) {
            // Saved first because close may change errno.
            const int error = errno;
            ::close(fd);
            fail(Stage::Close, error);
        }
        named_ = true;
        if (::close(fd) != 0) fail(Stage::Close, errno);
    }

    void renameOverTarget() {
        // rename works only within one file system, so path_ and target_ must share one.
        if (::rename(atomicNativePath(path_).constData(), atomicNativePath(target_).constData()) != 0)
            fail(Stage::Rename, errno);
        named_ = false;
    }

private:
    QString path_;
    QString target_;
    // Held by reference: the options must outlive this object.
    const AtomicFileOptions &options_;
    int fd_ = -1;
    bool named_ = false;
};

void step(const AtomicFileOptions &options, const char *name) {
    // A callback that throws before "renamed" unwinds through Temporary, which leaves the target
    // untouched and removes the temporary file.
    if (options.step) options.step(name);
}

} // namespace

AtomicFileError::AtomicFileError(Stage stage, int error, const QString &path, const QString &temporaryPath)
    : FileSystemError(
          ("cannot write " + path + ": " + describe(stage) + ": " + QString::fromLocal8Bit(std::strerror(error)))
              .toStdString(),
          path),
      stage_(stage), error_(error), temporaryPath_(temporaryPath) {}

void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicFileOptions &options) {
    writeFileAtomically(
        path, [&bytes](const AtomicFileWrite &write) { write(bytes.constData(), bytes.size()); }, options);
}

void writeFileAtomically(const QString &path, const AtomicFileFill &fill, const AtomicFileOptions &options) {
    QString target = path;
    if (options.followLinks) {
        const QFileInfo info(path);
        // Without this the rename would replace the link itself with a regular file.
        if (info.isSymLink()) target = info.symLinkTarget();
    }
    if (options.removeStale) WriterTempFiles::removeStale(target, options.legacySuffixLength);

    struct stat existing {};
    const bool exists = ::stat(atomicNativePath(target).constData(), &existing) == 0;
    Temporary temp(WriterTempFiles::pathFor(target), target, options);
    temp.create(options.newFileMode);
    // fchmod is not subject to the umask, unlike the mode given to create. The mask 07777 strips
    // the file type bits and keeps the permission, setuid, setgid and sticky bits.
    if (options.keepMode && exists) temp.chmod(existing.st_mode & 07777);
    // Comes after the kept mode so that the execute bits are added to it: 0640 becomes 0751. In
    // the other order the kept mode would overwrite them.
    if (options.executable) temp.chmod(temp.mode() | S_IXUSR | S_IXGRP | S_IXOTH);
    fill([&temp](const char *data, qint64 size) { temp.write(data, size); });
    step(options, "written");
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    temp.flushAndClose();
    step(options, "flushed");
    temp.renameOverTarget();
    step(options, "renamed");

    // The rename lasts only once the folder's entry is on disk too.
    const QString folder = QFileInfo(target).absolutePath();
    const int dir = ::open(atomicNativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        // The new contents are already in place here, so this error means only that the rename may
        // not survive a crash. The temporary path is empty because no such file remains.
        if (options.folderFlushRequired) throw AtomicFileError(Stage::FlushFolder, errno, target, QString());
        return;
    }
    // EINVAL: a file system that cannot flush folders; nothing more to do there.
    const int flushed = ::fsync(dir);
    const int error = errno;
    ::close(dir);
    if (flushed != 0 && error != EINVAL && options.folderFlushRequired)
        throw AtomicFileError(Stage::FlushFolder, error, target, QString());
}
