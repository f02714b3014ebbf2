// The program at rest: the home page shown against the stand-in daemon with
// Bitcoin Core, the enforcer and the Ridovuvi node up, a wallet made, every
// stream open, and either no block arriving or a block every 5 s.
// After the page became usable and a settling pause, the program is watched
// for IDLE_SECONDS (default 60): its CPU time as a share of one core (goal:
// below 0.2 %) and its wake-ups per second, counted as the context switches
// of all its threads (each wake-up of a sleeping thread ends in one), with
// the main thread's apart.
//   build/bench/idle_bench
// VELMORAS=<path> measures another build of the program. The platform is the
// caller's QT_QPA_PLATFORM, else xcb with a DISPLAY, else offscreen.
#include "core/utils/Instance.h"
#include "core/utils/StartupMarks.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kSettleMs = 5000;

QProcessEnvironment childEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   env.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    return env;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// utime + stime of a process or thread, in clock ticks.
double cpuTicks(const QString &statPath) {
    const QByteArray stat = readAll(statPath);
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? f[11].toDouble() + f[12].toDouble() : 0;
}

double switchesOf(const QString &statusPath) {
    double n = 0;
    for (const QByteArray &line : readAll(statusPath).split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
            n += line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    return n;
}

// The context switches of each thread by its id; a thread that ends between
// two samples takes its count with it (short-lived helper threads are missed).
struct Sample {
    double cpuTicks = 0;
    std::map<qint64, double> switches;
};

Sample sample(qint64 pid) {
    Sample s;
    s.cpuTicks = cpuTicks(QStringLiteral("/proc/%1/stat").arg(pid));
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        s.switches[tid.toLongLong()] = switchesOf(tasks.filePath(tid + QStringLiteral("/status")));
    return s;
}

// Switches between two samples: a thread's growth, all of a new thread's.
double switchesBetween(const Sample &a, const Sample &b, std::optional<qint64> only = std::nullopt) {
    double n = 0;
    for (const auto &[tid, count] : b.switches) {
        if (only && tid != *only) continue;
        const auto before = a.switches.find(tid);
        n += count - (before == a.switches.end() ? 0 : before->second);
    }
    return n;
}

// blockIntervalMs: a new mainchain block that often (0: none arrives).
void idleHomePage(benchmark::State &state, int blockIntervalMs) {
    TempInstance instance;
    instance.useFreeInstancePort();
    StandinDaemon::Options options;
    options.blockIntervalMs = blockIntervalMs;
    options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
    StandinDaemon daemon(instance.dorvaneDir(), options);
    daemon.start();
    for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
        daemon.post("/state/binaries/start", {{"name", name}});
    daemon.post("/state/wallets/create", {{"name", "Bench"}});
    daemon.post("/state/node/fund", {{"sats", 150'000'000}});
    const int seconds = qEnvironmentVariableIsSet("IDLE_SECONDS") ? qEnvironmentVariableIntValue("IDLE_SECONDS") : 60;
    const QString log = QDir(instance.dataDir()).filePath(QStringLiteral("debug.log"));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(childEnvironment());
        program.start(qEnvironmentVariableIsSet("VELMORAS") ? qEnvironmentVariable("VELMORAS")
                                                            : buildPath(QStringLiteral("bin/velmoras")),
                      {});
        const double started = StartupMarks::monotonicMs();
        bool usable = false;
        while (!usable && StartupMarks::monotonicMs() - started < 30000 && program.state() != QProcess::NotRunning) {
            QThread::msleep(50);
            const QByteArray text = readAll(log);
            usable = text.contains("SidechainBalanceCard: first balance shown") &&
                     text.contains("SidechainReceiveCard: first address shown");
        }
        if (!usable) {
            state.SkipWithError("the home page never became usable");
            program.kill();
            program.waitForFinished(5000);
            return;
        }
        QThread::msleep(kSettleMs);
        const qint64 pid = program.processId();
        const Sample a = sample(pid);
        const double from = StartupMarks::monotonicMs();
        QThread::msleep(ulong(seconds) * 1000);
        const Sample b = sample(pid);
        const double span = (StartupMarks::monotonicMs() - from) / 1000.0;
        const double tick = double(sysconf(_SC_CLK_TCK));
        state.counters["idle_seconds"] = span;
        state.counters["cpu_percent_of_core"] = 100.0 * (b.cpuTicks - a.cpuTicks) / tick / span;
        state.counters["wakeups_per_s"] = switchesBetween(a, b) / span;
        state.counters["main_thread_wakeups_per_s"] = switchesBetween(a, b, pid) / span;
        program.kill();
        program.waitForFinished(5000);
    }
}
void BM_IdleHomePage(benchmark::State &state) { idleHomePage(state, 0); }
BENCHMARK(BM_IdleHomePage)->Iterations(1)->Unit(benchmark::kSecond);

// At rest as a person leaves it: the chain goes on, a block every 5 s, and
// the program follows it (the daemon is one it found running: adopted).
void BM_IdleHomePageBlockEvery5s(benchmark::State &state) { idleHomePage(state, 5000); }
BENCHMARK(BM_IdleHomePageBlockEvery5s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
