#include "core/rpcs/transport/DaemonAdmission.h"

#include "core/utils/OpenSockets.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <map>

namespace {
// Guarded port → the admitted process (0: none).
std::map<quint16, qint64> &guarded() {
    static std::map<quint16, qint64> ports;
    return ports;
}

bool isLoopback(const QString &host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The daemon is not running, as far as the person is concerned: what they
// read when a call had nowhere to go.
TransportError notRunning(quint16 port) {
    return TransportError(QStringLiteral("The daemon is not running on port %1").arg(port),
                          TransportError::Kind::notOurDaemon);
}

// The children of each thread of pid, as the kernel lists them.
QList<qint64> childrenOf(const QString &procRoot, qint64 pid) {
    QList<qint64> out;
    const QString taskDir = procRoot + QStringLiteral("/%1/task").arg(pid);
    for (const QString &task : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(taskDir + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray &word : file.readAll().simplified().split(' ')) {
            bool ok = false;
            const qint64 child = word.toLongLong(&ok);
            if (ok && child > 0) out << child;
        }
    }
    return out;
}
} // namespace

void DaemonAdmission::guard(quint16 port) { guarded().emplace(port, 0); }

void DaemonAdmission::admit(quint16 port, qint64 pid) {
    auto it = guarded().find(port);
    if (it != guarded().end()) it->second = pid > 0 ? pid : 0;
}

qint64 DaemonAdmission::admitted(quint16 port) {
    auto it = guarded().find(port);
    return it == guarded().end() ? 0 : it->second;
}

std::optional<TransportError> DaemonAdmission::refusal(const QUrl &url) {
    const int port = url.port();
    if (port <= 0) return std::nullopt;
    auto it = guarded().find(quint16(port));
    if (it == guarded().end() || it->second > 0 || !isLoopback(url.host())) return std::nullopt;
    return notRunning(quint16(port));
}

std::optional<TransportError> DaemonAdmission::listenerRefusal(quint16 port,
                                                               const std::vector<quint64> &listenerInodes) {
    auto it = guarded().find(port);
    if (it == guarded().end()) return std::nullopt;
    if (it->second <= 0) return notRunning(port);
    if (heldBy(it->second, listenerInodes)) return std::nullopt;
    return TransportError(QStringLiteral("Port %1 is held by a program that is not our daemon").arg(port),
                          TransportError::Kind::notOurDaemon);
}

bool DaemonAdmission::isRefusal(const std::exception_ptr &error) {
    return TransportError::kindOf(error) != TransportError::Kind::failure;
}

void DaemonAdmission::reset() { guarded().clear(); }

namespace {
// Where the daemon itself held its listeners when last looked: the adoption
// poll asks every few seconds about the same process and sockets, and one
// link per socket answers it instead of the daemon's whole fd folder.
struct HeldAt {
    QString procRoot;
    qint64 pid = 0;
    QHash<quint64, QByteArray> files; // inode → the daemon's open file
};
thread_local HeldAt t_heldAt;

bool stillHeldWhereSeen(qint64 pid, const std::vector<quint64> &inodes, const QString &procRoot) {
    const HeldAt &seen = t_heldAt;
    if (seen.pid != pid || seen.procRoot != procRoot) return false;
    for (quint64 inode : inodes) {
        const auto file = seen.files.constFind(inode);
        if (file == seen.files.cend() || openSocketAt(procRoot, pid, *file) != inode) return false;
    }
    return true;
}
} // namespace

bool DaemonAdmission::heldBy(qint64 pid, const std::vector<quint64> &inodes, const QString &procRoot) {
    if (pid <= 0 || inodes.empty()) return false;
    if (stillHeldWhereSeen(pid, inodes, procRoot)) return true;
    QSet<quint64> open;
    QHash<quint64, QByteArray> ownFiles;
    // The daemon, and what it started (a launcher that runs the daemon as its
    // child rather than in its place), a few generations down.
    QList<qint64> level{pid};
    QSet<qint64> seen;
    const auto allOpen = [&] {
        for (quint64 inode : inodes)
            if (!open.contains(inode)) return false;
        return true;
    };
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<qint64> next;
        for (qint64 p : level) {
            if (seen.contains(p)) continue;
            seen.insert(p);
            forEachOpenSocketFile(procRoot, p, [&](quint64 inode, const QByteArray &file) {
                open.insert(inode);
                if (depth == 0) ownFiles.insert(inode, file);
                return true;
            });
            // Usually the daemon itself holds them all: its children need no look.
            if (allOpen()) {
                if (depth == 0) t_heldAt = {procRoot, pid, ownFiles};
                return true;
            }
            next << childrenOf(procRoot, p);
        }
        level = next;
    }
    return false;
}
