// Node tools under load. Process Output with no daemon selected: 100,000 kept
// lines over four daemons, a poll that brings 1,000 new ones merged in and
// the rows in view repainted, beside building the whole list again by
// sorting (what a poll would cost without the merge). The console: a
// 204,800-character answer appended and painted. The step counters give the
// mean, p99 and slowest of 200 steps against one 60 Hz frame.
#include "bench/StepTimes.h"
#include "bench/WidgetBenchMain.h"
#include "core/config/KnownBinaries.h"
#include "core/console/ConsoleService.h"
#include "core/console/ConsoleSession.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/logs/ProcessLogMerge.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/console/ConsoleView.h"
#include "ui/pages/logs/ProcessLogsTab.h"

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orchestrator::v1;

namespace {

const BinaryType kFour[] = {BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_RIDOVUVI, BINARY_TYPE_CRAVELD};

struct FourBinaries : BinaryListSource {
    QList<BinaryPtr> list{std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>(), std::make_shared<Ridovuvi>(),
                          std::make_shared<Craveld>()};
    QList<BinaryPtr> binaries() const override { return list; }
};

// 100,000 lines, a quarter per daemon, interleaved in time.
std::shared_ptr<LogProvider> filledStore(qint64 &clock) {
    auto logs = std::make_shared<LogProvider>();
    for (int i = 0; i < 100'000; ++i) {
        FullProcessLogEntry e;
        e.timestampMs = ++clock;
        e.binary = kFour[i % 4];
        e.message = QStringLiteral("2024-01-02T03:04:05Z line %1 of the daemon's output, a typical length").arg(i);
        logs->addLog(e);
    }
    return logs;
}

void addThousand(LogProvider &logs, qint64 &clock) {
    for (int i = 0; i < 1000; ++i) {
        FullProcessLogEntry e;
        e.timestampMs = ++clock;
        e.binary = kFour[i % 4];
        e.message = QStringLiteral("new line %1").arg(i);
        logs.addLog(e);
    }
}

QList<BinaryType> four() { return {std::begin(kFour), std::end(kFour)}; }

// The tab with no daemon selected over 100,000 kept lines, shown.
struct ShownProcessTab {
    qint64 clock = 1'700'000'000'000;
    std::shared_ptr<LogProvider> logs = filledStore(clock);
    std::unique_ptr<ProcessLogsTab> tab;
    ShownProcessTab() {
        locator().reset();
        locator().registerSingleton<LogProvider>(logs);
        locator().registerSingleton<BinaryListSource>(std::make_shared<FourBinaries>());
        tab = std::make_unique<ProcessLogsTab>(std::nullopt, QStringLiteral("Logs"));
        tab->resize(800, 600);
        tab->show();
        QCoreApplication::processEvents();
    }
    ~ShownProcessTab() {
        tab.reset();
        locator().reset();
    }
};

// The tab's poll (merge of 1,000 new lines) and a repaint of the rows in view.
void BM_ProcessOutputPollAndPaint(benchmark::State &state) {
    ShownProcessTab shown;
    QPixmap frame(800, 600);
    for (auto _ : state) {
        state.PauseTiming();
        addThousand(*shown.logs, shown.clock);
        state.ResumeTiming();
        shown.tab->poll();
        QCoreApplication::processEvents();
        shown.tab->list()->viewport()->render(&frame);
    }
    state.counters["rows"] = double(shown.tab->list()->model()->rowCount());
}
BENCHMARK(BM_ProcessOutputPollAndPaint)->Unit(benchmark::kMillisecond)->Iterations(50);

// All that a poll sets off: the list lays itself out again after rows were
// added, in one pass here (one step: the poll and that layout).
void BM_ProcessOutputRelayoutAfterPoll(benchmark::State &state) {
    ShownProcessTab shown;
    shown.tab->list()->setLayoutMode(QListView::SinglePass);
    StepTimes steps;
    for (auto _ : state) {
        state.PauseTiming();
        addThousand(*shown.logs, shown.clock);
        state.ResumeTiming();
        steps.start();
        shown.tab->poll();
        shown.tab->list()->doItemsLayout();
        steps.stop();
    }
    state.counters["rows"] = double(shown.tab->list()->model()->rowCount());
    steps.report(state);
}
BENCHMARK(BM_ProcessOutputRelayoutAfterPoll)->Unit(benchmark::kMillisecond)->Iterations(StepTimes::kMinSteps);

// What every poll cost before: everything merged and sorted again.
void BM_ProcessOutputFullMergeAndSort(benchmark::State &state) {
    qint64 clock = 1'700'000'000'000;
    auto logs = filledStore(clock);
    const QList<BinaryType> types = four();
    for (auto _ : state) {
        state.PauseTiming();
        addThousand(*logs, clock);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ProcessLogMerge::mergeAll(*logs, types));
    }
}
BENCHMARK(BM_ProcessOutputFullMergeAndSort)->Unit(benchmark::kMillisecond)->Iterations(50);

// A 204,800-character answer placed under its command and painted: plain
// ASCII (arg 0, counted into lines) or with an accented letter in every line
// (arg 1). One step: the command submitted, its answer placed, the view
// scrolled to it and painted; each in a new console.
void BM_ConsoleHugeAnswer(benchmark::State &state) {
    QString answer(204'800, QLatin1Char('x'));
    if (state.range(0) == 1)
        for (qsizetype i = 0; i < answer.size(); i += 80) answer[i] = QChar(0x00E9);
    QPixmap frame(800, 600);
    StepTimes steps;
    for (auto _ : state) {
        state.PauseTiming();
        ConsoleService target;
        target.name = QStringLiteral("ridovuvi-cli");
        target.commands = QStringList{target.name};
        target.exec = [answer](QString, QStringList) -> QCoro::Task<QString> { co_return answer; };
        QList<ConsoleService> targets;
        targets.append(target);
        auto view = std::make_unique<ConsoleView>(targets);
        view->resize(800, 600);
        view->render(&frame);
        state.ResumeTiming();
        steps.start();
        view->session()->submit(QStringLiteral("dump"));
        QCoreApplication::processEvents();
        view->entries()->scrollToBottom();
        view->render(&frame);
        benchmark::DoNotOptimize(frame);
        steps.stop();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    steps.report(state);
}
BENCHMARK(BM_ConsoleHugeAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(StepTimes::kMinSteps);

} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] { Environment::overrideInTest(true); });
}
