// The debug window against the stand-in daemon's node: what each tab shows,
// confirmation before a call that changes the node, and secrets kept off the
// screen and out of debug.log.
#include "core/config/KnownBinaries.h"
#include "core/debug/RpcMethodCall.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/PublicChainTips.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/DrawnTexts.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StandinNode.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/console/CLIConsoleView.h"
#include "ui/pages/debug/ConnectPeerDialog.h"
#include "ui/pages/debug/SidechainConsoleTab.h"
#include "ui/pages/debug/SidechainDebugWindow.h"
#include "ui/pages/debug/SidechainInfoTab.h"
#include "ui/pages/debug/SidechainInfoViewModel.h"
#include "ui/pages/debug/SidechainPeersTab.h"
#include "ui/pages/debug/SidechainPeersViewModel.h"
#include "ui/pages/debug/SidechainProcessesTab.h"
#include "ui/pages/debug/SidechainRPCMethodsTab.h"
#include "ui/pages/debug/SidechainRPCMethodsViewModel.h"
#include "ui/pages/debug/StringTableModel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

// Keeps what would be copied in a list, so a test can check both the text and that nothing was
// copied at all.
struct RecordingClipboard : VeskClipboard {
    QStringList copied;
    void setText(const QString &text) override { copied.append(text); }
};

// Each test gets its own daemon with a running, funded node, and a debug window that reaches it
// through the services in the locator. What the window shows can thus be compared with what the
// daemon logged. The services must be registered before the window is made, because its first tab
// starts loading at once.
class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locator is shared by the whole test program, so whatever an earlier test registered
        // is dropped first.
        locator().reset();
        log.registerInLocator();
        daemon.start();
        // Uses the directory the daemon was given, so the client and the daemon agree on it before
        // the first call goes out.
        LocalAuth::configure(instance.dorvaneDir());
        auto rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        // Registered under the base type, which is what the lookups ask for, and not under
        // RidovuviLive.
        locator().registerSingleton<SidechainRPC>(rpc);
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
        FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_REGTEST);
        // The Information tab asks the public chain tip too: here a closed
        // local port, so no test reaches the outside, and the call ends at
        // once instead of being left in flight when the test ends.
        locator().registerSingleton(
            std::make_shared<PublicChainTips>(PublicChainTips::Options{"http://127.0.0.1:1/{network}"}));
        binaries = awaitTask(
            BinaryProvider::create(instance.dataDir(), {std::make_shared<Craveld>(), std::make_shared<BitcoinCore>(),
                                                        std::make_shared<Enforcer>(), std::make_shared<Ridovuvi>()}));
        locator().registerSingleton<BinaryProvider>(binaries);
        // The node has to run before it can be funded. If this fails, GoogleTest skips the test
        // body but still runs TearDown, which copes with a window that was never made.
        ASSERT_TRUE(startNode(daemon));
        // 150,000,000 sats are 1.5 coins, the wealth that the Information test reads as
        // 1.50000000.
        daemon.post("/state/node/fund", {{"sats", 150'000'000}});
        window = keyboardWindow(900, 700);
        debug = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
        (new QVBoxLayout(window.get()))->addWidget(debug);
    }
    void TearDown() override {
        VeskDialogSeam::reset();
        // Holds a phrase only in a test that had the node make one. Checking here, after the
        // test's last step, covers everything the test did with it.
        if (!phrase.isEmpty()) {
            EXPECT_FALSE(log.contains(phrase)) << "a seed phrase reached debug.log";
        }
        // The widgets go first, while the services they use are still registered. The locator is
        // emptied last.
        window.reset();
        binaries->dispose();
        locator().reset();
    }
    // The text the node answered to the last raw call of a method.
    Json lastRawResult(const std::string &method) {
        // The log is read to its end and each match replaces the one before, so the last call
        // wins. The answer is JSON text held inside a JSON string and is therefore parsed once
        // more. With no such call the result is null.
        Json out;
        for (const Json &call : daemon.calls(QStringLiteral("CallRaw")))
            if (call["payload"].value("method", "") == method)
                out = Json::parse(call["response"].value("resultJson", "null"));
        return out;
    }
    // Counts the requests that reached the daemon, whether answered or not, so it can also prove
    // that a call was never sent.
    size_t rawCalls(const std::string &method) {
        size_t n = 0;
        for (const Json &call : daemon.calls(QStringLiteral("CallRaw")))
            if (call["payload"].value("method", "") == method) ++n;
        return n;
    }

    // Members are constructed in this order and destroyed in reverse. The daemon's initializer
    // uses the instance's directory, so the instance must stay above it.
    TempInstance instance;
    DebugLogFile log;
    StandinDaemon daemon{instance.dorvaneDir()};
    QString phrase; // a seed phrase the test had the node make
    std::shared_ptr<BinaryProvider> binaries;
    std::unique_ptr<QWidget> window;
    SidechainDebugWindow *debug = nullptr;
};

