#include "core/providers/binaries/PortHolder.h"

#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/DaemonOwner.h"
#include "core/utils/OpenSockets.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {
constexpr int kTcpListenState = 0x0A;

bool listensOnLoopback(const DaemonOwner::Socket &s, quint16 port) {
    if (s.state != kTcpListenState || s.localPort != port) return false;
    return s.local.isLoopback() || s.local == QHostAddress::AnyIPv4 || s.local == QHostAddress::AnyIPv6;
}

// Whether the process has the socket among its open files.
bool hasOpen(const QString &procRoot, qint64 pid, quint64 inode) {
    bool found = false;
    forEachOpenSocket(procRoot, pid, [&](quint64 open) {
        found = open == inode;
        return !found;
    });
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

// The first of our processes with the socket among its open files.
std::optional<qint64> processHolding(quint64 inode, const QString &procRoot, qint64 likelyPid) {
    LastHolder &last = t_lastHolder;
    if (likelyPid > 0 && hasOpen(procRoot, likelyPid, inode)) {
        last = {procRoot, inode, likelyPid};
        return likelyPid;
    }
    if (last.inode == inode && last.procRoot == procRoot && hasOpen(procRoot, last.pid, inode)) return last.pid;
    const QStringList pids = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric) continue;
        if (hasOpen(procRoot, pid, inode)) {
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
