// The configuration editors parse, serialise and diff the working text on
// every keystroke; these keep an eye on what that costs for files of
// realistic and of unusually large size.
#include "core/models/BitcoinConfig.h"
#include "core/utils/LineDiff.h"

#include <benchmark/benchmark.h>

namespace {

QString confText(int lines) {
    QString text = QStringLiteral("# dorvane-bitcoin-conf-version=3\nserver=1\n");
    const char *sections[] = {"[main]", "[test]", "[signet]", "[regtest]"};
    for (int i = 0; i < lines; ++i) {
        if (i % (lines / 4 + 1) == 0) text += QLatin1String(sections[(i * 4) / (lines + 1)]) + QLatin1Char('\n');
        text += QStringLiteral("option%1 = value %1\n").arg(i);
    }
    return text;
}

void BM_ParseSerialize(benchmark::State &state) {
    const QString text = confText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(BitcoinConfig::parse(text).serialize());
}
BENCHMARK(BM_ParseSerialize)->Arg(150)->Arg(5000);

// One changed line in the middle of the file, as after an edit.
void BM_DiffOneEdit(benchmark::State &state) {
    const QStringList oldLines = confText(int(state.range(0))).split(QLatin1Char('\n'));
    QStringList newLines = oldLines;
    newLines[newLines.size() / 2] = QStringLiteral("edited=1");
    for (auto _ : state) benchmark::DoNotOptimize(computeDiff(oldLines, newLines));
}
BENCHMARK(BM_DiffOneEdit)->Arg(150)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