TEST_F(DebugWindowTest, InformationShowsTheNodesChainNameAndItsVerificationProgress) {
    // The public chain tip the node is measured against: a local server.
    const qint64 blocks = awaitTask(locator().get<SidechainRPC>()->getBlockCount());
    // With a height of 0 the tip below would be 0 as well, and neither 25% nor 100% would mean
    // anything.
    ASSERT_GT(blocks, 0);
    auto *info = debug->tab<SidechainInfoTab>();
    ASSERT_TRUE(info);
    // The tab's own first load ends before the tips change: a load that ends
    // later than the test's would be the one shown.
    ASSERT_TRUE(pollUntil([&] { return !info->model()->loading(); }, 10000));
    LocalHttpServer tips;
    // Four times the node's height, so a node at block 3 is measured against 12 and shows 25%.
    qint64 tip = 4 * blocks;
    // The handler refers to the variable itself, so setting tip later changes the next answer
    // without a new server.
    tips.answer = [&tip](const LocalHttpServer::Request &) {
        LocalHttpServer::Response r;
        r.body = QStringLiteral(R"({"ridovuvi":{"height":%1}})").arg(tip).toUtf8();
        return std::optional(r);
    };
    // SetUp registered the closed port under this type. It is taken out before the local server
    // takes its place.
    locator().unregister<PublicChainTips>();
    locator().registerSingleton(
        std::make_shared<PublicChainTips>(PublicChainTips::Options{tips.baseUrl() + "/{network}"}));
    // Depends on load() turning loading() on before it returns. Otherwise the wait could end at
    // once on the values of the load before.
    const auto reload = [&] {
        info->model()->load();
        return pollUntil([&] { return !info->model()->loading(); }, 10000);
    };
    ASSERT_TRUE(reload());
    ASSERT_FALSE(info->model()->error()) << info->model()->error()->toStdString();
    EXPECT_EQ(info->valueOf(QStringLiteral("Network")), QStringLiteral("regtest"))
        << "the chain name the node's info gives";
    EXPECT_EQ(info->valueOf(QStringLiteral("Sidechain")), QStringLiteral("Ridovuvi"));
    EXPECT_EQ(info->valueOf(QStringLiteral("Current Block Height")), QString::number(blocks));
    EXPECT_EQ(info->valueOf(QStringLiteral("Headers")), QString::number(tip));
    EXPECT_EQ(info->valueOf(QStringLiteral("Sync Progress")), QStringLiteral("25%"));
    // Ten characters hold the number alone, without whatever follows it.
    EXPECT_EQ(info->valueOf(QStringLiteral("Total Sidechain Wealth")).left(10), QStringLiteral("1.50000000"));
    tip = blocks;
    ASSERT_TRUE(reload());
    EXPECT_EQ(info->valueOf(QStringLiteral("Sync Progress")), QStringLiteral("100%"));

    // Of 64 characters the first and last ten stay, with three dots between, 23 in all. At 20 the
    // two ends already make up the whole text, so nothing is cut.
    EXPECT_EQ(SidechainInfoViewModel::truncateHash(QString(64, QLatin1Char('a'))),
              QString(10, QLatin1Char('a')) + QStringLiteral("...") + QString(10, QLatin1Char('a')));
    EXPECT_EQ(SidechainInfoViewModel::truncateHash(QString(20, QLatin1Char('b'))), QString(20, QLatin1Char('b')));

    // The node stops: the failure in words, and Retry.
    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    // Waits until the daemon reports the node as stopped. A load started earlier could still get a
    // good answer.
    ASSERT_TRUE(pollUntil([&] { return !daemon.get("/state")["binaries"]["ridovuvi"]["running"].get<bool>(); }));
    info->model()->load();
    ASSERT_TRUE(pollUntil([&] { return info->model()->error().has_value(); }, 10000));
    EXPECT_TRUE(info->error()->isVisible());
    EXPECT_TRUE(info->retry()->isVisible());
}

// Uses a fake RPC instead of the daemon, so the height, the headers and the progress can be set to
// values that disagree with each other.
TEST(SidechainInfoViewModelTest, NetworkAndSyncProgressAreTheInfosChainNameAndVerificationProgress) {
    locator().reset();
    FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_REGTEST);
    auto rpc = std::make_shared<FakeSidechainRPC>();
    locator().registerSingleton<SidechainRPC>(rpc);
    // Looks a label up in all sections. An unknown label gives an empty text, which equals none of
    // the expected values, so a renamed row fails the test.
    const auto shown = [](const SidechainInfoViewModel &m, const QString &label) {
        for (const auto &section : m.sections())
            for (const auto &[key, value] : section.entries)
                if (key == label) return value;
        return QString();
    };
    struct Case {
        QString chain;
        qint64 blocks, headers;
        // Shown as a whole percent, rounded: 0.456 gives 46%, 0.9999 is 99.99 and gives 100%,
        // 0.004 is 0.4 and gives 0%.
        double progress;
        QString network, sync;
    };
    // Blocks over headers would say 100% for the first two; the node's own fraction counts.
    const Case cases[] = {{"signet", 10, 10, 0.456, "signet", "46%"},
                          {"main", 500, 500, 0.9999, "main", "100%"},
                          {"regtest", 1, 4, 0.004, "regtest", "0%"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sync.toStdString());
        BlockchainInfo info;
        info.chain = c.chain;
        info.blocks = c.blocks;
        info.headers = c.headers;
        info.verificationprogress = c.progress;
        // The answer is in place before the model is made, yet the model shows "Unknown" and 0% at
        // first: it asks for the info only when load() is called.
        rpc->blockchainInfoAnswer = info;
        SidechainInfoViewModel model(QStringLiteral("Ridovuvi"));
        EXPECT_EQ(shown(model, QStringLiteral("Network")), QStringLiteral("Unknown")) << "before any info";
        EXPECT_EQ(shown(model, QStringLiteral("Sync Progress")), QStringLiteral("0%"));
        model.load();
        ASSERT_TRUE(pollUntil([&] { return !model.loading(); }));
        EXPECT_EQ(shown(model, QStringLiteral("Network")), c.network);
        EXPECT_EQ(shown(model, QStringLiteral("Sync Progress")), c.sync);
        model.dispose();
    }
    locator().reset();
}

