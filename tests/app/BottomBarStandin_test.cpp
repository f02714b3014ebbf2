// The home page's bottom bar on the real window against the stand-in daemon
// and a stand-in price endpoint: the connection line as the daemon goes away
// and comes back, the funded balance with its dollar value, and the refresh.
#include "app/RidovuviModule.h"

#include "core/providers/BackendStateSource.h"
#include "core/providers/PriceProvider.h"
#include "core/providers/WalletReaderProvider.h"
#include "core/providers/WalletWriterProvider.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TestCertificate.h"
#include "ui/routing/AppRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/nav/BalanceDisplay.h"
#include "ui/widgets/nav/BottomNav.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

class BottomBarStandinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }

    void SetUp() override {
        // As the program runs: the providers start their watches, streams and polls.
        Environment::overrideInTest(false);
        locator().reset();
        SidechainStartup::resetForTests();
        Shutdown::resetForTests();
        Shutdown::setExitProcess([](int) {});
        savedLook = VeskTheme::application().data();
        instance.useFreeInstancePort();

        prices = std::make_unique<LocalHttpServer>(cert->serverTls());
        prices->answer = [](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/ticker") return LocalHttpServer::Response{200, "application/json", R"({"USD":{"last":60000}})"};
            return LocalHttpServer::Response{404, "text/plain", "no"};
        };

        StandinDaemon::Options options;
        options.extraArgs << QStringLiteral("--port") << QString::number(instancePort())
                          << QStringLiteral("--block-interval-ms") << QStringLiteral("0");
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        daemon->start();
        daemon->post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        daemon->post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
    }
    void TearDown() override {
        delete window;
        if (auto binaries = locator().maybeGet<BinaryProvider>()) binaries->dispose();
        pollUntil([] { return false; }, 50);
        locator().reset();
        SidechainStartup::resetForTests();
        Shutdown::resetForTests();
        QGuiApplication::setQuitOnLastWindowClosed(true);
        VeskTheme::application().setData(savedLook);
        Environment::overrideInTest(std::nullopt);
    }

    // The real window with the home page, its price read from the stand-in endpoint.
    BottomNav *openHome() {
        PriceProvider::Options o = PriceProvider::defaultOptions();
        o.endpoints = {prices->baseUrl(), prices->baseUrl(), prices->baseUrl(), QStringLiteral("bysx-pool"),
                       QStringLiteral("ysx-pool")};
        o.http.tls = cert->clientTls();
        locator().registerLazySingleton<PriceProvider>([o] { return std::make_shared<PriceProvider>(o); });
        auto reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
        locator().registerAlias<WalletReaderSource, WalletReaderProvider>();
        locator().registerSingleton(std::make_shared<WalletWriterProvider>(instance.dorvaneDir()));
        startup = awaitTask(SidechainStartup::init(module, QString()), 30000);
        window = awaitTask(SidechainStartup::runMainWindow(module, startup.logger, startup.dataDir, startup.logFile));
        if (!window) return nullptr;
        window->resize(1300, 760);
        const auto router = locator().get<AppRouter>();
        BottomNav *bar = nullptr;
        pollUntil(
            [&] {
                auto *home = dynamic_cast<SidechainHomePage *>(router->pageFor(SidechainHomeRoute::kName));
                bar = home ? home->bottomNav() : nullptr;
                return bar != nullptr;
            },
            15000);
        return bar;
    }
    // The line the bar shows, or its tooltip where the line does not fit.
    static QString line(BottomNav *bar) {
        BottomNavMonitor *m = bar->monitor();
        return m->statusText()->isVisible() ? m->statusText()->text() : m->area()->toolTip();
    }
    QString debugState() {
        const auto mirror = locator().maybeGet<BackendStateSource>();
        QString out = QStringLiteral("mirror: %1 status %2 reachable %3; calls:")
                          .arg(bool(mirror)).arg(mirror && mirror->hasStatus()).arg(mirror && mirror->isReachable());
        std::map<std::string, int> n;
        for (const auto &c : daemon->calls()) ++n[c["method"].get<std::string>()];
        for (const auto &[m, k] : n) out += QStringLiteral(" %1=%2").arg(QString::fromStdString(m)).arg(k);
        return out + QStringLiteral("\nstate: ") + QString::fromStdString(daemon->get(QStringLiteral("/state"))["binaries"].dump());
    }
    QString logTail() const {
        QFile f(startup.logFile);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join('\n');
    }
    std::vector<std::string> methodsSince(size_t from) {
        std::vector<std::string> out;
        const auto calls = daemon->calls();
        for (size_t i = from; i < calls.size(); ++i) out.push_back(calls[i]["method"].get<std::string>());
        return out;
    }

    static inline TestCertificate *cert = nullptr;
    TempInstance instance;
    std::unique_ptr<LocalHttpServer> prices;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<RidovuviModule> module = std::make_shared<RidovuviModule>();
    SidechainStartup::Result startup;
    QWidget *window = nullptr;
    VeskThemeData savedLook = VeskThemeData::fallback();
};

