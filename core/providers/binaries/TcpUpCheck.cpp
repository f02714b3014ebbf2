#include "core/providers/binaries/TcpUpCheck.h"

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
