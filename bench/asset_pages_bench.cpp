// The asset analytics round against the stand-in node over loopback:
// - one analytics round with 50 and with 100 registered assets (n registry
//   pool calls and n(n-1)/2 pair calls, one at a time): its wall time and the
//   longest stretch the event loop is held (the largest gap between ticks of a
//   0 ms timer). One frame at 60 Hz is 16.7 ms; the 50-asset round should
//   end well inside the 30 s period.
// The two asset pages' searches are timed as a person types them, in the
// started program, from the key to the painted rows: journey_bench.
#include "app/RidovuviModule.h"
#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "bench/WidgetBenchMain.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "ui/theme/VeskTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using Json = StandinDaemon::Json;

std::string hex64(quint64 seed) {
    std::string out;
    for (quint64 k = 1; k <= 4; ++k)
        out += QString::number((seed ^ (k * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull, 16)
                   .rightJustified(16, '0')
                   .toStdString();
    return out;
}

std::string registryOf(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        Json details = {{"commitment", hex64(quint64(i) + 7)}};
        if (i % 2) details["encryption_pubkey"] = "enc1" + hex64(quint64(i) + 11).substr(0, 40);
        if (i % 3 == 0) details["signing_pubkey"] = "sig1" + hex64(quint64(i) + 13).substr(0, 40);
        list.push_back(Json::array({i, hex64(quint64(i) * 0x9E3779B97F4A7C15ull), details}));
    }
    return list.dump();
}

// A stand-in with the node running, and the module's providers registered.
struct Node {
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};

    Node() {
        Environment::overrideInTest(true);
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        locator().reset();
        locator().registerSingleton<RidovuviRPC>(std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient())));
        locator().registerSingleton<ClientSettings>(
            std::make_shared<ClientSettings>(KeyValueStore::create(instance.dataDir()), Logger::fromLocator()));
        locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(
            KeyValueStore::create(instance.dorvaneDir()), Logger::fromLocator()));
        awaitTask(RidovuviModule().registerChainProviders(locator()));
        daemon.post("/state/binaries/start", {{"name", "ridovuvi"}});
        pollUntil([&] { return daemon.get("/state")["binaries"]["ridovuvi"]["connected"].get<bool>(); });
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
        daemon.post("/state/sync/mine", {{"count", 20}});
    }
    ~Node() {
        if (auto registry = locator().maybeGet<RidovuviProvider>()) registry->dispose();
        if (auto analytics = locator().maybeGet<AssetAnalyticsProvider>()) analytics->dispose();
        locator().reset();
    }
};

void BM_AnalyticsRound(benchmark::State &state) {
    const int n = int(state.range(0));
    Node node;
    node.daemon.post("/answers",
                     {{"method", "ListRidovuvi"}, {"message", {{"ridovuviJson", registryOf(n)}}}, {"times", 1000}});
    auto analytics = locator().get<AssetAnalyticsProvider>();
    pollUntil([&] { return !analytics->isFetching(); }, 120'000);
    double slowest = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        QElapsedTimer gap;
        QTimer ticker;
        QEventLoop loop;
        bool started = false;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            slowest = std::max(slowest, double(gap.nsecsElapsed()) / 1e6);
            gap.start();
            if (started && !analytics->isFetching()) loop.quit();
        });
        whole.start();
        gap.start();
        detach(analytics->fetch());
        started = true;
        // A second request while the round runs starts nothing.
        detach(analytics->fetch());
        slowest = std::max(slowest, double(gap.nsecsElapsed()) / 1e6);
        gap.start();
        ticker.start(0);
        loop.exec();
        total += double(whole.nsecsElapsed()) / 1e6;
    }
    const auto pools = node.daemon.calls("GetAmmPoolState").size();
    state.counters["pool_calls_per_round"] = double(pools) / double(state.iterations() + 1);
    state.counters["longest_stretch_ms"] = slowest;
    state.counters["round_ms"] = total / double(state.iterations());
}
BENCHMARK(BM_AnalyticsRound)->Arg(50)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(argc, argv, [] { VeskTheme::application(); });
}
