// A new process to the main window's first painted frame, and its resident
// memory 2 s later, beside the smallest Qt Widgets program (one 1200 × 600
// window), median of 5 runs each. Headless (offscreen); the program runs
// against the stand-in daemon on its instance port in a temporary home.
//   build/bench/startup_bench
// VELMORAS=<path> measures another build of the program.
#include "core/utils/Instance.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr int kSettleMs = 2000;
constexpr int kPaintLimitMs = 30000;
const char *kMinimalFlag = "--minimal-window";

// The baseline: one plain window that says when it first painted.
class MinimalWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        if (painted_) return;
        painted_ = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }

private:
    bool painted_ = false;
};

int runMinimalWindow(int argc, char **argv) {
    QApplication app(argc, argv);
    MinimalWindow window;
    window.resize(1200, 600);
    window.show();
    return app.exec();
}

double residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts program, waits until painted() holds (polling every millisecond),
// records the time and, 2 s later, the resident memory; then ends it.
void measure(benchmark::State &state, const QString &program, const QStringList &args,
             const std::function<bool(QProcess &)> &painted) {
    double rss = 0;
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start(program, args);
        bool ok = process.waitForStarted(5000);
        while (ok && !painted(process)) {
            if (clock.elapsed() > kPaintLimitMs || process.state() == QProcess::NotRunning) ok = false;
            else process.waitForReadyRead(1);
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError("no first frame");
            break;
        }
        state.SetIterationTime(seconds);
        QThread::msleep(kSettleMs);
        rss = residentMb(process.processId());
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished(2000);
    }
    state.counters["rss_mb"] = rss;
}

struct Instance {
    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    Instance() {
        instance.useFreeInstancePort();
        StandinDaemon::Options options;
        options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        daemon->start();
    }
};

void BM_RidovuviMainWindow(benchmark::State &state) {
    static Instance instance;
    const QString log = QDir(instance.instance.dataDir()).filePath(QStringLiteral("debug.log"));
    // Only lines this run added count.
    const qint64 before = QFileInfo(log).size();
    const QString program = qEnvironmentVariableIsSet("VELMORAS") ? qEnvironmentVariable("VELMORAS")
                                                                  : buildPath(QStringLiteral("bin/velmoras"));
    measure(state, program, {}, [&](QProcess &) {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(before)) return false;
        return f.readAll().contains("SidechainMainWindow: first frame painted");
    });
}

void BM_MinimalQtWindow(benchmark::State &state) {
    QByteArray out;
    measure(state, QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMinimalFlag)}, [&out](QProcess &p) {
        out += p.readAllStandardOutput();
        const bool done = out.contains("painted");
        if (done) out.clear();
        return done;
    });
}

// Aggregates include the median of the runs.
BENCHMARK(BM_MinimalQtWindow)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RidovuviMainWindow)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kMinimalFlag) == 0) return runMinimalWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
