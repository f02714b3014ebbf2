/*
 * Checks a folder in three steps, existence, type and permission, and returns the system's text
 * for the first that fails.
 */
#include "core/utils/WritableDirectory.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> directoryNotWritableReason(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    // stat succeeded here, so errno holds no reason and ENOTDIR is named directly.
    if (!S_ISDIR(st.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // Creating an entry needs write and search permission on the folder.
    if (::access(native.constData(), W_OK | X_OK) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}