// The Peers tab's loads against the stand-in node, on the fake clock: by hand
// at once, by the switch every 10 s from a whole period after it is turned on
// and never after it is off, and a load started while one is out is sent too.
TEST(SidechainPeersViewModelTest, AutoRefreshTicksOnlyWhileOnAndALoadByHandNeverWaitsForOneOut) {
    locator().reset();
    TempInstance instance;
    DebugLogFile log;
    log.registerInLocator();
    // Made before the model, so the refresh period is counted on time that only this test moves.
    FakeClock clock;
    StandinDaemon daemon{instance.dorvaneDir()};
    daemon.start();
    LocalAuth::configure(instance.dorvaneDir());
    locator().registerSingleton<SidechainRPC>(
        std::make_shared<RidovuviLive>(std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient())));
    ASSERT_TRUE(startNode(daemon));
    daemon.post("/state/node/peers", {{"peers", Json::parse(R"([{"addr":"10.0.0.1:8080","state":"connected"}])")}});
    // Lists the requests as the daemon logged them, including those still waiting for an answer.
    const auto listPeers = [&] {
        std::vector<Json> out;
        for (const Json &call : daemon.calls(QStringLiteral("CallRaw")))
            if (call["payload"].value("method", "") == "list_peers") out.push_back(call);
        return out;
    };
    // True once at least n requests are logged and every logged one has a response or an error. A
    // delayed call that is still out keeps it false.
    const auto answered = [&](std::size_t n) {
        const std::vector<Json> calls = listPeers();
        if (calls.size() < n) return false;
        for (const Json &call : calls)
            if (!call.contains("response") && !call.contains("error")) return false;
        return true;
    };
    // A load by hand that has answered, then the model has taken it in.
    const auto loadByHand = [&](SidechainPeersViewModel &model, std::size_t n) {
        model.load();
        return pollUntil([&] { return answered(n) && !model.loading(); }, 10000);
    };

    auto model = std::make_unique<SidechainPeersViewModel>();
    model->setAutoRefresh(true);
    // Stops one millisecond short of the first tick. The load by hand must then be the only
    // request, which shows that the switch itself sent none.
    clock.advance(SidechainPeersViewModel::kAutoRefreshMs - 1);
    ASSERT_TRUE(loadByHand(*model, 1));
    EXPECT_EQ(listPeers().size(), 1u) << "switching on loads nothing at once";
    // Completes the period. The tick comes although a load by hand was made just before, so such a
    // load does not start the period anew.
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return answered(2) && !model->loading(); }, 10000));
    clock.advance(SidechainPeersViewModel::kAutoRefreshMs);
    ASSERT_TRUE(pollUntil([&] { return answered(3) && !model->loading(); }, 10000));
    model->setAutoRefresh(false);
    // Three periods pass with the switch off. The load by hand after them is the marker: if it is
    // request 4, no tick came in between.
    clock.advance(3 * SidechainPeersViewModel::kAutoRefreshMs);
    ASSERT_TRUE(loadByHand(*model, 4));
    EXPECT_EQ(listPeers().size(), 4u) << "no tick once switched off";

    // The first load fails after a while; the second, started while it is out,
    // answers later with the node's peers, which stay shown.
    daemon.post("/faults", {{"method", "CallRaw"},
                            {"delayMs", 150},
                            {"times", 1},
                            {"error", {{"code", "unavailable"}, {"message", "node busy"}}}});
    model->load();
    // The first request must have arrived, and so have taken the one-time error, before the next
    // delay is posted. Otherwise the second load could meet the error.
    ASSERT_TRUE(pollUntil([&] { return listPeers().size() == 5; }, 10000));
    daemon.post("/faults", {{"method", "CallRaw"}, {"delayMs", 450}, {"times", 1}});
    model->load();
    // Four requests came before and two are added here. Both have to be answered, the failed one
    // too.
    ASSERT_TRUE(pollUntil([&] { return answered(6) && !model->loading(); }, 10000));
    // Leaves time for a late result to arrive, so an error from the first load that would still
    // replace the peers is seen by the checks.
    runEventLoopFor(100);
    EXPECT_FALSE(model->error());
    EXPECT_EQ(model->peers(), (QList<SidechainPeerInfo>{{"10.0.0.1:8080", "connected"}}));

    model->dispose();
    // The model goes before the services it works with are dropped from the locator.
    model.reset();
    locator().reset();
}

TEST_F(DebugWindowTest, ProcessesShowThePortsTheDaemonsReallyListenOn) {
    // A null value means the variable was not set, which differs from set but empty. The end of
    // the test uses this to either remove it or put the old value back.
    const QByteArray offset = qgetenv("DORVANE_PORT_OFFSET");
    // The offset moves Craveld from 30400 to 30462. The checks below show that the ports of
    // Bitcoin Core and Ridovuvi stay as they are.
    qputenv("DORVANE_PORT_OFFSET", "62");
    // The network is set before the config provider is made, so the provider starts out with
    // regtest and its RPC port 18443.
    daemon.post("/state/configs/network", {{"id", "regtest"}});
    ConfigEndpoint endpoint;
    endpoint.baseUrl = daemon.baseUrl();
    const auto conf = awaitTask(BitcoinConfProvider::create(endpoint));
    // Has to be registered before the Processes tab is opened, so the tab can find the configured
    // port.
    locator().registerSingleton<BitcoinConfSource>(conf);
    ASSERT_EQ(conf->rpcPort(), 18443);
    debug->select(1);
    auto *processes = debug->tab<SidechainProcessesTab>();
    ASSERT_TRUE(processes);
    QMap<QString, QString> ports;
    // Column 0 is the name and column 2 the port. value() gives an empty text for a missing
    // column, so a short row fails a check instead of stopping the program.
    for (const QStringList &row : processes->rows()->rows()) ports.insert(row.value(0), row.value(2));
    EXPECT_EQ(ports.value("Craveld"), "30462") << "the instance's own port";
    EXPECT_EQ(ports.value("Bitcoin Core"), "18443") << "the configured RPC port, not 0";
    EXPECT_EQ(ports.value("Ridovuvi"), "6004");
    conf->dispose();
    if (offset.isNull()) qunsetenv("DORVANE_PORT_OFFSET");
    else qputenv("DORVANE_PORT_OFFSET", offset);
}

