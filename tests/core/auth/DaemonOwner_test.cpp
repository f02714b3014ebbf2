/*
 * Tests the check that the server end of a local connection belongs to the expected user. Socket
 * lists come from two sources: parseTable reads the text of the kernel's TCP tables, while
 * askKernel and listeners query the kernel directly. ownedBy judges such a list, and refusal turns
 * the outcome into an error, or into nothing when the connection may be used. The first tests work
 * on hand-made table rows; the last one opens real loopback connections and requires both sources
 * to agree.
 */
#include "core/rpcs/transport/DaemonOwner.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Port 30400 is 0x76C0; our connection comes from port 51000 (0xC738).
const QByteArray kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// Builds one table line. Addresses are given as hex address and port, and state is the kernel's
// hex code: 0A listening, 01 established, 06 TIME_WAIT. The three texts are filled in by a single
// arg call, which leaves %4 for the uid.
QByteArray row(const char *local, const char *remote, const char *state, uint uid) {
    return QStringLiteral(
               "   7: %1 %2 %3 00000000:00000000 00:00000000 00000000 %4 0 91234 1 0000000000000000 100 0 0 10 0\n")
        .arg(QLatin1String(local), QLatin1String(remote), QLatin1String(state))
        .arg(uid)
        .toLatin1();
}

TEST(DaemonOwner, ReadsBothTablesAddressesAsTheKernelPrintsThem) {
    // Each 32-bit word of an address is printed as a little-endian number, so its bytes appear
    // reversed: 0100007F is 7F 00 00 01, or 127.0.0.1. An IPv6 address has four such words, and a
    // last word of 01000000 after three zero words is ::1. Ports are not reversed.
    const QByteArray text =
        kHeader + row("0100007F:76C0", "00000000:0000", "0A", 1000) +
        row("00000000000000000000000001000000:76C0", "00000000000000000000000000000000:0000", "0A", 0) +
        row("0000000000000000FFFF00000100007F:C738", "0000000000000000FFFF00000100007F:76C0", "01", 1000) +
        "garbage line\n   8: nonsense\n";
    const auto sockets = DaemonOwner::parseTable(text);
    // The heading and the two malformed lines are skipped without spoiling the rest. This is an
    // ASSERT because the lines below index into the result.
    ASSERT_EQ(sockets.size(), 3u);
    EXPECT_EQ(sockets[0].local, QHostAddress("127.0.0.1"));
    EXPECT_EQ(sockets[0].localPort, 30400);
    EXPECT_EQ(sockets[0].state, DaemonOwner::kListen);
    EXPECT_EQ(sockets[0].uid, 1000u);
    EXPECT_EQ(sockets[1].local, QHostAddress("::1"));
    EXPECT_EQ(sockets[1].uid, 0u);
    EXPECT_EQ(sockets[2].local, QHostAddress("::ffff:127.0.0.1"));
    EXPECT_EQ(sockets[2].localPort, 51000);
    EXPECT_EQ(sockets[2].remotePort, 30400);
    EXPECT_EQ(sockets[2].state, DaemonOwner::kEstablished);
}

