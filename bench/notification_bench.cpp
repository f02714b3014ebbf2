// A burst of 50 notifications over a stored history of 500 entries, on a
// settings store on disk: how long each add keeps the event loop (a frame is
// 16.7 ms) and how many times the whole history is written.
#include "core/models/NotificationHistory.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/KeyValueStore.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

// Times a fresh provider taking a burst of adds on top of a JSON history kept in a temporary
// directory. With the clock paused, each iteration resets the locator, stores the history,
// registers settings over the one shared store and waits for the provider to load. The timed part
// is the adds and the wait for their writes to settle.
QString storedHistory() {
    NotificationHistory history;
    for (int i = 0; i < 500; ++i) {
        NotificationItem item;
        item.id = QStringLiteral("stored-%1").arg(i);
        item.title = QStringLiteral("Deposit received on Ridovuvi");
        item.content = QStringLiteral("0.0100,0000 BTC is in your Ridovuvi wallet.");
        // Item 0 is the newest and each later one is a minute older, so item 499 lies 499 minutes
        // back.
        item.timestamp = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 - qint64(i) * 60'000);
        item.action = QStringLiteral("sidechain-tab");
        item.data = {qMakePair(QStringLiteral("chain"), QStringLiteral("ridovuvi")),
                     qMakePair(QStringLiteral("tab"), QStringLiteral("ParentChainRoute"))};
        history.items.append(item);
    }
    return history.toJson();
}

// Tests the condition before turning the event loop, in passes of up to 5 ms. There is no timeout,
// so a condition that stays false hangs the benchmark.
void runUntil(const std::function<bool()> &done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_NotificationBurstOver500(benchmark::State &state) {
    QTemporaryDir dir;
    auto store = KeyValueStore::create(dir.path());
    const QString stored = storedHistory();
    double slowestAddMs = 0;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        locator().reset();
        // The store outlives the iterations, so the history is put back for every burst to start
        // from the same 500 entries.
        QCoro::waitFor(store->setString(QStringLiteral("notification_history"), stored));
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(store, nullptr));
        NotificationProvider provider;
        runUntil([&] { return provider.loaded().isDone(); });
        state.ResumeTiming();

        for (int i = 0; i < 50; ++i) {
            QElapsedTimer add;
            add.start();
            provider.add(QStringLiteral("Velmora transferred successfully! TXID: %1").arg(i), DialogType::success,
                         QStringLiteral("Transfer"));
            // Covers only the time until add returns, as the worst of all iterations: 2,500,000 ns
            // counts as 2.5 ms.
            slowestAddMs = std::max(slowestAddMs, add.nsecsElapsed() / 1e6);
        }
        runUntil([&] { return provider.writesSettled(); });
        // The provider is new in each iteration, so this keeps the highest count of one burst, not
        // a sum: 2, 3 and 2 give 3.
        writes = std::max(writes, provider.writesStarted());
    }
    state.counters["slowest_add_ms"] = slowestAddMs;
    state.counters["store_writes"] = writes;
    locator().reset();
}
BENCHMARK(BM_NotificationBurstOver500)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