TEST_F(DebugWindowTest, SegmentsInDorvaneV2AndATabBarWithIconsInACardElsewhereKeepingTheOpenTab) {
    KitTestLook classic(VeskThemeStyle::vesk);
    // A second window made under the look just set. The fixture's own was made before it.
    auto *frame = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
    window->layout()->addWidget(frame);
    ASSERT_TRUE(frame->tabs());
    EXPECT_FALSE(frame->segments());
    bool inCard = false;
    // Walks from the tab bar up to the window and stops there, so a card further out would not
    // count.
    for (QWidget *w = frame->tabs(); w && w != frame; w = w->parentWidget())
        inCard |= bool(qobject_cast<VeskCard *>(w));
    EXPECT_TRUE(inCard) << "the tab bar sits in a card";
    QList<std::optional<VeskSvgAsset>> icons;
    for (VeskTabItem *tab : frame->tabs()->tabButtons()) icons << tab->icon();
    EXPECT_EQ(icons, (QList<std::optional<VeskSvgAsset>>{VeskSvgAsset::iconInfo, VeskSvgAsset::iconTools,
                                                         VeskSvgAsset::iconTerminal, VeskSvgAsset::iconPeers,
                                                         VeskSvgAsset::iconNetwork}));

    auto *info = frame->tab<SidechainInfoTab>();
    ASSERT_TRUE(info);
    // Read before the event loop runs again, so the load cannot have ended yet and the text is
    // still the one without the node's name.
    EXPECT_EQ(info->subtitle(), "General information about the sidechain node") << "while loading";
    ASSERT_TRUE(pollUntil([&] { return !info->model()->loading(); }, 10000));
    EXPECT_EQ(info->subtitle(), "General information about the Ridovuvi node");

    frame->select(3);
    ASSERT_TRUE(frame->tab<SidechainPeersTab>());
    {
        // The look holds until the closing brace. The same window therefore changes to segments
        // here and back to the tab bar after the block.
        KitTestLook v2(VeskThemeStyle::dorvaneV2);
        ASSERT_TRUE(frame->segments());
        EXPECT_FALSE(frame->tabs());
        EXPECT_EQ(frame->segments()->selectedIndex(), 3) << "the open tab stays chosen";
        EXPECT_EQ(frame->selectedIndex(), 3);
        ASSERT_TRUE(frame->tab<SidechainPeersTab>());
        // Changes the tab inside this look, so the checks after the block show that the new
        // choice, and not the earlier one, is carried back.
        QTest::mouseClick(frame->segments()->segments()[1], Qt::LeftButton);
        EXPECT_TRUE(frame->tab<SidechainProcessesTab>());
        EXPECT_FALSE(frame->tab<SidechainPeersTab>()) << "the other tab closed";
        EXPECT_EQ(frame->segments()->selectedIndex(), 1) << "the tapped segment is lit, not the one opened first";
    }
    ASSERT_TRUE(frame->tabs());
    EXPECT_EQ(frame->tabs()->selectedIndex(), 1);
    EXPECT_TRUE(frame->tab<SidechainProcessesTab>());
}

// An entry without fields gets "Unknown" and "Connected", and the bare number 7 is left out, so
// three entries give two rows. An object in place of the list gives no peers and no error.
TEST_F(DebugWindowTest, PeersOfEveryShapeAndConnectingOne) {
    daemon.post("/state/node/peers",
                {{"peers", Json::parse(R"([{"addr":"10.0.0.1:8080","state":"handshake"},{},7])")}});
    debug->select(3);
    auto *peers = debug->tab<SidechainPeersTab>();
    ASSERT_TRUE(peers);
    ASSERT_TRUE(pollUntil([&] { return !peers->model()->loading(); }, 10000));
    EXPECT_EQ(peers->rows()->rows(), (QList<QStringList>{{"10.0.0.1:8080", "handshake"}, {"Unknown", "Connected"}}));
    EXPECT_EQ(peers->count()->text(), QStringLiteral("2 peer(s) connected"));

    daemon.post("/state/node/peers", {{"peers", Json::object()}});
    peers->model()->load();
    ASSERT_TRUE(pollUntil([&] { return !peers->model()->loading(); }, 10000));
    EXPECT_EQ(peers->count()->text(), QStringLiteral("0 peer(s) connected"));

    daemon.post("/state/node/peers", {{"peers", Json::array()}});
    awaitTask(peers->model()->connectPeer(QStringLiteral("192.0.2.7:8080")));
    peers->model()->load();
    // Waits for the row itself instead of the end of loading, since the row is what the next check
    // reads.
    ASSERT_TRUE(pollUntil([&] { return peers->rows()->rows().size() == 1; }, 10000));
    EXPECT_EQ(peers->rows()->rows()[0], (QStringList{"192.0.2.7:8080", "connecting"}));
}