TEST(DaemonOwner, OnlyTheSocketsThatCouldHaveTakenOurConnectionDecide) {
    struct Case {
        const char *name;
        QByteArray table;
        const char *peer;
        bool owned;
    };
    const QByteArray serverEnd = "0100007F:76C0";
    // A listener matters if it has port 30400 and is bound to the peer's address, its v4-mapped
    // form or the wildcard, which also takes loopback connections. Listeners on a LAN address or
    // on port 76C1 (30401) could not have taken this connection and are ignored. Without a
    // listener, the established server end decides, found by its remote port C738 (51000). If
    // nothing matches, the answer is no.
    const Case cases[] = {
        {"our listener on loopback", row("0100007F:76C0", "00000000:0000", "0A", 1000), "127.0.0.1", true},
        {"another user's listener on loopback", row("0100007F:76C0", "00000000:0000", "0A", 1001), "127.0.0.1", false},
        {"another user's listener on every address", row("00000000:76C0", "00000000:0000", "0A", 1001), "127.0.0.1",
         false},
        {"another user's dual-stack listener",
         row("00000000000000000000000000000000:76C0", "00000000000000000000000000000000:0000", "0A", 1001), "127.0.0.1",
         false},
        {"our listener, another user's on a LAN address",
         row("0100007F:76C0", "00000000:0000", "0A", 1000) + row("0501A8C0:76C0", "00000000:0000", "0A", 1001),
         "127.0.0.1", true},
        {"our listener, another user's on another port",
         row("0100007F:76C0", "00000000:0000", "0A", 1000) + row("0100007F:76C1", "00000000:0000", "0A", 1001),
         "127.0.0.1", true},
        {"our v4-mapped listener",
         row("0000000000000000FFFF00000100007F:76C0", "00000000000000000000000000000000:0000", "0A", 1000), "127.0.0.1",
         true},
        {"our listener on ::1",
         row("00000000000000000000000001000000:76C0", "00000000000000000000000000000000:0000", "0A", 1000), "::1",
         true},
        {"nothing listed", row("0100007F:1F90", "00000000:0000", "0A", 1000), "127.0.0.1", false},
        {"listener gone, our server end stays", row(serverEnd, "0100007F:C738", "01", 1000), "127.0.0.1", true},
        {"listener gone, another user's server end", row(serverEnd, "0100007F:C738", "01", 1001), "127.0.0.1", false},
        {"an old connection's TIME_WAIT (listed as root) is not ours to judge",
         row("0100007F:76C0", "00000000:0000", "0A", 1000) + row(serverEnd, "0100007F:C738", "06", 0), "127.0.0.1",
         true},
    };
    for (const Case &c : cases) {
        const auto sockets = DaemonOwner::parseTable(kHeader + c.table);
        // The last argument is the uid that counts as ours, so rows with 1000 are ours and rows
        // with 1001 belong to someone else.
        EXPECT_EQ(DaemonOwner::ownedBy(sockets, QHostAddress(QString::fromLatin1(c.peer)), 30400, 51000, 1000), c.owned)
            << c.name;
    }
}

TEST(DaemonOwner, PeersOffThisMachineAreNotChecked) {
    DaemonOwner::setTablesForTest({QStringLiteral("/nonexistent/tcp")});
    // The peer is on another machine, whose sockets the local tables cannot list, so there is
    // nothing to refuse even though the table path does not exist.
    EXPECT_FALSE(DaemonOwner::refusal(QHostAddress("192.0.2.7"), 30400, 51000));
    // For a loopback peer the same unreadable table leads to a refusal: ownership has to be shown,
    // not assumed. value_or avoids dereferencing a result that is absent.
    EXPECT_EQ(DaemonOwner::refusal(QHostAddress("127.0.0.1"), 30400, 51000).value_or(TransportError("")).text(),
              DaemonOwner::refusalText(30400))
        << "an unreadable table proves nothing";
    // The table paths outlive this test, and the next one calls refusal too, so the override has
    // to be cleared here.
    DaemonOwner::setTablesForTest({});
}

