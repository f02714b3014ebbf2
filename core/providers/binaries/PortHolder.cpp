#include "core/providers/binaries/PortHolder.h"

#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/DaemonOwner.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {
constexpr int kTcpListenState = 0x0A;

bool listensOnLoopback(const DaemonOwner::Socket &s, quint16 port) {
    if (s.state != kTcpListenState || s.localPort != port) return false;
    return s.local.isLoopback() || s.local == QHostAddress::AnyIPv4 || s.local == QHostAddress::AnyIPv6;
}

// Whether the process has the socket among its open files. Read with readdir
// and readlink alone: a folder listing that looks at each entry costs a stat
// per open file, and the search below reads every process's folder.
bool hasOpen(const QByteArray &fdDir, const QByteArray &wanted) {
    DIR *dir = ::opendir(fdDir.constData());
    // Another user's fd folder cannot be read.
    if (!dir) return false;
    bool found = false;
    QByteArray path = fdDir + '/';
    const qsizetype base = path.size();
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        path.truncate(base);
        path.append(entry->d_name);
        char target[64];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        if (n == wanted.size() && std::memcmp(target, wanted.constData(), size_t(n)) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The holder found last: the start asks about the same listener several
// times, and its holder is looked at first.
struct LastHolder {
    QString procRoot;
    quint64 inode = 0;
    qint64 pid = 0;
};
thread_local LastHolder t_lastHolder;

QByteArray fdFolder(const QString &procRoot, qint64 pid) {
    return QFile::encodeName(procRoot + QStringLiteral("/%1/fd").arg(pid));
}

// The first of our processes with the socket among its open files.
std::optional<qint64> processHolding(quint64 inode, const QString &procRoot, qint64 likelyPid) {
    const QByteArray wanted = QStringLiteral("socket:[%1]").arg(inode).toLatin1();
    LastHolder &last = t_lastHolder;
    if (likelyPid > 0 && hasOpen(fdFolder(procRoot, likelyPid), wanted)) {
        last = {procRoot, inode, likelyPid};
        return likelyPid;
    }
    if (last.inode == inode && last.procRoot == procRoot && hasOpen(fdFolder(procRoot, last.pid), wanted))
        return last.pid;
    const QStringList pids = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric) continue;
        if (hasOpen(fdFolder(procRoot, pid), wanted)) {
            last = {procRoot, inode, pid};
            return pid;
        }
    }
    return std::nullopt;
}

// The first listener on the port among the sockets, and which process of ours holds it.
std::optional<PortHolder> holderAmong(const std::vector<DaemonOwner::Socket> &sockets, quint16 port,
                                      const QString &procRoot, qint64 likelyPid) {
    for (const DaemonOwner::Socket &s : sockets) {
        if (!listensOnLoopback(s, port)) continue;
        PortHolder holder;
        holder.uid = s.uid;
        holder.otherUser = s.uid != uint(geteuid());
        if (!holder.otherUser && s.inode != 0) {
            if (const auto pid = processHolding(s.inode, procRoot, likelyPid)) {
                holder.pid = *pid;
                QFile comm(procRoot + QStringLiteral("/%1/comm").arg(*pid));
                if (comm.open(QIODevice::ReadOnly)) holder.program = QString::fromUtf8(comm.readAll()).trimmed();
            }
        }
        return holder;
    }
    return std::nullopt;
}
} // namespace

QString PortHolder::describe() const {
    if (otherUser) return QStringLiteral("a process of another user (uid %1)").arg(uid);
    if (pid > 0) {
        const QString name = program.isEmpty() ? QStringLiteral("a process") : program;
        return QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
    }
    return QStringLiteral("a process of this user");
}

std::optional<PortHolder> PortHolder::find(quint16 port, qint64 likelyPid) {
    // The kernel names the port's listeners at once; the tables list every
    // socket of the machine and are read only when it cannot answer.
    if (const auto listeners = DaemonOwner::listeners(port))
        return holderAmong(*listeners, port, QStringLiteral("/proc"), likelyPid);
    return find(port, {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}, QStringLiteral("/proc"),
                likelyPid);
}

std::optional<PortHolder> PortHolder::find(quint16 port, const QStringList &tables, const QString &procRoot,
                                           qint64 likelyPid) {
    for (const QString &table : tables) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (auto holder = holderAmong(DaemonOwner::parseTable(file.readAll()), port, procRoot, likelyPid))
            return holder;
    }
    return std::nullopt;
}

bool PortHolder::holds(quint16 port, qint64 pid, const QString &procRoot) {
    if (pid <= 0) return false;
    std::vector<quint64> inodes;
    // Asked of the kernel, the port's listeners come alone; the process's
    // tables list every socket of the machine (read every poll, they cost
    // more than all the rest of the program at rest).
    if (procRoot == QLatin1String("/proc")) {
        if (const auto listeners = DaemonOwner::listeners(port)) {
            for (const DaemonOwner::Socket &s : *listeners)
                if (listensOnLoopback(s, port) && s.inode != 0) inodes.push_back(s.inode);
            return DaemonAdmission::heldBy(pid, inodes, procRoot);
        }
    }
    for (const char *table : {"tcp", "tcp6"}) {
        QFile file(procRoot + QStringLiteral("/%1/net/").arg(pid) + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const DaemonOwner::Socket &s : DaemonOwner::parseTable(file.readAll()))
            if (listensOnLoopback(s, port) && s.inode != 0) inodes.push_back(s.inode);
    }
    return DaemonAdmission::heldBy(pid, inodes, procRoot);
}
