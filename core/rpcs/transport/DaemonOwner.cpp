#include "core/rpcs/transport/DaemonOwner.h"

#include "core/rpcs/transport/DaemonAdmission.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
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

bool sameHost(const QHostAddress &a, const QHostAddress &b) { return a.isEqual(b, QHostAddress::TolerantConversion); }

bool isWildcard(const QHostAddress &a) { return a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6; }

constexpr int kTcpEstablished = 1;
constexpr int kTcpListen = 10;

// A socket's address as the diagnostics carry it: network byte order, an IPv4
// address in the first word.
void putAddress(const QHostAddress &address, __be32 *out) {
    std::memset(out, 0, 16);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = qToBigEndian(address.toIPv4Address());
        std::memcpy(out, &v4, 4);
    } else {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        std::memcpy(out, v6.c, 16);
    }
}

QHostAddress takeAddress(int family, const __be32 *in) {
    if (family == AF_INET) {
        quint32 v4;
        std::memcpy(&v4, in, 4);
        return QHostAddress(qFromBigEndian(v4));
    }
    quint8 v6[16];
    std::memcpy(v6, in, 16);
    return QHostAddress(v6);
}

// One request on the socket diagnostics interface; every socket it answers
// with goes to `out`. False when the kernel could not be asked or refused:
// a lookup of one socket that is not there is answered with an error.
bool diagnose(int fd, int family, const inet_diag_sockid &id, quint32 states, bool dump,
              std::vector<DaemonOwner::Socket> *out) {
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | (dump ? NLM_F_DUMP : 0);
    message.request.sdiag_family = quint8(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = states;
    message.request.id = id;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &message, sizeof(message), 0, reinterpret_cast<sockaddr *>(&kernel), sizeof(kernel)) < 0)
        return false;
    alignas(nlmsghdr) char buffer[16384];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return false;
        int left = int(n);
        for (auto *h = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE) return true;
            if (h->nlmsg_type == NLMSG_ERROR) return false;
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
            const auto *m = static_cast<const inet_diag_msg *>(NLMSG_DATA(h));
            DaemonOwner::Socket s;
            s.local = takeAddress(m->idiag_family, m->id.idiag_src);
            s.localPort = ntohs(m->id.idiag_sport);
            s.remote = takeAddress(m->idiag_family, m->id.idiag_dst);
            s.remotePort = ntohs(m->id.idiag_dport);
            s.state = m->idiag_state == kTcpListen        ? DaemonOwner::kListen
                      : m->idiag_state == kTcpEstablished ? DaemonOwner::kEstablished
                                                          : m->idiag_state;
            s.uid = m->idiag_uid;
            s.inode = m->idiag_inode;
            out->push_back(s);
        }
        // The answer to a lookup of one socket is one message, without an end mark.
        if (!dump) return true;
    }
}

// Every listener on the port, of both families (a dual-stack one takes IPv4
// too). The kernel skips the other ports' listeners and, asked for listeners
// only, every connection: cheap however many sockets the machine holds.
std::optional<std::vector<DaemonOwner::Socket>> listenersOn(int fd, quint16 port) {
    inet_diag_sockid any{};
    any.idiag_sport = htons(port);
    any.idiag_cookie[0] = any.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::vector<DaemonOwner::Socket> listeners;
    for (int family : {AF_INET, AF_INET6}) {
        if (!diagnose(fd, family, any, 1u << kTcpListen, true, &listeners)) return std::nullopt;
    }
    std::vector<DaemonOwner::Socket> out;
    for (const DaemonOwner::Socket &s : listeners)
        if (s.localPort == port) out.push_back(s);
    return out;
}

