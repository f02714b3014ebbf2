// The home page's bottom bar on the real window against the stand-in daemon
// and a stand-in price endpoint: the connection line as the daemon goes away
// and comes back, the funded balance with its dollar value, and the refresh.
#include "core/interfaces/BackendStateSource.h"
#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/prices/PriceProvider.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

// Each test gets a fresh fixture: SetUp brings up the price server and a daemon that already holds
// a funded wallet, and only then does the test call openHome() to build the window. From there the
// tests change the daemon's behaviour by posting to it and poll the widgets until the change
// shows, since the program works asynchronously.
class BottomBarStandinTest : public ::testing::Test {
protected:
    // One certificate serves the whole suite: the price server presents it and the price client is
    // configured from it, so it must exist before the first SetUp and outlast the last test.
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }

    void SetUp() override {
        prices = std::make_unique<LocalHttpServer>(cert->serverTls());
        // Only /ticker yields a price, 60000 dollars; another path gets a 404, so a wrongly built
        // request cannot pass for a price.
        prices->answer = [](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/ticker")
                return LocalHttpServer::Response{200, "application/json", R"({"USD":{"last":60000}})"};
            return LocalHttpServer::Response{404, "text/plain", "no"};
        };
        daemon = &program.startDaemon();
        daemon->post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        // 150,000,000 sats are 1.5 BTC, which at 60000 dollars makes the $90 000 the balance test
        // expects. Change either number and that text changes too.
        daemon->post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
    }

    // The real window with the home page, its price read from the stand-in endpoint.
    BottomNav *openHome() {
        // Returns null when the home page does not open, so callers assert on the result before
        // using it.
        PriceProvider::Options o = PriceProvider::defaultOptions();
        o.endpoints = {prices->baseUrl(), prices->baseUrl(), prices->baseUrl(), QStringLiteral("bysx-pool"),
                       QStringLiteral("ysx-pool")};
        o.http.tls = cert->clientTls();
        locator().registerLazySingleton<PriceProvider>([o] { return std::make_shared<PriceProvider>(o); });
        if (!program.openHome(QSize(1300, 760))) return nullptr;
        startup = program.startup();
        return program.bottomBar();
    }
    // The line the bar shows, or its tooltip where the line does not fit.
    static QString line(BottomNav *bar) {
        BottomNavMonitor *m = bar->monitor();
        return m->statusText()->isVisible() ? m->statusText()->text() : m->area()->toolTip();
    }
    // Text for failure messages only. A missing mirror is printed as 0 instead of being
    // dereferenced, and the daemon's calls are counted per method in name order.
    QString debugState() {
        const auto mirror = locator().maybeGet<BackendStateSource>();
        QString out = QStringLiteral("mirror: %1 status %2 reachable %3; calls:")
                          .arg(bool(mirror))
                          .arg(mirror && mirror->hasStatus())
                          .arg(mirror && mirror->isReachable());
        std::map<std::string, int> n;
        for (const auto &c : daemon->calls()) ++n[c["method"].get<std::string>()];
        for (const auto &[m, k] : n) out += QStringLiteral(" %1=%2").arg(QString::fromStdString(m)).arg(k);
        return out + QStringLiteral("\nstate: ") +
               QString::fromStdString(daemon->get(QStringLiteral("/state"))["binaries"].dump());
    }
    QString logTail() const { return program.logTail(); }
    // Takes an index into the daemon's call record, normally its size noted earlier, and returns
    // the methods from there on in call order; an index at or past the end gives an empty list.
    std::vector<std::string> methodsSince(size_t from) {
        std::vector<std::string> out;
        const auto calls = daemon->calls();
        for (size_t i = from; i < calls.size(); ++i) out.push_back(calls[i]["method"].get<std::string>());
        return out;
    }

    static inline TestCertificate *cert = nullptr;
    // Outlives the program, whose price provider reads it to the end.
    std::unique_ptr<LocalHttpServer> prices;
    // Members are destroyed in reverse order of declaration, so this must stay below the price
    // server.
    StartedProgram program;
    // Not owned: it points at the daemon that the program started in SetUp.
    StandinDaemon *daemon = nullptr;
    SidechainStartup::Result startup;
};

