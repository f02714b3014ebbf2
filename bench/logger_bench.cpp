// Every log event is formatted and appended with one write() call and no
// buffering, so the cost of a line is the cost a caller pays.
#include "core/utils/Logger.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_LogLineAppend(benchmark::State &state) {
    QTemporaryDir dir;
    auto log = makeFileLogger(QDir(dir.path()).filePath(QStringLiteral("debug.log")));
    const QString message = QStringLiteral("BackendStateProvider: orchestrator reachable again after 3 failed polls");
    for (auto _ : state) log->i(message);
}
BENCHMARK(BM_LogLineAppend);

// A message that needs escaping, with an error attached.
void BM_LogLineAppendEscapedWithError(benchmark::State &state) {
    QTemporaryDir dir;
    auto log = makeFileLogger(QDir(dir.path()).filePath(QStringLiteral("debug.log")));
    const QString message = QStringLiteral("could not parse \"bitcoin.conf\":\nline 3");
    const LogError error(QStringLiteral("unexpected \\ at column 7"));
    for (auto _ : state) log->e(message, error);
}
BENCHMARK(BM_LogLineAppendEscapedWithError);

} // namespace

BENCHMARK_MAIN();