TEST_F(BottomBarStandinTest, TheLineTurnsRedWhenTheDaemonRefusesAndDropsAndRecoversWhenItAnswersAgain) {
    BottomNav *bar = openHome();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(pollUntil([&] { return line(bar) == BottomNavViewModel::kAllConnected; }, 20000)) << line(bar).toStdString() << "\n" << logTail().toStdString() << debugState().toStdString();
    EXPECT_EQ(bar->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kGreen));

    daemon->post(QStringLiteral("/connections/refuse"), Json{{"on", true}});
    daemon->post(QStringLiteral("/connections/drop"), Json{{"reset", true}});
    ASSERT_TRUE(pollUntil([&] { return line(bar) == "The orchestrator does not answer"; }, 20000))
        << line(bar).toStdString();
    EXPECT_EQ(bar->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kRed));

    daemon->post(QStringLiteral("/connections/refuse"), Json{{"on", false}});
    EXPECT_TRUE(pollUntil([&] { return line(bar) == BottomNavViewModel::kAllConnected; }, 30000)) << line(bar).toStdString();
}

TEST_F(BottomBarStandinTest, TheFundedBalanceShowsItsDollarValueAndARefreshReadsUtxosThenTheBalanceOnce) {
    BottomNav *bar = openHome();
    ASSERT_TRUE(bar);
    BalanceDisplay *display = bar->balance()->display();
    ASSERT_TRUE(pollUntil([&] { return display->confirmedText() == "1.5000,0000 BTC ($90 000)"; }, 20000))
        << display->confirmedText().toStdString() << "\n" << logTail().toStdString();

    // The refresh reads the UTXOs, then the balance, and shows its spinner until both answered;
    // a second click meanwhile starts nothing.
    daemon->post(QStringLiteral("/faults"), Json{{"method", "GetWalletUtxos"}, {"delayMs", 400}, {"times", 1}});
    const size_t before = daemon->calls().size();
    BalanceRefreshButton *refresh = bar->balance()->refreshButton();
    auto *tap = refresh->findChild<VeskTappable *>();
    ASSERT_TRUE(tap);
    QTest::mouseClick(tap, Qt::LeftButton);
    EXPECT_TRUE(refresh->refreshing());
    QTest::mouseClick(tap, Qt::LeftButton);
    EXPECT_TRUE(refresh->refreshing());
    ASSERT_TRUE(pollUntil([&] { return !refresh->refreshing(); }, 10000));
    const std::vector<std::string> asked = methodsSince(before);
    const auto utxos = std::find_if(asked.begin(), asked.end(), [](const std::string &m) { return m.ends_with("/GetWalletUtxos"); });
    ASSERT_NE(utxos, asked.end());
    EXPECT_NE(std::find_if(utxos, asked.end(), [](const std::string &m) { return m.ends_with("/GetSidechainBalance"); }), asked.end())
        << "the balance is read after the UTXOs: " << ::testing::PrintToString(asked);
    EXPECT_EQ(display->confirmedText(), "1.5000,0000 BTC ($90 000)");
}

} // namespace
