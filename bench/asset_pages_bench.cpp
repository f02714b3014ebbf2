// The asset analytics round and the two asset pages' search, against the
// stand-in node over loopback:
// - one analytics round with 50 and with 100 registered assets (n registry
//   pool calls and n(n-1)/2 pair calls, one at a time): its wall time and the
//   longest stretch the event loop is held (the largest gap between ticks of a
//   0 ms timer). One frame at 60 Hz is 16.7 ms; the 50-asset round should
//   end well inside the 30 s period.
// - a keystroke in the auction browser's search over 5,000 auctions: filter,
//   sort, table update and repaint, against one frame (the step counters:
//   mean, p99 and slowest of 200 keystrokes). The asset explorer's search is
//   timed as a person types it, in the started program: journey_bench.
#include "app/RidovuviModule.h"
#include "app/pages/auctionbrowser/AuctionBrowserTabPage.h"
#include "app/providers/AssetAnalyticsProvider.h"
#include "app/providers/RidovuviProvider.h"
#include "bench/StepTimes.h"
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
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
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

std::string auctionsOf(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json::array({hex64(quint64(i) + 99),
                                    {{"base_asset", hex64(quint64(i))},
                                     {"quote_asset", "btc"},
                                     {"base_amount", 1000 + i * 37},
                                     {"initial_price", 50000 + i},
                                     {"final_price", 1000},
                                     {"start_block", i % 40},
                                     {"duration", 1 + i % 30},
                                     {"status", "Active"}}}));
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

template <class Page>
void searchKeystroke(benchmark::State &state, const char *method, const char *member, const std::string &answer,
                     VeskTextField *(Page::*field)() const, const std::function<bool(Page &)> &loaded) {
    Node node;
    node.daemon.post("/answers", {{"method", method}, {"message", {{member, answer}}}, {"times", 1000}});
    QWidget window;
    window.resize(1280, 800);
    auto *page = new Page;
    (new QVBoxLayout(&window))->addWidget(page);
    window.show();
    pollUntil([&] { return loaded(*page); }, 60'000);
    QCoreApplication::processEvents();
    QLineEdit *edit = (page->*field)()->lineEdit();
    StepTimes steps;
    int i = 0;
    for (auto _ : state) {
        steps.start();
        // A keystroke that narrows the list, then one that widens it again.
        QTest::keyClick(edit, i++ % 2 ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window.repaint();
        steps.stop();
    }
    steps.report(state);
}

void BM_AuctionBrowserSearchKeystroke5k(benchmark::State &state) {
    searchKeystroke<AuctionBrowserTabPage>(state, "DutchAuctions", "auctionsJson", auctionsOf(5'000),
                                           &AuctionBrowserTabPage::search, [](AuctionBrowserTabPage &p) {
                                               return p.model().allAuctions().size() == 5'000 &&
                                                      p.model().currentBlock() > 0;
                                           });
}
BENCHMARK(BM_AuctionBrowserSearchKeystroke5k)->Iterations(StepTimes::kMinSteps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VeskTheme::application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
