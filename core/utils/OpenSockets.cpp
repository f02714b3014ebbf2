/*
 * Finds a process's sockets by reading the link text of its open files. Listing a folder and
 * looking at one known file share the same path builder and link parser, so both accept exactly
 * the same links. A file that closes between readdir and readlink simply yields no inode and is
 * passed over.
 */
#include "core/utils/OpenSockets.h"

#include <QFile>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {
std::atomic<quint64> g_listings{0};

QByteArray fdFolder(const QString &procRoot, qint64 pid) {
    return QFile::encodeName(procRoot + QStringLiteral("/%1/fd").arg(pid));
}

// The inode of a "socket:[<inode>]" link at path; none for anything else.
std::optional<quint64> socketLinkedAt(const char *path) {
    static constexpr char kPrefix[] = "socket:[";
    constexpr qsizetype kPrefixSize = sizeof kPrefix - 1;
    char target[64];
    const ssize_t n = ::readlink(path, target, sizeof target - 1);
    // readlink gives -1 on failure and adds no terminating zero, so the length is tested before
    // the bytes. For "socket:[12345]" n is 14, and the number is the 14 - 8 - 1 = 5 characters
    // after the prefix.
    if (n <= kPrefixSize || target[n - 1] != ']' || std::memcmp(target, kPrefix, kPrefixSize) != 0) return std::nullopt;
    bool ok = false;
    const quint64 inode = QByteArray::fromRawData(target + kPrefixSize, n - kPrefixSize - 1).toULongLong(&ok);
    if (!ok) return std::nullopt;
    return inode;
}
} // namespace

bool forEachOpenSocketFile(const QString &procRoot, qint64 pid,
                           const std::function<bool(quint64 inode, const QByteArray &file)> &each) {
    QByteArray path = fdFolder(procRoot, pid);
    DIR *dir = ::opendir(path.constData());
    if (!dir) return false;
    g_listings.fetch_add(1, std::memory_order_relaxed);
    path += '/';
    const qsizetype base = path.size();
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        // One buffer serves every entry: it is cut back to the folder and slash before the next
        // name.
        path.truncate(base);
        path.append(entry->d_name);
        const std::optional<quint64> inode = socketLinkedAt(path.constData());
        if (inode && !each(*inode, QByteArray(entry->d_name))) break;
    }
    ::closedir(dir);
    return true;
}

bool forEachOpenSocket(const QString &procRoot, qint64 pid, const std::function<bool(quint64 inode)> &each) {
    return forEachOpenSocketFile(procRoot, pid, [&](quint64 inode, const QByteArray &) { return each(inode); });
}

std::optional<quint64> openSocketAt(const QString &procRoot, qint64 pid, const QByteArray &file) {
    // A slash in the name would lead to a path outside the fd folder's own entries.
    if (file.isEmpty() || file.contains('/')) return std::nullopt;
    const QByteArray path = fdFolder(procRoot, pid) + '/' + file;
    return socketLinkedAt(path.constData());
}

quint64 openFileFolderListings() { return g_listings.load(std::memory_order_relaxed); }
