// The process log store keeps up to 10 MiB (by its estimate) per executable
// while a daemon floods it. These measure the cost of a line and the heap that
// a full buffer really takes, for short and for long lines.
#include "core/providers/logs/LogProvider.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

FullProcessLogEntry entry(const QString &message) {
    FullProcessLogEntry e;
    e.timestampMs = 1'700'000'000'000;
    e.message = message;
    e.binary = orchestrator::v1::BINARY_TYPE_CRAVELD;
    return e;
}

qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

// Floods a fresh store with ten times what it keeps; reports the heap the
// store holds afterwards against the 10 MiB budget.
void BM_FloodHeld(benchmark::State &state) {
    const int length = int(state.range(0));
    const qint64 perLine = 2 * length + LogBuffer::kEntryOverheadBytes;
    const qint64 lines = 10 * LogBuffer::kCapacityBytes / perLine;
    qint64 held = 0;
    size_t kept = 0;
    for (auto _ : state) {
        const qint64 before = heapInUse();
        {
            LogProvider logs;
            int n = 0;
            QObject::connect(&logs, &ChangeNotifier::changed, [&n] { ++n; }); // a light listener
            for (qint64 i = 0; i < lines; ++i) {
                QString text(length, QLatin1Char('x'));
                text.replace(0, 8, QString::number(i).rightJustified(8, QLatin1Char('0')));
                logs.addLog(entry(text));
            }
            held = heapInUse() - before;
            kept = logs.getLogsForBinary(orchestrator::v1::BINARY_TYPE_CRAVELD).size();
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["held_MiB"] = double(held) / (1024 * 1024);
    state.counters["budget_MiB"] = double(LogBuffer::kCapacityBytes) / (1024 * 1024);
    state.counters["kept_lines"] = double(kept);
}
BENCHMARK(BM_FloodHeld)->Arg(40)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Appending to a full buffer: one eviction per line.
void BM_AddToFullBuffer(benchmark::State &state) {
    LogProvider logs;
    const QString text(100, QLatin1Char('y'));
    for (int i = 0; i < 40'000; ++i) logs.addLog(entry(text));
    for (auto _ : state) logs.addLog(entry(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddToFullBuffer);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
