/*
 * Reads a file into memory under a size cap and reports the result as an outcome instead of
 * throwing; readRegularFile() turns other outcomes than Read into an exception. The size from
 * fstat only picks the first buffer, and the read loop decides where the content really ends. A
 * failure part-way replaces the whole result, so partial bytes are not handed out.
 */
#include "core/utils/RegularFile.h"

#include "core/utils/Errors.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFileRead resultOf(RegularFileRead::Outcome o, int error = 0) {
    RegularFileRead r;
    r.outcome = o;
    r.error = error;
    return r;
}

// ENOENT alone means Missing; a denied permission, for instance, stays Failed with its errno.
RegularFileRead failed(int error) {
    return resultOf(error == ENOENT ? RegularFileRead::Outcome::Missing : RegularFileRead::Outcome::Failed, error);
}

} // namespace

RegularFileRead RegularFileRead::read(const QString &path, qint64 maxBytes) {
    const QByteArray native = QFile::encodeName(path);
    // Checked before opening, so no FIFO or device is ever opened; and again
    // on the descriptor, in case the file was swapped in between.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return resultOf(Outcome::NotRegular);
    if (st.st_size > maxBytes) return resultOf(Outcome::TooLarge);

    // If a FIFO took the path after the check, O_NONBLOCK keeps open() from waiting for a writer;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    RegularFileRead r;
    r.outcome = Outcome::Read;
    if (::fstat(fd, &st) != 0) {
        r = failed(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r = resultOf(Outcome::NotRegular);
    } else {
        // One byte past the cap tells a file that grew since the check.
        r.bytes.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
        qsizetype done = 0;
        while (true) {
            // With a cap of 100 and a size of 40 the buffer starts at 41 bytes. A file that keeps
            // growing fills 41, then 82, then 101, and is refused there; one of exactly 100 bytes
            // still fits.
            if (done == r.bytes.size()) {
                if (done > maxBytes) {
                    r = resultOf(Outcome::TooLarge);
                    break;
                }
                r.bytes.resize(qsizetype(std::min<qint64>(qint64(done) * 2, maxBytes + 1)));
            }
            const ssize_t n = ::read(fd, r.bytes.data() + done, size_t(r.bytes.size() - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                r = failed(errno);
                break;
            }
            // End of file: the spare room is cut off, leaving just the bytes read.
            if (n == 0) {
                r.bytes.truncate(done);
                break;
            }
            done += n;
        }
    }
    ::close(fd);
    return r;
}

QString RegularFileRead::reason(const QString &path, qint64 maxBytes) const {
    switch (outcome) {
    case Outcome::Read: return QString();
    case Outcome::Missing: return path + QStringLiteral(" does not exist");
    case Outcome::NotRegular: return path + QStringLiteral(" is not a regular file");
    case Outcome::TooLarge: return path + QStringLiteral(" is larger than %1 bytes").arg(maxBytes);
    case Outcome::Failed: break;
    }
    return QStringLiteral("cannot read ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readRegularFile(const QString &path, qint64 maxBytes) {
    RegularFileRead r = RegularFileRead::read(path, maxBytes);
    if (!r.ok()) throw FileSystemError(r.reason(path, maxBytes).toStdString(), path);
    // A member is not moved implicitly on return; without std::move the bytes would be a second
    // QByteArray sharing the data.
    return std::move(r.bytes);
}