// Where the peer count stands: outside Dorvane v2 at the left of the row that
// holds the toggle and the buttons, in Dorvane v2 (whose actions sit in the
// header) on its own line above the table; in every look above the table.
TEST_F(DebugWindowTest, ThePeerCountStandsBesideTheActionsOutsideDorvaneV2) {
    const struct {
        VeskThemeStyle style;
        bool besideActions;
    } cases[] = {{VeskThemeStyle::vesk, true},
                 {VeskThemeStyle::win95, true},
                 {VeskThemeStyle::yssel, true},
                 {VeskThemeStyle::dorvaneV2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(toName(c.style).toStdString());
        KitTestLook look(c.style);
        // Each look gets its own window, made after the look is set, so its layout is built for
        // that look from the start.
        auto shown = keyboardWindow(900, 700);
        auto *frame = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
        (new QVBoxLayout(shown.get()))->addWidget(frame);
        frame->select(3);
        auto *peers = frame->tab<SidechainPeersTab>();
        ASSERT_TRUE(peers);
        ASSERT_TRUE(pollUntil([&] { return !peers->model()->loading(); }, 10000));
        // Positions are compared below, so the layouts must have run by now.
        runQueuedEvents();
        auto *toggle = peers->findChild<QWidget *>(QStringLiteral("peersAutoRefresh"));
        auto *refresh = peers->findChild<QWidget *>(QStringLiteral("peersRefresh"));
        auto *table = peers->findChild<QWidget *>(QStringLiteral("peersTable"));
        ASSERT_TRUE(toggle && refresh && table);
        ASSERT_TRUE(peers->count()->isVisible());
        // The widgets may sit in different parents, so all rectangles are taken in the tab's own
        // coordinates before they are compared.
        const auto in = [&](QWidget *w) { return QRect(w->mapTo(peers, QPoint(0, 0)), w->size()); };
        const QRect count = in(peers->count()), first = in(toggle), last = in(refresh), below = in(table);
        EXPECT_LE(count.bottom(), below.top()) << "the count stands above the table";
        const int middle = count.center().y();
        // "Beside" means that the middle of the count lies within the height of the Refresh
        // button: with a button from 10 to 41, a middle of 26 does. The comparison works both
        // ways, so in Dorvane v2 the middle has to lie outside.
        EXPECT_EQ(middle >= last.top() && middle <= last.bottom(), c.besideActions)
            << "count " << count.y() << "+" << count.height() << ", buttons " << last.y() << "+" << last.height();
        if (c.besideActions) {
            EXPECT_LT(count.right(), first.left()) << "the count at the left of the row";
        }
    }
}

// The status cells of the process and peer tables (Dorvane v2) draw their
// dot and their text at the text size the rest of the window has: the text
// as large as the row's first cell and whole in the window's 900 px, the dot
// 7 px at 100 % and twice that at 200 %.
TEST_F(DebugWindowTest, TheStatusCellsDotAndTextGrowWithTheTextSize) {
    // Declared first, so it is destroyed last, after the look below has ended.
    KitLookAndScaleKept kept;
    KitTestLook v2(VeskThemeStyle::dorvaneV2);
    // This entry names its fields "address" and "status", where other tests use "addr" and
    // "state". Both spellings fill the same two columns.
    daemon.post("/state/node/peers",
                {{"peers", Json::parse(R"([{"address":"192.0.2.10:8080","status":"connected"}])")}});
    auto *frame = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
    window->layout()->addWidget(frame);
    // The first row of each table.
    const struct {
        int tab;
        QString first, status;
        VeskStatusTone tone;
    } cases[] = {{1, QStringLiteral("Craveld"), QStringLiteral("Disconnected"), VeskStatusTone::error},
                 {3, QStringLiteral("192.0.2.10:8080"), QStringLiteral("connected"), VeskStatusTone::success}};
    for (const auto &c : cases) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(c.status.toStdString() + " at " + std::to_string(scale));
            VeskTheme::application().setTextScale(scale);
            frame->select(c.tab);
            VeskTable *table = nullptr;
            // Only the open tab exists, so the one that is found tells which table this round is
            // about.
            if (auto *peers = frame->tab<SidechainPeersTab>()) {
                ASSERT_TRUE(pollUntil([&] { return !peers->model()->loading(); }, 10000));
                table = peers->table();
            } else if (auto *processes = frame->tab<SidechainProcessesTab>()) {
                table = processes->table();
            }
            ASSERT_TRUE(table);
            runQueuedEvents();
            QWidget *rows = table->viewport();
            std::optional<DrawnTexts::Text> first, status;
            const std::vector<DrawnTexts::Text> drawn = DrawnTexts::of(rows);
            for (const DrawnTexts::Text &t : drawn)
                if (t.text == c.first) first = t;
            ASSERT_TRUE(first);
            // A text's vertical middle: its line's middle.
            auto middleOf = [](const DrawnTexts::Text &t) {
                // A text is placed by its baseline. With the baseline at 30, an ascent of 12 and a
                // descent of 4, the line runs from 18 to 34 and its middle is 26.
                const QFontMetricsF fm(t.font);
                return t.at.y() - (fm.ascent() - fm.descent()) / 2;
            };
            // Four letters are enough to match, so a text that was cut short is still found and
            // then fails the comparison with the full word. The 2 px limit keeps the match on the
            // same row.
            for (const DrawnTexts::Text &t : drawn)
                if (t.text.startsWith(c.status.left(4)) && std::abs(middleOf(t) - middleOf(*first)) < 2) status = t;
            ASSERT_TRUE(status) << "on the row";
            EXPECT_EQ(status->text, c.status) << "whole: its column has room for the dot too";
            const QFont firstFont = first->font, statusFont = status->font;
            EXPECT_EQ(statusFont.pixelSize(), firstFont.pixelSize()) << "as large as the row's other text";
            EXPECT_EQ(statusFont.family(), firstFont.family());
            // The dot: the pixels in the tone's colour beside the status text.
            QImage shot(rows->size(), QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::transparent);
            // Without render flags neither the window background nor child widgets are drawn,
            // which leaves just what the table paints itself.
            rows->render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
            const QRgb tone = VeskStatusDot::toneColor(c.tone, VeskTheme::application().data().colors()).rgb();
            const qreal middle = middleOf(*status);
            // Starts as an empty range. If no pixel matches, bottom stays -1 below top and the
            // ASSERT_GE after the loop fails.
            int top = shot.height(), bottom = -1;
            // Only exact matches count. The soft edge pixels of the dot are blended and fall out,
            // which the tolerance of 2 px allows for. The band of 10 px around the text, 20 px at
            // double size, keeps other rows out.
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) == tone && std::abs(y - middle) < 10 * scale) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(bottom, top) << "a dot in the tone's colour";
            EXPECT_NEAR(bottom - top + 1, 7 * scale, 2) << "the dot's height";
        }
    }
}

