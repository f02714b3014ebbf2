#pragma once

#include "core/rpcs/transport/TransportError.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Before a connection to a daemon on this machine carries the bearer token,
// the socket at its other end must belong to this user: another user's
// process listening on the daemon's port must never receive our credentials.
// The kernel's socket diagnostics (netlink) name a socket's owner; its TCP
// tables (/proc/net/tcp and /proc/net/tcp6) list every socket with its owner's
// uid, but reading them walks every socket of the machine, which on a busy one
// costs milliseconds per connection: they are the fallback.
class DaemonOwner {
public:
    static constexpr int kEstablished = 0x01;
    static constexpr int kListen = 0x0A;

    struct Socket {
        QHostAddress local;
        quint16 localPort = 0;
        QHostAddress remote;
        quint16 remotePort = 0;
        int state = 0;
        uint uid = 0;
        // The socket's inode, which names it in /proc/<pid>/fd; 0 when not listed.
        quint64 inode = 0;
    };
    // The sockets of one table's text; lines that do not read as a socket are skipped.
    static std::vector<Socket> parseTable(const QByteArray &text);

    // Whether our connection from `localPort` to `peer`:`port` ends at `uid`'s
    // socket: every listener that could have accepted it, and the server's end
    // of the connection, belong to `uid`, and at least one of them is listed.
    static bool ownedBy(const std::vector<Socket> &sockets, const QHostAddress &peer, quint16 port, quint16 localPort,
                        uint uid);

    // Nothing when the connection may carry the token, otherwise the refusal.
    // Peers off this machine are not checked: the tables only know ours. On
    // a port the program guards (DaemonAdmission), the listeners that could
    // have taken the connection must also be our daemon's, unless
    // `admission` is false (supervision's own look at who holds the port).
    static std::optional<TransportError> refusal(const QHostAddress &peer, quint16 port, quint16 localPort,
                                                 bool admission = true);
    // The inodes of the listeners on `port` that take connections to `peer`.
    static std::vector<quint64> listenerInodes(const std::vector<Socket> &sockets, const QHostAddress &peer,
                                               quint16 port);
    // The sockets that decide, asked of the kernel one by one: the listeners on
    // `port` and the server's end of our connection. Nothing when the kernel
    // cannot answer or does not know the connection (the tables decide then).
    // The listeners on `port` (any address, both families), asked of the
    // kernel; nothing when it cannot answer (the tables decide then).
    static std::optional<std::vector<Socket>> listeners(quint16 port);
    static std::optional<std::vector<Socket>> askKernel(const QHostAddress &peer, quint16 port, quint16 localPort);
    static QString refusalText(quint16 port);

    // Tests read prepared tables instead of the kernel's; an empty list restores them.
    static void setTablesForTest(QStringList paths);
};
