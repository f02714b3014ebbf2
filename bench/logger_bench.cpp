// Every log event is formatted and appended with one write() call and no
// buffering, so the cost of a line is the cost a caller pays.
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"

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

// Every logged line is searched for secrets: a typical 100-character line
// (an assignment, no secret) costs this on top of the append.
void BM_RedactHundredCharacterLine(benchmark::State &state) {
    const QString line =
        QStringLiteral("[Craveld] 2024-05-01T10:00:00Z INFO sync: height=812345 peers=8 took 12ms, tip ok");
    const QString padded = line + QString(100 - line.size(), QLatin1Char(' '));
    redactSecrets(padded); // loads the word list
    for (auto _ : state) benchmark::DoNotOptimize(redactSecrets(padded));
}
BENCHMARK(BM_RedactHundredCharacterLine);

// A line of a megabyte (ordinary daemon chatter) with a seed phrase at its very end.
void BM_RedactMegabyteLineWithAPhraseAtTheEnd(benchmark::State &state) {
    const QString chatter = QStringLiteral("sync: height=812345 peers=8 took 12ms, tip ok; ");
    const QString line = chatter.repeated(1'000'000 / chatter.size()) +
                         QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
    for (auto _ : state) benchmark::DoNotOptimize(redactSecrets(line));
}
BENCHMARK(BM_RedactMegabyteLineWithAPhraseAtTheEnd)->Unit(benchmark::kMillisecond);

// The same line opening with a secret setting, so that every assignment in it
// is looked at.
void BM_RedactMegabyteLineWithASecretSettingFirst(benchmark::State &state) {
    const QString chatter = QStringLiteral("sync: height=812345 peers=8 took 12ms, tip ok; ");
    const QString line = QStringLiteral("auth_token=abc123 ") + chatter.repeated(1'000'000 / chatter.size());
    for (auto _ : state) benchmark::DoNotOptimize(redactSecrets(line));
}
BENCHMARK(BM_RedactMegabyteLineWithASecretSettingFirst)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