// While an attempt runs the peer dialog's field and buttons take nothing
// (Cancel too, in the looks that have it); a failed attempt gives them back
// with its error under the field.
TEST_F(DebugWindowTest, ThePeerDialogsFieldAndButtonsRestWhileAnAttemptRuns) {
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        const VeskThemeStyle style = b.style;
        SCOPED_TRACE(toName(style).toStdString());
        KitTestLook look(style);
        bool over = false;
        // The attempt lasts until the test sets the flag and then fails by throwing. It refers to
        // a local variable, so the dialog must be deleted before the round ends.
        auto *dialog = new ConnectPeerDialog([&over](QString) -> QCoro::Task<void> {
            while (!over) co_await delay(10);
            throw std::runtime_error("refused");
        });
        window->layout()->addWidget(dialog);
        auto *field = dialog->findChild<VeskTextField *>(QStringLiteral("peerAddress"));
        auto *connect = dialog->findChild<VeskButton *>(QStringLiteral("connectPeer"));
        auto *cancel = dialog->findChild<VeskButton *>(QStringLiteral("cancelConnectPeer"));
        // Cancel is not required here, since not every look has it. The next check ties its
        // absence to the look.
        ASSERT_TRUE(field && connect);
        EXPECT_EQ(cancel != nullptr, style != VeskThemeStyle::dorvaneV2) << "Cancel outside Dorvane v2 only";
        field->setText(QStringLiteral("192.0.2.7:8080"));
        QTest::mouseClick(connect, Qt::LeftButton);
        ASSERT_TRUE(pollUntil([&] { return connect->isLoading(); }, 2000));
        EXPECT_FALSE(field->editor()->isEnabled());
        if (cancel) {
            EXPECT_TRUE(cancel->isDisabled()) << "Cancel rests while connecting";
        }
        over = true;
        ASSERT_TRUE(pollUntil([&] { return !connect->isLoading(); }, 2000));
        EXPECT_TRUE(field->editor()->isEnabled());
        if (cancel) {
            EXPECT_FALSE(cancel->isDisabled());
        }
        // Asserted first, because the error line is read through this pointer on the next line.
        ASSERT_TRUE(field->errorLine());
        EXPECT_TRUE(field->errorLine()->text().contains(QStringLiteral("refused")));
        delete dialog;
    }
}

// "Connect Peer" stays "Connect Peer" from the press until its dialog closes:
// the dialog opens on the next turn, and a press while it is on its way or
// open opens no second one; once it closed, a press opens it again.
TEST_F(DebugWindowTest, ConnectPeerKeepsItsCaptionWhileItsDialogIsOpen) {
    KitLookAndScaleKept kept;
    // Leaves the window's room to the frame that each round adds.
    debug->hide();
    // Counts only visible dialogs: one that has closed may still exist as a child of the window
    // until it is deleted.
    const auto dialogs = [&] {
        int n = 0;
        for (ConnectPeerDialog *d : window->findChildren<ConnectPeerDialog *>()) n += d->isVisible() ? 1 : 0;
        return n;
    };
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        const VeskThemeStyle style = b.style;
        SCOPED_TRACE(toName(style).toStdString());
        KitTestLook look(style);
        auto *frame = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
        window->layout()->addWidget(frame);
        frame->select(3);
        auto *peers = frame->tab<SidechainPeersTab>();
        ASSERT_TRUE(peers);
        ASSERT_TRUE(pollUntil([&] { return !peers->model()->loading(); }, 10000));
        auto *open = peers->findChild<VeskButton *>(QStringLiteral("openConnectPeer"));
        ASSERT_TRUE(open);
        // The caption as the button paints it (some looks in capitals).
        const auto caption = [&] { return DrawnTexts::of(open).empty() ? QString() : DrawnTexts::of(open)[0].text; };
        // Later checks compare with this painted text exactly, so a look that draws capitals is
        // measured against its own form. Only the first comparison ignores case.
        const QString idle = caption();
        ASSERT_EQ(idle.compare(QStringLiteral("Connect Peer"), Qt::CaseInsensitive), 0) << qPrintable(idle);
        // The second round shows that closing the dialog makes the button work again.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first" : "again after it closed");
            QTest::mouseClick(open, Qt::LeftButton);
            EXPECT_EQ(caption(), idle) << "at the press";
            // No event runs between the two clicks, so this one comes while the first dialog is
            // still on its way.
            QTest::mouseClick(open, Qt::LeftButton);
            ASSERT_TRUE(pollUntil([&] { return dialogs() > 0; }, 5000));
            // Gives a second dialog the chance to appear before they are counted.
            runQueuedEvents();
            EXPECT_EQ(dialogs(), 1) << "the press while it opened";
            EXPECT_EQ(caption(), idle) << "with the dialog open";
            EXPECT_FALSE(open->isLoading());
            QTest::mouseClick(open, Qt::LeftButton);
            runQueuedEvents();
            EXPECT_EQ(dialogs(), 1) << "the press while it is open";
            if (round == 0) savePageShot(frame, toName(style) + QStringLiteral("-connect-peer-open"));
            ConnectPeerDialog *dialog = nullptr;
            for (ConnectPeerDialog *d : window->findChildren<ConnectPeerDialog *>())
                if (d->isVisible()) dialog = d;
            ASSERT_TRUE(dialog);
            auto *field = dialog->findChild<VeskTextField *>(QStringLiteral("peerAddress"));
            auto *connect = dialog->findChild<VeskButton *>(QStringLiteral("connectPeer"));
            ASSERT_TRUE(field && connect);
            field->setText(QStringLiteral("192.0.2.7:8080"));
            connect->click();
            // The node accepts the address, so the attempt ends well and the dialog closes itself.
            ASSERT_TRUE(pollUntil([&] { return dialogs() == 0; }, 10000));
            // A person's next press comes on a later turn than the closing.
            runQueuedEvents();
            EXPECT_EQ(caption(), idle) << "after it closed";
        }
        delete frame;
        // Carries out the waiting deletions now, so nothing from this look is left in the window
        // for the next round.
        flushDeletes();
    }
}

