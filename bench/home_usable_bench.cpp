// A usable home page with the daemon already running, beside the smallest Qt
// Widgets program (one 1200 × 600 window painted once, "the floor": a program
// of its own, bench/floor/plain_qt_window.cpp, linked to Qt alone), in turns
// so that a machine whose load changes weighs on both alike.
//
// The stand-in daemon runs on the instance port with Bitcoin Core, the
// enforcer and the Ridovuvi node already up and a wallet made, and mines no
// block on its own: every call answers at once. Its pid file is where the
// program's own run leaves it, so each start adopts it as a person's start
// adopts the daemon of an earlier run (and the port guard reads that one
// process instead of searching every process on the machine). Each run
// starts the real program in a new process and waits until the dashboard shows the balance
// and the receive address; the program writes the moments of its start on
// the system's monotonic clock into its log, which splits the time:
//   process    from the spawn to main()
//   setup      from main() to the main window shown
//   paint      from the window shown to its first painted frame
//   data       from the first frame to the balance and the address shown
// Counters are medians of the runs in ms; usable_vs_floor is the median time
// to a usable home page over the floor's median first paint (goal: <= 2).
// floor_process_ms is the floor's own spawn to main(), the same dynamic
// loading of Qt that the program's process part pays.
// Each line also carries the main thread's CPU time and its time queued for a
// CPU, so the set-up's and the data's stretches split into work and waiting:
// setup_wait_ms is the time from "setting up the services" to the window
// shown in which the main thread was neither on a CPU nor queued for one
// (there: the daemon's answers to the configuration reads
// that the start-up awaits before it builds the window); data_wait_ms the same
// from the first frame to the data shown (the node's first answers).
// usable_less_setup_wait_vs_floor is the usable time less setup_wait_ms over
// the floor: what the start-up would be without those awaited answers.
//   build/bench/home_usable_bench
// VELMORAS=<path> measures another build of the program.
// The platform is the caller's QT_QPA_PLATFORM, else xcb with a DISPLAY, else
// offscreen.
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
#include <QRegularExpression>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr int kLimitMs = 30000;
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QProcessEnvironment childEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   env.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    return env;
}

void end(QProcess &process) {
    // No orderly shutdown: that would tell the daemon to stop the node.
    process.kill();
    process.waitForFinished(5000);
}

// A number the floor printed after `key` on a whole line of `out`.
std::optional<double> printed(const QByteArray &out, const char *key) {
    const QByteArray prefix = QByteArray(key) + ' ';
    const qsizetype at = out.indexOf(prefix);
    if (at < 0) return std::nullopt;
    const qsizetype eol = out.indexOf('\n', at);
    if (eol < 0) return std::nullopt;
    return out.mid(at + prefix.size(), eol - at - prefix.size()).toDouble();
}

struct FloorRun {
    double process = 0, firstPaint = 0;
};

// The floor's main() and first paint, in ms from the spawn.
std::optional<FloorRun> floorRun() {
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    const double spawn = StartupMarks::monotonicMs();
    process.start(buildPath(QStringLiteral("bench/plain_qt_window")), {});
    QByteArray out;
    std::optional<double> painted;
    while (!painted && StartupMarks::monotonicMs() - spawn < kLimitMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(5);
        out += process.readAllStandardOutput();
        painted = printed(out, "painted");
    }
    end(process);
    const auto mainAt = printed(out, "main");
    if (!painted || !mainAt) return std::nullopt;
    return FloorRun{*mainAt - spawn, *painted - spawn};
}

// The moments of the first log line that holds `text`: the monotonic stamp,
// main()'s moment, the writing thread's CPU time and its time queued for a
// CPU, each when given.
struct Stamp {
    double at = 0;
    std::optional<double> mainAt, threadCpu, queued;
};

std::optional<Stamp> stampOf(const QByteArray &log, const char *text) {
    const qsizetype at = log.indexOf(text);
    if (at < 0) return std::nullopt;
    const qsizetype eol = log.indexOf('\n', at);
    if (eol < 0) return std::nullopt;
    const QString line = QString::fromLatin1(log.mid(at, eol - at));
    static const QRegularExpression re(
        QStringLiteral("monotonic ([0-9.]+) ms(?:, main at ([0-9.]+) ms)?(?:, thread cpu ([0-9.]+) ms)?"
                       "(?:, queued ([0-9.]+) ms)?"));
    const auto m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    Stamp s;
    s.at = m.captured(1).toDouble();
    if (m.hasCaptured(2)) s.mainAt = m.captured(2).toDouble();
    if (m.hasCaptured(3)) s.threadCpu = m.captured(3).toDouble();
    if (m.hasCaptured(4)) s.queued = m.captured(4).toDouble();
    return s;
}

// The time between two lines of the main thread that it spent neither on a
// CPU nor queued for one; nothing when a line lacks either (an older build).
std::optional<double> waitBetween(const Stamp &from, const Stamp &to) {
    if (!from.threadCpu || !to.threadCpu || !from.queued || !to.queued) return std::nullopt;
    const double busy = (*to.threadCpu - *from.threadCpu) + (*to.queued - *from.queued);
    return std::max(0.0, (to.at - from.at) - busy);
}

struct Split {
    double process = 0, setup = 0, paint = 0, data = 0, total = 0, firstPaint = 0;
    std::optional<double> setupWait, dataWait;
};