// The kernel's answer about a real loopback connection names the same
// sockets, with the same owner, as its tables do.
TEST(DaemonOwner, TheKernelIsAskedAboutTheConnectionItself) {
    struct Case {
        const char *name;
        QHostAddress listen;
        QHostAddress connectTo;
    };
    const Case cases[] = {
        {"IPv4 listener", QHostAddress(QHostAddress::LocalHost), QHostAddress(QStringLiteral("127.0.0.1"))},
        {"dual-stack listener, IPv4 connection", QHostAddress(QHostAddress::Any),
         QHostAddress(QStringLiteral("127.0.0.1"))},
        {"IPv6 loopback", QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QStringLiteral("::1"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        // Port 0 lets the system choose a free port, so the test cannot collide with a running
        // service. A failure to listen is an error only for the plain IPv4 case.
        if (!server.listen(c.listen, 0)) {
            ASSERT_NE(c.listen, QHostAddress(QHostAddress::LocalHost)) << "no IPv4 loopback listener";
            continue; // a machine without IPv6
        }
        QTcpSocket client;
        client.connectToHost(c.connectTo, server.serverPort());
        // The server never accepts the connection in code. The kernel completes the handshake for
        // a listening socket by itself, so the server end already exists once the client is
        // connected.
        ASSERT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
        const quint16 port = server.serverPort();
        const quint16 from = client.localPort();

        const auto asked = DaemonOwner::askKernel(c.connectTo, port, from);
        ASSERT_TRUE(asked) << "the kernel did not answer";
        // The answer must contain both the listener and the server end of this connection. The
        // client's own socket must not appear, as its local port is a different one.
        bool listener = false, serverEnd = false;
        for (const DaemonOwner::Socket &s : *asked) {
            EXPECT_EQ(s.localPort, port);
            EXPECT_EQ(s.uid, uint(geteuid()));
            listener = listener || s.state == DaemonOwner::kListen;
            // Seen from the server, the client's port is the remote one. The tolerant comparison
            // is needed for the dual-stack case, where the local address can be the v4-mapped form
            // of 127.0.0.1.
            serverEnd = serverEnd || (s.state == DaemonOwner::kEstablished && s.remotePort == from &&
                                      s.local.isEqual(c.connectTo, QHostAddress::TolerantConversion));
        }
        EXPECT_TRUE(listener);
        EXPECT_TRUE(serverEnd);
        EXPECT_FALSE(DaemonOwner::refusal(c.connectTo, port, from));

        // The tables are read while both sockets are still open, so they describe the same moment
        // as the kernel's answer. A table that cannot be opened, such as tcp6 without IPv6, is
        // left out.
        std::vector<DaemonOwner::Socket> tables;
        for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            QFile f(QString::fromLatin1(path));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const auto part = DaemonOwner::parseTable(f.readAll());
            tables.insert(tables.end(), part.begin(), part.end());
        }
        const uint me = uint(geteuid());
        EXPECT_EQ(DaemonOwner::ownedBy(*asked, c.connectTo, port, from, me),
                  DaemonOwner::ownedBy(tables, c.connectTo, port, from, me));
        // The port's listeners alone, as the tables list them.
        const auto listed = DaemonOwner::listeners(port);
        ASSERT_TRUE(listed) << "the kernel did not answer";
        // The inode identifies a socket, so equal lists mean the same listener and not merely a
        // similar one. Comparing in order is enough, as exactly one listener is expected.
        std::vector<quint64> kernelInodes, tableInodes;
        for (const DaemonOwner::Socket &s : *listed) {
            EXPECT_EQ(s.state, DaemonOwner::kListen);
            EXPECT_EQ(s.uid, me);
            kernelInodes.push_back(s.inode);
        }
        for (const DaemonOwner::Socket &s : tables)
            if (s.localPort == port && s.state == DaemonOwner::kListen) tableInodes.push_back(s.inode);
        EXPECT_EQ(kernelInodes, tableInodes);
        EXPECT_EQ(kernelInodes.size(), 1u);
        // Judged as another user, the same sockets refuse.
        EXPECT_FALSE(DaemonOwner::ownedBy(*asked, c.connectTo, port, from, me + 1));

        // No such connection: the kernel's silence leaves the decision to the tables.
        quint16 unused = quint16(from + 1);
        while (unused == port || unused == 0) ++unused;
        // The search for an unused port starts after the client's and passes over the server's
        // port and 0, which is what 65535 + 1 wraps to.
        EXPECT_FALSE(DaemonOwner::askKernel(c.connectTo, port, unused));
    }
}

} // namespace