class DiagSocket {
public:
    DiagSocket() : fd_(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {
        if (fd_ < 0) return;
        // The kernel answers while it takes the request; this only bounds a wait that should not happen.
        const timeval limit{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~DiagSocket() {
        if (fd_ >= 0) close(fd_);
    }
    DiagSocket(const DiagSocket &) = delete;
    DiagSocket &operator=(const DiagSocket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};
} // namespace

std::optional<std::vector<DaemonOwner::Socket>> DaemonOwner::listeners(quint16 port) {
    const DiagSocket diag;
    if (diag.fd() < 0) return std::nullopt;
    return listenersOn(diag.fd(), port);
}

std::optional<std::vector<DaemonOwner::Socket>> DaemonOwner::askKernel(const QHostAddress &peer, quint16 port,
                                                                       quint16 localPort) {
    bool v4 = false;
    const quint32 peerV4 = peer.toIPv4Address(&v4); // also a v4-mapped one
    const QHostAddress server = v4 ? QHostAddress(peerV4) : peer;
    if (!server.isLoopback()) return std::nullopt;
    const DiagSocket diag;
    if (diag.fd() < 0) return std::nullopt;
    std::optional<std::vector<Socket>> listeners = listenersOn(diag.fd(), port);
    if (!listeners) return std::nullopt;
    std::vector<Socket> sockets = std::move(*listeners);
    // The server's end of our connection, by its four addresses. A loopback
    // connection leaves from 127.0.0.1 (or ::1) unless it went to that very address.
    const QHostAddress ours = v4 ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::LocalHostIPv6);
    for (const QHostAddress &from : {ours, server}) {
        inet_diag_sockid id{};
        putAddress(server, id.idiag_src);
        id.idiag_sport = htons(port);
        putAddress(from, id.idiag_dst);
        id.idiag_dport = htons(localPort);
        id.idiag_cookie[0] = id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
        std::vector<Socket> found;
        // A lookup that misses may still answer with the listener the kernel would pick.
        if (!diagnose(diag.fd(), v4 ? AF_INET : AF_INET6, id, ~0u, false, &found)) continue;
        for (const Socket &s : found) {
            if (s.state != kEstablished || s.localPort != port || s.remotePort != localPort) continue;
            sockets.push_back(s);
            return sockets;
        }
    }
    return std::nullopt;
}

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
        // … timeout inode
        if (f.size() > 9) s.inode = f[9].toULongLong();
        out.push_back(s);
    }
    return out;
}

bool DaemonOwner::ownedBy(const std::vector<Socket> &sockets, const QHostAddress &peer, quint16 port, quint16 localPort,
                          uint uid) {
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

std::optional<TransportError> DaemonOwner::refusal(const QHostAddress &peer, quint16 port, quint16 localPort,
                                                   bool admission) {
    if (!peer.isLoopback()) return std::nullopt;
    std::optional<std::vector<Socket>> sockets;
    if (g_tables.isEmpty()) sockets = askKernel(peer, port, localPort);
    if (!sockets) {
        sockets.emplace();
        for (const QString &path : tables()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) continue;
            // /proc files report no size: read to the end.
            const std::vector<Socket> part = parseTable(file.readAll());
            sockets->insert(sockets->end(), part.begin(), part.end());
        }
    }
    if (!ownedBy(*sockets, peer, port, localPort, uint(geteuid())))
        return TransportError(refusalText(port), TransportError::Kind::otherUser);
    if (!admission) return std::nullopt;
    return DaemonAdmission::listenerRefusal(port, listenerInodes(*sockets, peer, port));
}

std::vector<quint64> DaemonOwner::listenerInodes(const std::vector<Socket> &sockets, const QHostAddress &peer,
                                                 quint16 port) {
    std::vector<quint64> out;
    for (const Socket &s : sockets) {
        if (s.localPort != port || s.state != kListen || s.inode == 0) continue;
        if (sameHost(s.local, peer) || isWildcard(s.local)) out.push_back(s.inode);
    }
    return out;
}

QString DaemonOwner::refusalText(quint16 port) {
    return QStringLiteral("The daemon on port %1 belongs to another user; refusing to send it the credentials")
        .arg(port);
}

void DaemonOwner::setTablesForTest(QStringList paths) { g_tables = std::move(paths); }
