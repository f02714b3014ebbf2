#include "core/utils/OpenSockets.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <dirent.h>
#include <unistd.h>

bool forEachOpenSocket(const QString &procRoot, qint64 pid, const std::function<bool(quint64 inode)> &each) {
    QByteArray path = QFile::encodeName(procRoot + QStringLiteral("/%1/fd").arg(pid));
    DIR *dir = ::opendir(path.constData());
    if (!dir) return false;
    path += '/';
    const qsizetype base = path.size();
    static constexpr char kPrefix[] = "socket:[";
    constexpr qsizetype kPrefixSize = sizeof kPrefix - 1;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        path.truncate(base);
        path.append(entry->d_name);
        char target[64];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        if (n <= kPrefixSize || target[n - 1] != ']' || std::memcmp(target, kPrefix, kPrefixSize) != 0) continue;
        bool ok = false;
        const quint64 inode = QByteArray::fromRawData(target + kPrefixSize, n - kPrefixSize - 1).toULongLong(&ok);
        if (ok && !each(inode)) break;
    }
    ::closedir(dir);
    return true;
}
