#include "core/providers/binaries/TcpUpCheck.h"

#include "core/providers/binaries/PortHolder.h"
#include "core/providers/binaries/ProcessTable.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/DaemonOwner.h"
#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/Http2Client.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"

#include <QFileInfo>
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

QCoro::Task<PortAnswer> daemonOnPort(int port, DaemonCall answersAsDaemon) {
    QTcpSocket socket;
    Completion done;
    bool up = false;
    bool failed = false;
    quint16 localPort = 0;
    QObject::connect(&socket, &QTcpSocket::connected, &done, [&] {
        up = true;
        localPort = socket.localPort();
        done.complete();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &done, [&] {
        failed = true;
        done.complete();
    });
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
        answer = DaemonOwner::refusal(QHostAddress(QHostAddress::LocalHost), quint16(port), localPort, false)
                     ? PortAnswer::Foreign
                     : PortAnswer::Ours;
    }
    socket.abort();
    // The look's time ran out before the kernel said yes or no (a busy
    // machine, a clock that skipped ahead): the kernel's tables say whether
    // anything listens, so that a held port is never taken for a free one.
    if (!up && !failed) {
        if (const auto holder = PortHolder::find(quint16(port)))
            answer = holder->otherUser ? PortAnswer::Foreign : PortAnswer::Ours;
    }
    // Any program of ours may listen there (a web server, another tool): only
    // one that answers the orchestrator's protocol with our token is the daemon.
    if (answer == PortAnswer::Ours) {
        bool answered = false;
        try {
            answered = answersAsDaemon && co_await answersAsDaemon();
        } catch (...) {
            answered = false;
        }
        if (!answered) answer = PortAnswer::Taken;
    }
    co_return answer;
}

bool listenerRuns(int port, const QString &program) { return listenerRunning(port, program).has_value(); }

std::optional<qint64> listenerRunning(int port, const QString &program, qint64 likelyPid) {
    const auto holder = PortHolder::find(quint16(port), likelyPid);
    if (!holder || holder->otherUser || holder->pid <= 0) return std::nullopt;
    ProcessInfo info;
    if (ProcessTable::read(holder->pid, info) != ProcessTable::Lookup::Found) return std::nullopt;
    const ProcessIdentity identity = ProcessTable::identityOf(info);
    if (QFileInfo(identity.executable).fileName() == program ||
        (!identity.script.isEmpty() && QFileInfo(identity.script).fileName() == program))
        return holder->pid;
    return std::nullopt;
}

QCoro::Task<bool> orchestratorAnswers(int port, int limitMs) {
    // Clients of its own, past the admission that this look decides.
    OrchestratorRPC::HttpFactories direct;
    direct.unary = [] { return std::make_shared<Http1Client>(); };
    direct.stream = [] { return std::make_shared<Http2Client>(); };
    const auto rpc = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), port, direct);
    try {
        co_await withUnaryTimeLimit(limitMs, [&] { return rpc->listBinaries(); });
        co_return true;
    } catch (...) {
        co_return false;
    }
}
