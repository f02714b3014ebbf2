// The ownership check each new connection to a daemon on this machine makes
// before it carries the token: asked of the kernel about the one connection,
// against reading the kernel's whole TCP tables (the fallback), whose cost
// grows with every socket on the machine. And the start's search for the
// daemon port's holder.
//   build/bench/daemon_owner_bench
#include "core/providers/binaries/PortHolder.h"
#include "core/rpcs/transport/DaemonOwner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

struct Connection {
    QTcpServer server;
    QTcpSocket client;
    Connection() {
        server.listen(QHostAddress::LocalHost, 0);
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        client.waitForConnected(5000);
    }
};

void BM_OwnerAskedOfTheKernel(benchmark::State &state) {
    Connection c;
    for (auto _ : state) {
        const auto asked = DaemonOwner::askKernel(QHostAddress::LocalHost, c.server.serverPort(), c.client.localPort());
        if (!asked) {
            state.SkipWithError("the kernel did not answer");
            return;
        }
        benchmark::DoNotOptimize(asked);
    }
}
BENCHMARK(BM_OwnerAskedOfTheKernel)->Unit(benchmark::kMicrosecond);

void BM_OwnerReadFromTheTables(benchmark::State &state) {
    Connection c;
    for (auto _ : state) {
        std::vector<DaemonOwner::Socket> sockets;
        for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            QFile f(QString::fromLatin1(path));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const auto part = DaemonOwner::parseTable(f.readAll());
            sockets.insert(sockets.end(), part.begin(), part.end());
        }
        benchmark::DoNotOptimize(DaemonOwner::ownedBy(sockets, QHostAddress::LocalHost, c.server.serverPort(),
                                                      c.client.localPort(), uint(geteuid())));
    }
}
BENCHMARK(BM_OwnerReadFromTheTables)->Unit(benchmark::kMicrosecond);

// The start's question of who holds the daemon's port, a listener first met
// (no holder found before): searched among every process on the machine, or
// asked of the process the pid file names first. The listener is this
// process's, new each time.
void portHolderFirstFound(benchmark::State &state, bool pidFileFirst) {
    for (auto _ : state) {
        state.PauseTiming();
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        state.ResumeTiming();
        const auto holder = PortHolder::find(server.serverPort(), pidFileFirst ? qint64(getpid()) : 0);
        if (!holder || holder->pid != getpid()) {
            state.SkipWithError("the listener's holder was not found");
            return;
        }
    }
}
void BM_PortHolderSearchedOnEveryProcess(benchmark::State &state) { portHolderFirstFound(state, false); }
BENCHMARK(BM_PortHolderSearchedOnEveryProcess)->Unit(benchmark::kMicrosecond);
void BM_PortHolderAskedOfThePidFilesProcess(benchmark::State &state) { portHolderFirstFound(state, true); }
BENCHMARK(BM_PortHolderAskedOfThePidFilesProcess)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
