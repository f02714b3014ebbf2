// A keystroke in the All Assets search over a registry of 10,000 entries and
// 1,000 auctions: the model re-filters, the page writes both tables and the
// window repaints. The goal is one 60 Hz frame, 16.7 ms. The registry comes
// from the stand-in node (its answer replaced by a large one), over loopback.
#include "app/RidovuviModule.h"
#include "app/pages/ridovuvi/RidovuviTabPage.h"
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"
#include "app/providers/RidovuviProvider.h"
#include "bench/WidgetBenchMain.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using Json = StandinDaemon::Json;

// Returns std::string, ready for the JSON values below. Each of the four words is padded to 16
// digits, so the result has 64 characters whatever the seed.
std::string hex64(quint64 seed) {
    std::string out;
    for (quint64 k = 1; k <= 4; ++k)
        out += QString::number((seed ^ (k * 0xBF58476D1CE4E5B9ull)) * 0x94D049BB133111EBull, 16)
                   .rightJustified(16, '0')
                   .toStdString();
    return out;
}

// Returns the registry as JSON text, since the answer carries it as a string inside its message.
// Each element is a triple of index, hash and details; even indices leave out the encryption key
// instead of holding an empty one.
std::string largeRegistry() {
    Json list = Json::array();
    for (int i = 0; i < 10'000; ++i) {
        Json details = {{"commitment", hex64(quint64(i) + 7)}};
        if (i % 2) details["encryption_pubkey"] = "enc1" + hex64(quint64(i) + 11).substr(0, 40);
        list.push_back(Json::array({i, hex64(quint64(i) * 0x9E3779B97F4A7C15ull), details}));
    }
    return list.dump();
}

// Each auction is a pair of its id and an object with its terms, and the whole list is again
// dumped to text for a string field.
std::string manyAuctions() {
    Json list = Json::array();
    for (int i = 0; i < 1'000; ++i)
        list.push_back(Json::array({hex64(quint64(i) + 99),
                                    {{"base_asset", hex64(quint64(i))},
                                     {"quote_asset", "btc"},
                                     {"base_amount", 1000 + i},
                                     {"initial_price", 50000},
                                     {"final_price", 1000},
                                     {"start_block", 100 + i},
                                     {"duration", 144},
                                     {"status", "Active"}}}));
    return list.dump();
}

void BM_AllAssetsSearchKeystroke(benchmark::State &state) {
    Environment::overrideInTest(true);
    // Declared before the daemon and so destroyed after it: the daemon is given a folder of this
    // instance.
    TempInstance instance;
    StandinDaemon daemon(instance.dorvaneDir());
    daemon.start();
    LocalAuth::configure(instance.dorvaneDir());
    LocalAuth::invalidate();
    locator().reset();
    locator().registerSingleton<RidovuviRPC>(
        std::make_shared<RidovuviLive>(std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient())));
    locator().registerSingleton<ClientSettings>(
        std::make_shared<ClientSettings>(KeyValueStore::create(instance.dataDir()), Logger::fromLocator()));
    locator().registerSingleton<DorvaneClientSettings>(
        std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), Logger::fromLocator()));
    // Runs after the RPC client and both settings stores are registered, and is awaited before the
    // page is built.
    awaitTask(RidovuviModule().registerChainProviders(locator()));
    daemon.post("/state/binaries/start", {{"name", "ridovuvi"}});
    pollUntil([&] { return daemon.get("/state")["binaries"]["ridovuvi"]["connected"].get<bool>(); });
    // Both large answers are posted before the page exists and before the wait for its model.
    daemon.post("/answers",
                {{"method", "ListRidovuvi"}, {"message", {{"ridovuviJson", largeRegistry()}}}, {"times", 100}});
    daemon.post("/answers",
                {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", manyAuctions()}}}, {"times", 100}});

    QWidget window;
    window.resize(1200, 700);
    auto *page = new RidovuviTabPage;
    (new QVBoxLayout(&window))->addWidget(page);
    window.show();
    // After SkipWithError the timed loop runs no iteration, but the function goes on, so the
    // cleanup at the end still happens.
    if (!pollUntil([&] { return page->model().initialized(); }, 30000)) state.SkipWithError("the registry never came");
    page->tabs()->setIndex(RidovuviTabPage::allAssetsTab);
    QCoreApplication::processEvents();
    QLineEdit *editor = page->allAssets()->search()->lineEdit();
    editor->setFocus();
    // The loop repeats a cycle of four: the field holds 1, 12, 123 and is then cleared. The
    // clearing step takes the index 3, so the array is read only at 0 to 2.
    const char keys[] = {'1', '2', '3'};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Type a digit, or clear the field after three.
        if (i % 4 == 3)
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier), QTest::keyClick(editor, Qt::Key_Backspace);
        else QTest::keyClick(editor, keys[i % 4]);
        QCoreApplication::processEvents();
        // Paints at once instead of queueing a paint event, so the drawing falls inside the
        // measured time.
        window.repaint();
        // Seconds, as manual timing expects. Only the key, the event handling and the repaint are
        // counted.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        ++i;
    }
    // Read before the provider is disposed; the counters show how many entries and auctions the
    // timed searches really ran over.
    state.counters["registry_entries"] = double(locator().get<RidovuviProvider>()->entries().size());
    state.counters["auctions"] = double(locator().get<RidovuviProvider>()->auctions().size());
    locator().get<RidovuviProvider>()->dispose();
    // Deleting the page takes it out of its parent window, so the window does not delete it again,
    // and it is gone before the locator is reset.
    delete page;
    locator().reset();
}
// Forty iterations make ten whole cycles, 30 digits and 10 clears, so the mean covers the same mix
// in each run.
BENCHMARK(BM_AllAssetsSearchKeystroke)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
