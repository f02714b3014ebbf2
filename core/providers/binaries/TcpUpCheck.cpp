#include "core/providers/binaries/TcpUpCheck.h"

#include "core/rpcs/transport/DaemonOwner.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"

#include <QHostAddress>
#include <QTcpSocket>

QCoro::Task<bool> tcpUpCheck(int port) {
    QTcpSocket socket;
    Completion done;
    bool up = false;
    QObject::connect(&socket, &QTcpSocket::connected, &done, [&] {
        up = true;
        done.complete();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &done, [&] { done.complete(); });
    Timer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &Timer::timeout, &done, [&] { done.complete(); });
    timeout.start(kTcpUpCheckTimeoutMs);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    co_await done.wait();
    socket.abort();
    co_return up;
}

QCoro::Task<PortAnswer> daemonOnPort(int port) {
    QTcpSocket socket;
    Completion done;
    bool up = false;
    quint16 localPort = 0;
    QObject::connect(&socket, &QTcpSocket::connected, &done, [&] {
        up = true;
        localPort = socket.localPort();
        done.complete();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &done, [&] { done.complete(); });
    Timer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &Timer::timeout, &done, [&] { done.complete(); });
    timeout.start(kTcpUpCheckTimeoutMs);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    co_await done.wait();
    PortAnswer answer = PortAnswer::Silent;
    // Checked while our end is still open: the tables list the server's end
    // of this connection too.
    if (up) {
        answer = DaemonOwner::refusal(QHostAddress(QHostAddress::LocalHost), quint16(port), localPort)
                     ? PortAnswer::Foreign
                     : PortAnswer::Ours;
    }
    socket.abort();
    co_return answer;
}