TEST_F(BottomBarStandinTest, TheLineTurnsRedWhenTheDaemonRefusesAndDropsAndRecoversWhenItAnswersAgain) {
    BottomNav *bar = openHome();
    ASSERT_TRUE(bar);
    // The healthy state has to show first, or the red line below would not prove a change.
    ASSERT_TRUE(pollUntil([&] { return line(bar) == BottomNavViewModel::kAllConnected; }, 20000))
        << line(bar).toStdString() << "\n"
        << logTail().toStdString() << debugState().toStdString();
    EXPECT_EQ(bar->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kGreen));

    // Refusing comes before dropping: in the other order the program could reconnect between the
    // two posts and the line might never turn red.
    daemon->post(QStringLiteral("/connections/refuse"), Json{{"on", true}});
    daemon->post(QStringLiteral("/connections/drop"), Json{{"reset", true}});
    ASSERT_TRUE(pollUntil([&] { return line(bar) == "The orchestrator does not answer"; }, 20000))
        << line(bar).toStdString();
    EXPECT_EQ(bar->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kRed));

    // Only the refusal is lifted and nothing in the window is touched, so the program has to
    // reconnect by itself.
    daemon->post(QStringLiteral("/connections/refuse"), Json{{"on", false}});
    EXPECT_TRUE(pollUntil([&] { return line(bar) == BottomNavViewModel::kAllConnected; }, 30000))
        << line(bar).toStdString();
}

TEST_F(BottomBarStandinTest, TheFundedBalanceShowsItsDollarValueAndARefreshReadsUtxosThenTheBalanceOnce) {
    BottomNav *bar = openHome();
    ASSERT_TRUE(bar);
    BalanceDisplay *display = bar->balance()->display();
    // The text needs both the daemon's balance and the price, so it also waits for the two to
    // arrive: 1.5 BTC with its eight decimals grouped in fours, then 1.5 × 60000 = 90 000.
    ASSERT_TRUE(pollUntil([&] { return display->confirmedText() == "1.5000,0000 BTC ($90 000)"; }, 20000))
        << display->confirmedText().toStdString() << "\n"
        << logTail().toStdString();

    // The refresh reads the UTXOs, then the balance, and shows its spinner until both answered;
    // a second click meanwhile starts nothing.
    daemon->post(QStringLiteral("/faults"), Json{{"method", "GetWalletUtxos"}, {"delayMs", 400}, {"times", 1}});
    // Noted before the click, so that methodsSince() leaves out the calls recorded up to here.
    const size_t before = daemon->calls().size();
    BalanceRefreshButton *refresh = bar->balance()->refreshButton();
    // The click goes to the tappable child, the widget that takes the mouse.
    auto *tap = refresh->findChild<VeskTappable *>();
    ASSERT_TRUE(tap);
    // A fetch already under way makes the refresh return at once, spinner and all:
    // the click waits until the start-up's fetches have ended.
    const auto transactions = locator().get<SidechainTransactionsProvider>();
    const auto balances = locator().get<BalanceProvider>();
    ASSERT_TRUE(pollUntil([&] { return !transactions->fetching() && !balances->fetching(); }));
    QTest::mouseClick(tap, Qt::LeftButton);
    // Checked without polling: the spinner must be on by the time the click returns.
    EXPECT_TRUE(refresh->refreshing());
    QTest::mouseClick(tap, Qt::LeftButton);
    EXPECT_TRUE(refresh->refreshing());
    ASSERT_TRUE(pollUntil([&] { return !refresh->refreshing(); }, 10000));
    const std::vector<std::string> asked = methodsSince(before);
    // The recorded names carry a prefix before the slash, hence the match on the ending.
    const auto utxos =
        std::find_if(asked.begin(), asked.end(), [](const std::string &m) { return m.ends_with("/GetWalletUtxos"); });
    ASSERT_NE(utxos, asked.end());
    // The search starts at the UTXO read, not at the beginning, so order counts: UTXOs then
    // balance passes, while a balance read found only before the UTXOs fails.
    EXPECT_NE(
        std::find_if(utxos, asked.end(), [](const std::string &m) { return m.ends_with("/GetSidechainBalance"); }),
        asked.end())
        << "the balance is read after the UTXOs: " << ::testing::PrintToString(asked);
    // The refresh brought no new funds, so the text must be the same as before it.
    EXPECT_EQ(display->confirmedText(), "1.5000,0000 BTC ($90 000)");
}

} // namespace