struct Stack {
    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    Stack() {
        instance.useFreeInstancePort();
        StandinDaemon::Options options;
        options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        daemon->start();
        for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
            daemon->post("/state/binaries/start", {{"name", name}});
        daemon->post("/state/wallets/create", {{"name", "Bench"}});
        daemon->post("/state/node/fund", {{"sats", 150'000'000}});
        for (int i = 0; i < 400; ++i) {
            const auto binaries = daemon->get("/state")["binaries"];
            bool up = true;
            for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
                up = up && binaries[name]["connected"].get<bool>();
            if (up) break;
            QThread::msleep(25);
        }
        writePidFile();
    }

    // The record the program writes for a daemon it started.
    void writePidFile() {
        ProcessInfo info;
        if (ProcessTable::read(daemon->pid(), info) != ProcessTable::Lookup::Found)
            throw std::runtime_error("the stand-in's process cannot be read");
        const ProcessIdentity identity = ProcessTable::identityOf(info);
        QString text =
            QStringLiteral("%1\nstart=%2\nexe=").arg(identity.pid).arg(identity.startTime) + identity.executable;
        if (!identity.script.isEmpty()) text += QStringLiteral("\nscript=") + identity.script;
        QDir().mkpath(instance.dataDir() + QStringLiteral("/pids"));
        QFile file(instance.dataDir() + QStringLiteral("/pids/craveld.pid"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
            throw std::runtime_error("cannot write the daemon's pid file");
    }
};

std::optional<Split> programRun(Stack &stack) {
    const QString log = QDir(stack.instance.dataDir()).filePath(QStringLiteral("debug.log"));
    const qint64 before = QFileInfo(log).size();
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    const QString program = qEnvironmentVariableIsSet("VELMORAS") ? qEnvironmentVariable("VELMORAS")
                                                                  : buildPath(QStringLiteral("bin/velmoras"));
    const double spawn = StartupMarks::monotonicMs();
    process.start(program, {});
    std::optional<Split> result;
    while (StartupMarks::monotonicMs() - spawn < kLimitMs && process.state() != QProcess::NotRunning) {
        QThread::msleep(5);
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(before)) continue;
        const QByteArray text = f.readAll();
        const auto settingUp = stampOf(text, "SidechainStartup: setting up the services");
        const auto shown = stampOf(text, "SidechainStartup: main window shown");
        const auto painted = stampOf(text, "SidechainMainWindow: first frame painted");
        const auto balance = stampOf(text, "SidechainBalanceCard: first balance shown");
        const auto address = stampOf(text, "SidechainReceiveCard: first address shown");
        if (!settingUp || !shown || !painted || !balance || !address || !shown->mainAt) continue;
        const Stamp &data = balance->at >= address->at ? *balance : *address;
        Split s;
        s.process = *shown->mainAt - spawn;
        s.setup = shown->at - *shown->mainAt;
        s.paint = painted->at - shown->at;
        s.data = std::max(0.0, data.at - painted->at);
        s.firstPaint = painted->at - spawn;
        s.total = std::max(data.at, painted->at) - spawn;
        s.setupWait = waitBetween(*settingUp, *shown);
        s.dataWait = waitBetween(*painted, data);
        result = s;
        break;
    }
    end(process);
    return result;
}

void BM_HomeUsableVsFloor(benchmark::State &state) {
    static Stack stack;
    programRun(stack); // the settings and the log written once, untimed
    // The program deletes a pid file it cannot read.
    if (!QFile::exists(stack.instance.dataDir() + QStringLiteral("/pids/craveld.pid"))) {
        state.SkipWithError("the program did not take the daemon's pid file");
        return;
    }
    std::vector<double> floor, floorProcess;
    std::map<std::string, std::vector<double>> parts;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const auto f = floorRun();
            const auto s = programRun(stack);
            if (!f || !s) {
                state.SkipWithError(!f ? "the floor window never painted" : "the home page never became usable");
                return;
            }
            floor.push_back(f->firstPaint);
            floorProcess.push_back(f->process);
            parts["process_ms"].push_back(s->process);
            parts["setup_ms"].push_back(s->setup);
            parts["paint_ms"].push_back(s->paint);
            parts["data_ms"].push_back(s->data);
            parts["first_paint_ms"].push_back(s->firstPaint);
            parts["usable_ms"].push_back(s->total);
            if (s->setupWait) parts["setup_wait_ms"].push_back(*s->setupWait);
            if (s->dataWait) parts["data_wait_ms"].push_back(*s->dataWait);
            if (s->setupWait) parts["usable_less_setup_wait_ms"].push_back(s->total - *s->setupWait);
        }
    }
    state.counters["floor_first_paint_ms"] = median(floor);
    state.counters["floor_process_ms"] = median(floorProcess);
    for (const auto &[name, values] : parts) state.counters[name] = median(values);
    state.counters["first_paint_vs_floor"] = median(parts["first_paint_ms"]) / median(floor);
    state.counters["usable_vs_floor"] = median(parts["usable_ms"]) / median(floor);
    if (!parts["usable_less_setup_wait_ms"].empty())
        state.counters["usable_less_setup_wait_vs_floor"] = median(parts["usable_less_setup_wait_ms"]) / median(floor);
    state.counters["runs"] = double(floor.size());
}
BENCHMARK(BM_HomeUsableVsFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
