// A settings write locks the store, reads and rewrites the whole file, flushes
// it to disk and renames it; a read parses the whole file. Measured on a store
// of 100 keys, on disk and on a memory file system (where the flush is free, so
// what remains is our own work).
#include "core/settings/KeyValueStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

QString folderTemplate(bool memory) {
    const bool shm = memory && QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    return (shm ? QStringLiteral("/dev/shm") : QDir::tempPath()) + QStringLiteral("/ridovuvi-bench-XXXXXX");
}

// A store of 100 keys with values of about the size real settings have.
std::shared_ptr<KeyValueStore> filledStore(const QString &folder) {
    auto store = KeyValueStore::create(folder);
    for (int i = 0; i < 100; ++i) {
        QCoro::waitFor(
            store->setString(QStringLiteral("setting_%1").arg(i), QStringLiteral("value %1 ").arg(i).repeated(4)));
    }
    return store;
}

void BM_SettingsWrite100Keys(benchmark::State &state) {
    QTemporaryDir dir(folderTemplate(state.range(0) == 1));
    auto store = filledStore(dir.path());
    int n = 0;
    for (auto _ : state) {
        QCoro::waitFor(store->setString(QStringLiteral("setting_50"), QString::number(n++)));
    }
    state.SetLabel(state.range(0) == 1 ? "memory file system" : "disk");
}
BENCHMARK(BM_SettingsWrite100Keys)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SettingsRead100Keys(benchmark::State &state) {
    QTemporaryDir dir(folderTemplate(true));
    auto store = filledStore(dir.path());
    for (auto _ : state) benchmark::DoNotOptimize(QCoro::waitFor(store->getString(QStringLiteral("setting_50"))));
}
BENCHMARK(BM_SettingsRead100Keys)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
