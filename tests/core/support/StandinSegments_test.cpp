// What the stand-in writes reaches the program in the segments a daemon's
// answer comes in: a small unary answer, head and body, in one TCP segment.
// Sent in two (its head, then its body), each answer would wake the idle
// program twice, and the program at rest would be measured against a daemon
// no person runs.
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A blocking loopback connection to the daemon's RPC port.
struct RawConnection {
    explicit RawConnection(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd >= 0) ::close(fd);
    }
    // How many segments that carried data have arrived so far.
    quint32 dataSegmentsIn() const {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
        return info.tcpi_data_segs_in;
    }
    bool send(const QByteArray &bytes) const {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    }
    // One whole answer with a content-length: its head and body.
    QByteArray readAnswer() const {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            const qsizetype headEnd = got.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QByteArray head = got.left(headEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype length =
                    at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                if (got.size() >= headEnd + 4 + length) return got;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return got;
            got.append(buffer, n);
        }
    }
    int fd = -1;
    bool connected = false;
};

TEST(StandinSegments, ASmallUnaryAnswerArrivesInOneSegment) {
    TempInstance instance;
    StandinDaemon daemon(instance.dorvaneDir());
    daemon.start();
    struct Case {
        const char *what;
        bool withToken;
        const char *status;
    };
    for (const Case c : {Case{"an answer", true, "HTTP/1.1 200"}, Case{"a refusal", false, "HTTP/1.1 401"}}) {
        SCOPED_TRACE(c.what);
        RawConnection connection(daemon.port());
        ASSERT_TRUE(connection.connected);
        QByteArray request = "POST /orchestrator.v1.OrchestratorService/ListBinaries HTTP/1.1\r\n"
                             "Host: 127.0.0.1\r\n"
                             "Content-Type: application/proto\r\n"
                             "Connect-Protocol-Version: 1\r\n"
                             "Content-Length: 0\r\n";
        if (c.withToken) request += "Authorization: Bearer " + daemon.token().toUtf8() + "\r\n";
        request += "\r\n";
        const quint32 before = connection.dataSegmentsIn();
        ASSERT_TRUE(connection.send(request));
        const QByteArray answer = connection.readAnswer();
        ASSERT_TRUE(answer.startsWith(c.status)) << answer.left(200).toStdString();
        EXPECT_EQ(connection.dataSegmentsIn() - before, 1u) << answer.size() << " bytes";
    }
}

} // namespace
