// The program at rest: the home page shown against the stand-in daemon with
// Bitcoin Core, the enforcer and the Ridovuvi node up, a wallet made, every
// stream open, and either no block arriving or a block every 5 s. The daemon
// is met as a person meets it: one that an earlier run started and left
// running (its pid file where that run left it: adopted), or none yet, so
// that the program starts its own (the stand-in installed where the program
// looks for craveld, with the state the earlier set-up saved).
// After the page became usable and a settling pause, the program is watched
// for IDLE_SECONDS (default 60): its CPU time as a share of one core (goal:
// below 0.2 %) and its wake-ups per second, counted as the context switches
// of all its threads (each wake-up of a sleeping thread ends in one), with
// the main thread's apart.
//   build/bench/idle_bench
// VELMORAS=<path> measures another build of the program. The platform is the
// caller's QT_QPA_PLATFORM, else xcb with a DISPLAY, else offscreen.
#include "core/providers/binaries/ProcessTable.h"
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

// How the program finds its daemon.
enum class Met {
    // Started by an earlier run and left running; its pid file names it.
    adopted,
    // Not running: the program starts it.
    own,
};

// The record the program writes for a daemon it started.
void writePidFile(const TempInstance &instance, qint64 pid) {
    ProcessInfo info;
    if (ProcessTable::read(pid, info) != ProcessTable::Lookup::Found)
        throw std::runtime_error("the stand-in's process cannot be read");
    const ProcessIdentity identity = ProcessTable::identityOf(info);
    QString text = QStringLiteral("%1\nstart=%2\nexe=").arg(identity.pid).arg(identity.startTime) + identity.executable;
    if (!identity.script.isEmpty()) text += QStringLiteral("\nscript=") + identity.script;
    QDir().mkpath(instance.dataDir() + QStringLiteral("/pids"));
    QFile file(instance.dataDir() + QStringLiteral("/pids/craveld.pid"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write the daemon's pid file");
}

// blockIntervalMs: a new mainchain block that often (0: none arrives).
void idleHomePage(benchmark::State &state, int blockIntervalMs, Met met) {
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
    QProcessEnvironment env = childEnvironment();
    if (met == Met::adopted) {
        writePidFile(instance, daemon.pid());
    } else {
        // The state it saved is where the program's own daemon reads it.
        daemon.stop();
        const QString bin = instance.dataDir() + QStringLiteral("/assets/bin");
        QDir().mkpath(bin);
        if (!QFile::link(sourcePath(QStringLiteral("tests/standin/craveld")), bin + QStringLiteral("/craveld"))) {
            state.SkipWithError("cannot place the stand-in where the program looks for craveld");
            return;
        }
        env.insert(QStringLiteral("CRAVELD_STANDIN_BLOCK_INTERVAL_MS"), QString::number(blockIntervalMs));
        // It ends with the program, as the benchmark's own daemon ends with the benchmark.
        env.insert(QStringLiteral("CRAVELD_STANDIN_EXIT_WITH_OWNER"), QStringLiteral("1"));
    }
    const int seconds = qEnvironmentVariableIsSet("IDLE_SECONDS") ? qEnvironmentVariableIntValue("IDLE_SECONDS") : 60;
    const QString log = QDir(instance.dataDir()).filePath(QStringLiteral("debug.log"));
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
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
        // The program deletes a pid file it cannot read, and writes one for a daemon it started.
        if (!QFile::exists(instance.dataDir() + QStringLiteral("/pids/craveld.pid"))) {
            state.SkipWithError("the daemon has no pid file: it was neither adopted nor started by the program");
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
void BM_IdleHomePage(benchmark::State &state) { idleHomePage(state, 0, Met::adopted); }
BENCHMARK(BM_IdleHomePage)->Iterations(1)->Unit(benchmark::kSecond);

// At rest as a person leaves it: the chain goes on, a block every 5 s, and
// the program follows it.
void BM_IdleHomePageBlockEvery5s(benchmark::State &state) { idleHomePage(state, 5000, Met::adopted); }
BENCHMARK(BM_IdleHomePageBlockEvery5s)->Iterations(1)->Unit(benchmark::kSecond);

// The same two with the daemon the program started itself: its output files
// followed, its process its child.
void BM_IdleHomePageOwnDaemon(benchmark::State &state) { idleHomePage(state, 0, Met::own); }
BENCHMARK(BM_IdleHomePageOwnDaemon)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleHomePageOwnDaemonBlockEvery5s(benchmark::State &state) { idleHomePage(state, 5000, Met::own); }
BENCHMARK(BM_IdleHomePageOwnDaemonBlockEvery5s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