// The method list and the answer follow the look and the text size chosen
// while the tab is open: the same fonts and chosen-row colours as a tab opened
// in that look.
TEST_F(DebugWindowTest, TheMethodListAndTheAnswerFollowTheLookChosenWhileOpen) {
    KitLookAndScaleKept kept;
    const auto look = [](VeskThemeStyle style, bool light, VeskFontValues font, qreal scale) {
        const QColor orange = veskArgb(0xFFF7931E);
        VeskTheme::application().setData(light ? VeskThemeData::lightTheme(orange, font, style)
                                               : VeskThemeData::darkTheme(orange, font, style));
        VeskTheme::application().setTextScale(scale);
    };
    // Every case starts from win95, light, Inter at double size. The first three change one thing
    // each: the size, the style, the brightness. The last changes the style together with the
    // font.
    const struct {
        const char *change;
        VeskThemeStyle style;
        bool light;
        VeskFontValues font;
        qreal scale;
    } cases[] = {
        {"a smaller text size", VeskThemeStyle::win95, true, VeskFontValues::inter, 1.0},
        {"another look", VeskThemeStyle::vesk, true, VeskFontValues::inter, 2.0},
        {"dark", VeskThemeStyle::win95, false, VeskFontValues::inter, 2.0},
        {"the other font", VeskThemeStyle::yssel, true, VeskFontValues::ibmMono, 2.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        // The tab is built under this look and only then sees the change. Building it afterwards
        // would test nothing.
        look(VeskThemeStyle::win95, true, VeskFontValues::inter, 2.0);
        auto shown = keyboardWindow(900, 700);
        auto *open = new SidechainRPCMethodsTab;
        (new QVBoxLayout(shown.get()))->addWidget(open);
        look(c.style, c.light, c.font, c.scale);
        runQueuedEvents();
        // The measure for the checks: a tab made after the change. It is never shown and goes at
        // the end of the round.
        SidechainRPCMethodsTab fresh;
        auto *list = open->findChild<QListView *>(QStringLiteral("methodList"));
        auto *freshList = fresh.findChild<QListView *>(QStringLiteral("methodList"));
        ASSERT_TRUE(list && freshList);
        // A QFont has its size either in pixels or in points and gives -1 for the other. Comparing
        // both catches a size set in the other unit too.
        EXPECT_EQ(list->font().pixelSize(), freshList->font().pixelSize());
        EXPECT_EQ(list->font().pointSizeF(), freshList->font().pointSizeF());
        EXPECT_EQ(list->font().family(), freshList->font().family());
        EXPECT_EQ(list->palette().color(QPalette::HighlightedText),
                  freshList->palette().color(QPalette::HighlightedText));
        EXPECT_EQ(list->palette().color(QPalette::Highlight), freshList->palette().color(QPalette::Highlight));
        EXPECT_EQ(open->result()->font().pixelSize(), fresh.result()->font().pixelSize());
        EXPECT_EQ(open->result()->font().pointSizeF(), fresh.result()->font().pointSizeF());
        EXPECT_EQ(open->result()->font().family(), fresh.result()->font().family());
    }
}

TEST_F(DebugWindowTest, AMethodThatChangesTheNodeRunsOnlyWhenConfirmed) {
    debug->select(4);
    auto *methods = debug->tab<SidechainRPCMethodsTab>();
    ASSERT_TRUE(methods);
    // Searching by "AMM" leaves 5 of the 51 methods, and emptying the field brings them all back.
    QTest::keyClicks(methods->search()->lineEdit(), "AMM");
    EXPECT_EQ(methods->countLine()->text(), QStringLiteral("5 methods"));
    methods->search()->lineEdit()->selectAll();
    QTest::keyClick(methods->search()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(methods->countLine()->text(), QStringLiteral("51 methods"));

    methods->selectMethod(QStringLiteral("stop"));
    // The answer has to be set before the click that asks for it. An empty QVariant stands for a
    // dialog closed without confirming.
    VeskDialogSeam::answerNext(QVariant());
    QTest::mouseClick(methods->executeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The count of 0 means something only once the whole press is over, so the test waits for the
    // button to come to rest.
    ASSERT_TRUE(pollUntil([&] { return !methods->executeButton()->isLoading(); }));
    EXPECT_EQ(rawCalls("stop"), 0u) << "cancelled: nothing was sent";
    EXPECT_TRUE(daemon.get("/state")["binaries"]["ridovuvi"]["running"].get<bool>());

    VeskDialogSeam::answerNext(true);
    QTest::mouseClick(methods->executeButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return rawCalls("stop") == 1; }, 10000));
    // The method gives no value, and the JSON null is shown as the word "null".
    ASSERT_TRUE(pollUntil([&] { return methods->result()->text() == QStringLiteral("null"); }, 10000));
}

// The list of methods is the Tab stop after the search field and wears the
// kit's focus ring there, as the field and the buttons do.
TEST_F(DebugWindowTest, TabFromTheMethodSearchReachesTheListWithARing) {
    debug->select(4);
    auto *methods = debug->tab<SidechainRPCMethodsTab>();
    ASSERT_TRUE(methods);
    auto *list = methods->findChild<QListView *>(QStringLiteral("methodList"));
    ASSERT_TRUE(list);
    focusOn(methods->search()->lineEdit());
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    VeskFocusRing *ring = VeskFocusRing::current();
    ASSERT_TRUE(ring) << "no ring on the list";
    // The ring must be around the list itself. That there is a ring somewhere would not be enough.
    EXPECT_EQ(ring->target(), list);
}

// Execute pressed from the keyboard keeps the focus while the call runs and
// after its answer comes, so Enter runs it again; Tab still goes from the
// parameters to Execute and back.
TEST_F(DebugWindowTest, ExecuteFromTheKeyboardKeepsTheFocusThroughTheCall) {
    debug->select(4);
    auto *methods = debug->tab<SidechainRPCMethodsTab>();
    ASSERT_TRUE(methods);
    methods->selectMethod(QStringLiteral("getblockcount"));
    VeskButton *execute = methods->executeButton();
    QWidget *params = methods->parameters()->textEdit();
    focusOn(params);
    // Tab has to leave the parameters field here instead of typing a tab character into it.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), execute);
    for (size_t run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // The second run presses Enter without moving the focus first, so it works only if the
        // button kept it through the first.
        pressKey(Qt::Key_Return);
        // Busy, or (on a quick answer) already answered: the press ran the call.
        ASSERT_TRUE(execute->isLoading() || rawCalls("getblockcount") == run);
        EXPECT_EQ(QApplication::focusWidget(), execute) << "the busy button gave the focus away";
        // Until the button reads "Execute" again, as a person waits for it.
        ASSERT_TRUE(pollUntil(
            [&] { return rawCalls("getblockcount") == run && !methods->model()->executing() && !execute->isLoading(); },
            10000));
        // A change of focus may still be queued when the button comes to rest, so the queue is
        // emptied before the last check.
        runQueuedEvents();
        EXPECT_FALSE(methods->result()->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), execute) << "the answer took the focus";
    }
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), params);
}

