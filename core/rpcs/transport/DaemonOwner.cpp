#include "core/rpcs/transport/DaemonOwner.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <unistd.h>

namespace {
QStringList g_tables;

QStringList tables() {
    if (!g_tables.isEmpty()) return g_tables;
    return {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")};
}

// "0100007F:1F90": the address as the kernel holds it in memory, each 32-bit
// word printed as a host integer, then the port.
bool parseEndpoint(const QByteArray &field, QHostAddress *address, quint16 *port) {
    const qsizetype colon = field.indexOf(':');
    if (colon < 0) return false;
    const QByteArray hex = field.left(colon);
    if (hex.size() != 8 && hex.size() != 32) return false;
    quint8 bytes[16];
    for (qsizetype word = 0; word < hex.size() / 8; ++word) {
        bool ok = false;
        const quint32 value = hex.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok) return false;
        std::memcpy(bytes + word * 4, &value, 4);
    }
    if (hex.size() == 8) {
        quint32 networkOrder;
        std::memcpy(&networkOrder, bytes, 4);
        address->setAddress(qFromBigEndian(networkOrder));
    } else {
        address->setAddress(bytes);
    }
    bool ok = false;
    const uint p = field.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || p > 0xFFFF) return false;
    *port = quint16(p);
    return true;
}

bool sameHost(const QHostAddress &a, const QHostAddress &b) {
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

bool isWildcard(const QHostAddress &a) {
    return a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6;
}
} // namespace

std::vector<DaemonOwner::Socket> DaemonOwner::parseTable(const QByteArray &text) {
    std::vector<Socket> out;
    for (const QByteArray &line : text.split('\n')) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid …
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 8 || !f[0].endsWith(':')) continue;
        Socket s;
        bool stateOk = false, uidOk = false;
        s.state = f[3].toInt(&stateOk, 16);
        s.uid = f[7].toUInt(&uidOk, 10);
        if (!stateOk || !uidOk) continue;
        if (!parseEndpoint(f[1], &s.local, &s.localPort) || !parseEndpoint(f[2], &s.remote, &s.remotePort)) continue;
        out.push_back(s);
    }
    return out;
}

bool DaemonOwner::ownedBy(const std::vector<Socket> &sockets, const QHostAddress &peer, quint16 port,
                          quint16 localPort, uint uid) {
    bool found = false;
    for (const Socket &s : sockets) {
        if (s.localPort != port) continue;
        const bool acceptsOurs = s.state == kListen && (sameHost(s.local, peer) || isWildcard(s.local));
        // Only an established one: a closed connection's leftovers (TIME_WAIT) are listed as root's.
        const bool serverEnd = s.state == kEstablished && s.remotePort == localPort && sameHost(s.local, peer);
        if (!acceptsOurs && !serverEnd) continue;
        if (s.uid != uid) return false;
        found = true;
    }
    return found;
}

std::optional<QString> DaemonOwner::refusal(const QHostAddress &peer, quint16 port, quint16 localPort) {
    if (!peer.isLoopback()) return std::nullopt;
    std::vector<Socket> sockets;
    for (const QString &path : tables()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // /proc files report no size: read to the end.
        const std::vector<Socket> part = parseTable(file.readAll());
        sockets.insert(sockets.end(), part.begin(), part.end());
    }
    if (ownedBy(sockets, peer, port, localPort, uint(geteuid()))) return std::nullopt;
    return refusalText(port);
}

QString DaemonOwner::refusalText(quint16 port) {
    return QStringLiteral("The daemon on port %1 belongs to another user; refusing to send it the credentials").arg(port);
}

void DaemonOwner::setTablesForTest(QStringList paths) { g_tables = std::move(paths); }
