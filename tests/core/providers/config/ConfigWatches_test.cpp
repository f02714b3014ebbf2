// The three configuration providers' watches against the stand-in on the
// fake clock: polling while a stream is silent, and a daemon restart.
#include "core/config/KnownBinaries.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/config/EnforcerConfProvider.h"
#include "core/providers/config/SidechainConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"

using namespace orchestrator::v1;

namespace {

class ConfigWatchesTest : public ConfigStandinTest {
protected:
    void SetUp() override {
        ConfigStandinTest::SetUp();
        // The base setup turns test mode on, and in test mode no watch is started. It has to be
        // off before the first create, or allStreaming would find no supervisor to ask.
        Environment::overrideInTest(false);
        bitcoin = awaitTask(BitcoinConfProvider::create(endpoint()));
        BitcoinConfProvider::registerInLocator(bitcoin);
        enforcer = awaitTask(EnforcerConfProvider::create(endpoint()));
        auto local = std::make_shared<SidechainConfProvider>(
            std::make_shared<Ridovuvi>(), [] { return QString(); },
            [](const QString &n) { return "network=" + n + "\n"; }, [](const QString &) { return SettingsMap(); });
        sidechain = awaitTask(local->backed(endpoint()));
    }
    void TearDown() override {
        // The providers are disposed of while the locator is still filled; the base class empties
        // it afterwards.
        bitcoin->dispose();
        enforcer->dispose();
        sidechain->dispose();
        ConfigStandinTest::TearDown();
    }
    // Finds the stream supervisor as a QObject child of the provider. The result is used without a
    // null check, so call this just for providers that have started a watch.
    bool allStreaming() {
        for (QObject *p : std::initializer_list<QObject *>{bitcoin.get(), enforcer.get(), sidechain.get()}) {
            if (!p->findChild<StreamSupervisorBase *>()->healthy()) return false;
        }
        return true;
    }

    // Installed before the providers start their timers.
    FakeClock clock;
    // Declared after the clock and therefore destroyed before it, so the clock outlives the
    // providers that use it.
    std::shared_ptr<BitcoinConfProvider> bitcoin;
    std::shared_ptr<EnforcerConfProvider> enforcer;
    std::shared_ptr<BackendSidechainConfProvider> sidechain;
};

TEST_F(ConfigWatchesTest, ASilentStreamIsReplacedByAPollEveryFiveSeconds) {
    // Streams must be healthy first, or the later loss of health would prove nothing.
    ASSERT_TRUE(pollUntil([&] { return allStreaming(); }));
    daemon->post("/streams/silence", {{"method", "*"}, {"on", true}});
    advance(clock, 14'000, 500);
    ASSERT_FALSE(allStreaming());
    // While the clock stands still no poll starts, so the running ones end
    // and each 5 s step below holds exactly one poll of every provider.
    settle(300);
    // Cleared after the settling above, so that the counts below start at zero.
    daemon->control("DELETE", "/calls");
    configs("enforcer", {{"text", "node-rpc-user=polled\n"}});
    const char *polls[] = {"GetBitcoinConfig", "ListNetworks", "GetEnforcerConfig", "GetSidechainConfig"};
    for (int period = 1; period <= 4; ++period) {
        // One jump of 5 s, not small steps. The count must equal the period exactly: after the
        // third jump, 3 calls of each method.
        clock.advance(5'000);
        EXPECT_TRUE(pollUntil([&] {
            return std::all_of(std::begin(polls), std::end(polls),
                               [&](const char *m) { return callCount(m) == period; });
        })) << "period "
            << period;
    }
    // Leaves time for a surplus poll to arrive, which would push a count above 4.
    settle(100);
    for (const char *method : polls) EXPECT_EQ(callCount(method), 4) << method;
    // The text was changed while the streams were silent, so it can have come in through a poll
    // alone.
    EXPECT_EQ(enforcer->getSetting("node-rpc-user"), QString("polled"));
}

TEST_F(ConfigWatchesTest, AfterADaemonRestartTheProvidersReconnectWithCurrentValues) {
    ASSERT_TRUE(pollUntil([&] { return allStreaming(); }));
    const QString before = log.contents();
    daemon->stop();
    advance(clock, 6'000, 250);
    // Cuts off what was logged before the stop, so that just the lines from the time without a
    // daemon are searched.
    const QString away = log.contents().mid(before.size());
    EXPECT_FALSE(away.contains("BitcoinConfProvider: failed to load config")) << away.toStdString();
    EXPECT_FALSE(away.contains("EnforcerConfProvider: failed to load config")) << away.toStdString();
    // The sidechain provider logs a refused connection as an error, while the other two stay quiet
    // about it.
    EXPECT_TRUE(away.contains("BackendSidechainConfProvider(ridovuvi): failed to load config: Connection refused"))
        << away.toStdString();
    EXPECT_TRUE(away.contains("BackendSidechainConfProvider(ridovuvi): recreating connection")) << away.toStdString();

    // A different network than before, so that old values cannot pass for freshly read ones.
    restartDaemon({"--network", "regtest"});
    configs("enforcer", {{"text", "node-rpc-user=restarted\n"}});
    // The longest backoff step is 10 s (+20 %); the rest is time for real I/O under load.
    for (int i = 0; i < 400 && !allStreaming(); ++i) advance(clock, 100);
    EXPECT_TRUE(allStreaming());
    // A healthy stream does not yet mean that its values are applied, so they are waited for
    // separately.
    EXPECT_TRUE(pollUntil([&] {
        return bitcoin->network() == BITCOIN_NETWORK_REGTEST && enforcer->getSetting("node-rpc-user") == "restarted" &&
               sidechain->network() == "regtest";
    }));
    // The counter belongs to the restarted daemon, so connections from before the stop are not in
    // it.
    EXPECT_GE(daemon->counters()["tcpConnections"].get<int>(), 3) << "each provider has its own connection";
}

} // namespace