TEST_F(DebugWindowTest, ANewSeedPhraseStaysMaskedUntilShownAndCopiesOnlyThen) {
    debug->select(4);
    auto *methods = debug->tab<SidechainRPCMethodsTab>();
    RecordingClipboard clipboard;
    VeskClipboard::install(&clipboard);
    methods->selectMethod(QStringLiteral("generate_mnemonic"));
    QTest::mouseClick(methods->executeButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return methods->result()->isVisible() && !methods->model()->executing(); }, 10000));
    // The node's new phrase, from the daemon's call log.
    phrase = QString::fromStdString(lastRawResult("generate_mnemonic").get<std::string>());
    ASSERT_EQ(phrase.split(QLatin1Char(' ')).size(), 12);
    // Looks for the first two words only, so a phrase that is shown in part fails as well.
    EXPECT_FALSE(methods->result()->text().contains(phrase.section(QLatin1Char(' '), 0, 1))) << "masked";
    EXPECT_TRUE(methods->showButton()->isVisible());
    // While the answer is masked, Copy does nothing. It must not hand out the phrase or the mask.
    QTest::mouseClick(methods->copyButton(), Qt::LeftButton);
    EXPECT_TRUE(clipboard.copied.isEmpty());
    QTest::mouseClick(methods->showButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return methods->result()->text() == phrase; }));
    QTest::mouseClick(methods->copyButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return clipboard.copied.size() == 1; }));
    EXPECT_EQ(clipboard.copied[0], phrase);
    // The installed clipboard is a local variable, so it is taken out before it goes out of scope.
    VeskClipboard::install(nullptr);

    // The seed is typed in an obscured field.
    methods->selectMethod(QStringLiteral("set_seed_from_mnemonic"));
    // For a method that takes a seed, the secret field replaces the usual parameters field, so
    // only one of them is ever visible.
    EXPECT_TRUE(methods->secretParameters()->isVisible());
    EXPECT_FALSE(methods->parameters()->isVisible());
    EXPECT_EQ(methods->secretParameters()->lineEdit()->echoMode(), QLineEdit::Password);

    // A bad answer shape or a failure: "Error: " in the result, the method stays selected.
    methods->selectMethod(QStringLiteral("connect_peer"));
    QTest::mouseClick(methods->executeButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return methods->result()->text().startsWith(QStringLiteral("Error: ")); }, 10000));
    EXPECT_EQ(methods->model()->selected(), QStringLiteral("connect_peer"));
}

} // namespace

namespace {
TEST_F(DebugWindowTest, EveryTabInTwoLooks) {
    // The console finds the node's tool, as the program does after staging.
    installHelperAs(instance.dataDir(), "cli_tool", QStringLiteral("ridovuvi-cli"));
    setSidechainApp(true);
    const std::pair<VeskThemeStyle, const char *> looks[] = {{VeskThemeStyle::dorvaneV2, "dorvaneV2"},
                                                             {VeskThemeStyle::vesk, "vesk"}};
    // Goes through the five tabs in each look, waits until each has its content and draws it. The
    // wait results are not checked, so a tab that never gets ready is drawn as it stands.
    for (const auto &[style, lookName] : looks) {
        KitTestLook look(style);
        auto shotWindow = keyboardWindow(900, 700);
        auto *shown = new SidechainDebugWindow(QStringLiteral("Ridovuvi"));
        (new QVBoxLayout(shotWindow.get()))->addWidget(shown);
        const char *names[] = {"information", "processes", "console", "peers", "rpc-methods"};
        // The names stand in the order of the tabs, from Information at 0 to the RPC methods at 4.
        // A new or moved tab needs the same change in the list, or pictures get the wrong name.
        for (int i = 0; i < 5; ++i) {
            shown->select(i);
            if (auto *info = shown->tab<SidechainInfoTab>())
                pollUntil([&] { return !info->model()->loading(); }, 10000);
            if (auto *peers = shown->tab<SidechainPeersTab>())
                pollUntil([&] { return !peers->model()->loading(); }, 10000);
            if (auto *methods = shown->tab<SidechainRPCMethodsTab>()) {
                methods->selectMethod(QStringLiteral("getblockcount"));
                QTest::mouseClick(methods->executeButton(), Qt::LeftButton);
                pollUntil([&] { return methods->result()->isVisible() && !methods->model()->executing(); }, 10000);
            }
            if (auto *console = shown->tab<SidechainConsoleTab>())
                pollUntil([&] { return console->console()->state() == CLIConsoleView::State::ready; }, 10000);
            runQueuedEvents();
            // The name joins tab and look, for example "debug-peers-vesk".
            savePageShot(shotWindow.get(),
                         QStringLiteral("debug-%1-%2").arg(QLatin1String(names[i]), QLatin1String(lookName)));
            EXPECT_TRUE(shown->isVisible());
        }
    }
    // The setting is shared by the whole program. Nothing above uses ASSERT_, which would return
    // before this line and leave it on for later tests.
    setSidechainApp(false);
}
} // namespace
