// The reset preview's path tree over a folder of 100,000 files: the time to
// the first drawing (the folder is given, nothing below it is read), and,
// while it is unfolded and read, the longest stretch the event loop is held
// (measured as the largest gap between ticks of a 0 ms timer, the drawing of
// the read rows included). One frame at 60 Hz is 16.7 ms.
#include "bench/WidgetBenchMain.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/reset/PathTreeModel.h"
#include "ui/widgets/reset/PathTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kEntries = 100'000;

const QString &bigFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QByteArray base = QFile::encodeName(dir.path());
        for (int i = 0; i < kEntries; ++i) {
            const QByteArray path = base + "/blk" + QByteArray::number(i).rightJustified(6, '0') + ".dat";
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
            if (fd >= 0) ::close(fd);
        }
    }
    static const QString path = dir.path();
    return path;
}

void BM_PathTree100kFirstDrawing(benchmark::State &state) {
    const QString folder = bigFolder();
    for (auto _ : state) {
        PathTreeView view({folder});
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        benchmark::DoNotOptimize(view.treeModel()->rowCount());
    }
}
BENCHMARK(BM_PathTree100kFirstDrawing)->Unit(benchmark::kMillisecond);

void BM_PathTree100kUnfoldLongestStep(benchmark::State &state) {
    const QString folder = bigFolder();
    double slowest = 0;
    double total = 0;
    for (auto _ : state) {
        PathTreeView view({folder});
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        PathTreeModel &model = *view.treeModel();
        QElapsedTimer whole;
        QElapsedTimer gap;
        QTimer ticker;
        QEventLoop loop;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            slowest = std::max(slowest, double(gap.nsecsElapsed()) / 1e6);
            gap.start();
            if (model.readsRunning() == 0) loop.quit();
        });
        whole.start();
        gap.start();
        // The click: the folder unfolds and its reading starts.
        model.toggleRow(model.rowOf(folder));
        view.viewport()->repaint();
        slowest = std::max(slowest, double(gap.nsecsElapsed()) / 1e6);
        gap.start();
        ticker.start(0);
        loop.exec();
        view.viewport()->repaint();
        total += double(whole.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["longest_step_ms"] = slowest;
    state.counters["whole_read_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_PathTree100kUnfoldLongestStep)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] { VeskTheme::application(); });
}
