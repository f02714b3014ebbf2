#include "core/providers/config/BitcoinConfProvider.h"

#include "core/interfaces/YsselEndpoints.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>

using namespace orchestrator::v1;

namespace {

struct Option {
    const char *id;
    const char *network;
    bool current;
};

// Builds a snapshot as the watch would deliver it. The port is the same in all of them, so two
// calls with equal arguments give equal snapshots, which the test for identical answers relies on.
BitcoinConfProvider::Snapshot frame(const char *network, const std::vector<Option> &options = {},
                                    const char *content = "") {
    BitcoinConfProvider::Snapshot f;
    f.mutable_config()->set_network(network);
    f.mutable_config()->set_rpc_port(38332);
    f.mutable_config()->set_config_content(content);
    for (const Option &o : options) {
        NetworkOption *n = f.add_networks();
        n->set_id(o.id);
        n->set_display_name(std::string("the ") + o.id);
        n->set_network(o.network);
        n->set_is_current(o.current);
    }
    return f;
}

QStringList ids(const std::vector<NetworkOption> &options) {
    QStringList out;
    for (const auto &o : options) out.append(QString::fromStdString(o.id()));
    return out;
}

// The locator is emptied on both sides of a test, so a provider registered elsewhere cannot answer
// here, nor one from here later on.
class BitcoinConfUnitTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};

TEST_F(BitcoinConfUnitTest, TheFirstAnswerNotifiesEvenWithInitialValuesAndAnIdenticalOneNothing) {
    BitcoinConfProvider p;
    QSignalSpy changed(&p, &ChangeNotifier::changed);
    EXPECT_FALSE(p.hasConfig()) << "signet before an answer is not an answer";
    EXPECT_EQ(p.network(), BITCOIN_NETWORK_SIGNET);
    bool firstSeen = false;
    // The provider and the flag are parameters, not captures: the lambda object is gone at the end
    // of this statement while the coroutine may still be waiting, and captures would go with it.
    detach([](BitcoinConfProvider &provider, bool &seen) -> QCoro::Task<void> {
        co_await provider.firstConfig();
        seen = true;
    }(p, firstSeen));

    // The network is signet before and after this frame, so the notification comes from having an
    // answer at all, not from a changed network.
    p.applyWatchFrame(frame("signet"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(p.hasConfig());
    EXPECT_TRUE(pollUntil([&] { return firstSeen; }));
    p.applyWatchFrame(frame("signet"));
    EXPECT_EQ(changed.count(), 1);

    BitcoinConfProvider::Snapshot heartbeat;
    heartbeat.set_heartbeat(true);
    p.applyWatchFrame(heartbeat);
    EXPECT_EQ(p.network(), BITCOIN_NETWORK_SIGNET) << "a heartbeat is not a configuration";
    EXPECT_EQ(changed.count(), 1);

    p.applyWatchFrame(frame("signet", {}, "rpcuser=alice\n"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(p.currentConfig()->getEffectiveSetting("rpcuser"), QString("alice"));
    // The held text is still "rpcuser=alice\n" when this empty one arrives, and the other fields
    // are the same as before, so the count stays at 2.
    p.applyWatchFrame(frame("signet", {}, ""));
    EXPECT_EQ(changed.count(), 2) << "an empty text keeps the held one, so nothing changed";
    EXPECT_EQ(p.configContent(), "rpcuser=alice\n");
    EXPECT_EQ(p.getDefaultConfig(), p.currentConfig()->serialize());
}

TEST_F(BitcoinConfUnitTest, NetworkTextsReadAndWrite) {
    // Upper and lower case read alike. An empty or unknown text gives signet, and so does
    // "testnet4": the whole word has to match, not its beginning.
    const std::pair<const char *, BitcoinNetwork> reads[] = {
        {"MAIN", BITCOIN_NETWORK_MAINNET},  {"mainnet", BITCOIN_NETWORK_MAINNET}, {"Yssel", BITCOIN_NETWORK_YSSEL},
        {"test", BITCOIN_NETWORK_TESTNET},  {"TESTNET", BITCOIN_NETWORK_TESTNET}, {"regtest", BITCOIN_NETWORK_REGTEST},
        {"signet", BITCOIN_NETWORK_SIGNET}, {"", BITCOIN_NETWORK_SIGNET},         {"testnet4", BITCOIN_NETWORK_SIGNET},
    };
    for (const auto &[text, network] : reads) EXPECT_EQ(BitcoinConfProvider::parseNetwork(text), network) << text;
    for (BitcoinNetwork n : NetworkExtensions::allNetworks()) {
        const QString text = BitcoinConfProvider::networkToString(n);
        // Writing a network and reading it back gives the same one, except for the two values that
        // name no real network, which come back as signet.
        const bool known = n != BITCOIN_NETWORK_UNSPECIFIED && n != BITCOIN_NETWORK_UNKNOWN;
        EXPECT_EQ(BitcoinConfProvider::parseNetwork(text), known ? n : BITCOIN_NETWORK_SIGNET) << text.toStdString();
    }
}

TEST_F(BitcoinConfUnitTest, NetworkOptionsMakeUpTheActiveOneWhereTheDaemonMarksNone) {
    // The expected lists hold option ids in order: all for networkOptions, cravel for
    // cravelNetworkOptions. The last two fields are the ids that count as current in the one and
    // in the other.
    struct Case {
        const char *what;
        const char *network;
        std::vector<Option> options;
        QStringList all;
        QStringList cravel;
        QString current;
        QString currentCravel;
    };
    // The cravel list drops options whose network is "mainnet" or "testnet" but keeps "y", whose
    // network text is "main". In the fourth case the current "main" is therefore not in that list
    // and its first entry, "sig", is taken instead. In the fifth the list is empty, so "main"
    // remains the answer.
    const Case cases[] = {
        {"no options: only the active one", "regtest", {}, {"regtest"}, {"regtest"}, "regtest", "regtest"},
        {"one marked current: unchanged",
         "signet",
         {{"main", "mainnet", false}, {"sig", "signet", true}, {"y", "main", false}},
         {"main", "sig", "y"},
         {"sig", "y"},
         "sig",
         "sig"},
        {"none marked: the active one appended, marked current",
         "yssel",
         {{"main", "mainnet", false}, {"t3", "testnet", false}, {"y", "main", false}},
         {"main", "t3", "y", "yssel"},
         {"y", "yssel"},
         "yssel",
         "yssel"},
        {"current on mainnet: the first of the others",
         "mainnet",
         {{"main", "mainnet", true}, {"sig", "signet", false}, {"y", "main", false}},
         {"main", "sig", "y"},
         {"sig", "y"},
         "main",
         "sig"},
        {"only mainnet and testnet: the current one stands",
         "mainnet",
         {{"main", "mainnet", true}, {"t3", "testnet", false}},
         {"main", "t3"},
         {},
         "main",
         "main"},
    };
    for (const Case &c : cases) {
        // A new provider for each case, so that options from the case before cannot carry over.
        BitcoinConfProvider p;
        p.applyWatchFrame(frame(c.network, c.options));
        EXPECT_EQ(ids(p.networkOptions()), c.all) << c.what;
        EXPECT_EQ(ids(p.cravelNetworkOptions()), c.cravel) << c.what;
        EXPECT_EQ(p.currentNetworkOptionId(), c.current) << c.what;
        EXPECT_EQ(p.currentCravelOptionId(), c.currentCravel) << c.what;
    }
    BitcoinConfProvider p;
    p.applyWatchFrame(frame("regtest"));
    // With no options from the daemon, the one entry is made up by the provider: its network text
    // comes from the configuration and its display name from NetworkExtensions.
    const NetworkOption made = p.networkOptions().front();
    EXPECT_EQ(made.network(), "regtest");
    EXPECT_EQ(QString::fromStdString(made.display_name()), NetworkExtensions::toDisplayName(BITCOIN_NETWORK_REGTEST));
    EXPECT_TRUE(made.is_current());
}

class BitcoinConfProviderTest : public ConfigStandinTest {};

TEST_F(BitcoinConfProviderTest, CreateReadsTheDaemonsConfigurationAndOptions) {
    auto p = awaitTask(BitcoinConfProvider::create(endpoint()));
    EXPECT_TRUE(p->hasConfig());
    EXPECT_EQ(p->network(), BITCOIN_NETWORK_SIGNET);
    EXPECT_EQ(p->rpcPort(), 38332);
    EXPECT_TRUE(p->configPath()->endsWith("/bitcoin.conf"));
    EXPECT_EQ(p->detectedDataDir(), p->defaultDatadir());
    EXPECT_EQ(p->currentConfig()->getEffectiveSetting("rpcuser"), QString("user"));
    EXPECT_EQ(p->currentNetworkOptionId(), "signet");
    EXPECT_EQ(ids(p->cravelNetworkOptions()), (QStringList{"yssel", "signet", "regtest"}));
    // Creating the provider costs one call of each kind; a second load hidden in create would show
    // here.
    EXPECT_EQ(callCount("GetBitcoinConfig"), 1);
    EXPECT_EQ(callCount("ListNetworks"), 1);
    EXPECT_EQ(callCount("WatchBitcoinConfig"), 0) << "no watch in test mode";

    BitcoinConfProvider::registerInLocator(p);
    // The same provider is also found under the two interfaces through which other code asks for
    // the network and the data directory.
    EXPECT_EQ(locator().get<BitcoinNetworkInfo>()->network(), BITCOIN_NETWORK_SIGNET);
    EXPECT_EQ(locator().get<BitcoinDataDirSource>()->detectedDataDir(), p->defaultDatadir());

    configs("bitcoin", {{"fields", {{"network", "MAIN"}, {"ysselDatadir", ""}}}});
    awaitTask(p->loadConfig());
    EXPECT_EQ(p->network(), BITCOIN_NETWORK_MAINNET);
    // On yssel the directory named by the daemon becomes the detected one, in place of the default
    // seen above.
    configs("bitcoin", {{"fields", {{"network", "yssel"}, {"ysselDatadir", "/srv/yssel"}}}});
    awaitTask(p->loadConfig());
    EXPECT_EQ(p->detectedDataDir(), QString("/srv/yssel"));
}

TEST_F(BitcoinConfProviderTest, YsselEndpointsFallBackWhileUnregisteredOrEmpty) {
    // Read while the locator holds no provider, so these are the built-in values. They are kept
    // for comparison with what the functions return once a provider is registered.
    const QString builtInHost = ysselExplorerHost();
    const QString builtInEsplora = ysselEsploraUrl();
    EXPECT_EQ(ysselNetworkId(), "yssel");
    EXPECT_FALSE(builtInHost.isEmpty());
    EXPECT_TRUE(builtInEsplora.startsWith("https://"));

    configs("bitcoin", {{"fields", {{"network", "yssel"}, {"ysselNetworkId", ""}}}});
    auto p = awaitTask(BitcoinConfProvider::create(endpoint()));
    BitcoinConfProvider::registerInLocator(p);
    // The provider passes the empty id on as it is; the fallback to "yssel" happens in the free
    // function, not in the provider.
    EXPECT_EQ(p->ysselNetworkId(), "");
    EXPECT_EQ(ysselNetworkId(), "yssel");
    EXPECT_EQ(ysselExplorerHost(), builtInHost);

    configs("bitcoin", {{"fields",
                         {{"network", "yssel"},
                          {"ysselNetworkId", "betanet"},
                          {"ysselEsploraUrl", "https://esplora.example/api"},
                          {"ysselExplorerHost", "blocks.example"}}}});
    // The functions are asked again after this load without a new registration, so they have to
    // read the provider's present values.
    awaitTask(p->loadConfig());
    EXPECT_EQ(ysselNetworkId(), "betanet");
    EXPECT_EQ(ysselEsploraUrl(), "https://esplora.example/api");
    EXPECT_EQ(ysselExplorerHost(), "blocks.example");
}

TEST_F(BitcoinConfProviderTest, AnEmptyTextKeepsTheHeldOneAndAFirstEmptyTextLeavesNoConfiguration) {
    configs("bitcoin", {{"fields", {{"configContent", ""}}}});
    auto p = awaitTask(BitcoinConfProvider::create(endpoint()));
    // hasConfig tells that an answer came, not that it had a text. Code that uses currentConfig
    // must still check it for null.
    EXPECT_TRUE(p->hasConfig());
    EXPECT_FALSE(p->currentConfig());
    EXPECT_EQ(p->getDefaultConfig(), "");

    configs("bitcoin", {{"fields", Json::object()}});
    awaitTask(p->loadConfig());
    const QString held = p->configContent();
    EXPECT_TRUE(held.contains("rpcuser=user"));
    // An empty text holds back the text alone: the port sent along with it, 18443, is still taken
    // over.
    configs("bitcoin", {{"fields", {{"configContent", ""}, {"rpcPort", 18443}}}});
    awaitTask(p->loadConfig());
    EXPECT_EQ(p->rpcPort(), 18443);
    EXPECT_EQ(p->configContent(), held);
    EXPECT_EQ(p->currentConfig()->getEffectiveSetting("rpcuser"), QString("user"));
}

TEST_F(BitcoinConfProviderTest, AWriteShowsAfterItsReloadAndAFailedOneIsLoggedWithoutItsPassword) {
    auto p = awaitTask(BitcoinConfProvider::create(endpoint()));
    // The spy starts after create has finished, so the first load is not counted. The write and
    // its reload together give one notification.
    QSignalSpy changed(p.get(), &ChangeNotifier::changed);
    const QString password = QStringLiteral("Wq7-unforgettable-Bitcoin");
    awaitTask(p->writeConfig("server=1\nrpcpassword=" + password + "\n[signet]\nrpcport=38400\n"));
    EXPECT_EQ(p->rpcPort(), 38332) << "the port is the daemon's";
    // The text just written is parsed and gives 38400 for signet, while rpcPort still gives the
    // 38332 of the daemon's answer. The two can differ and must not be mixed up.
    EXPECT_EQ(p->currentConfig()->getEffectiveSetting("rpcport", "signet"), QString("38400"));
    EXPECT_EQ(changed.count(), 1);

    // The error quotes the password being written as well as the one written before, so the
    // provider has to cut out both the new text's secrets and the held ones.
    const QString second = QStringLiteral("Zr4-second-Bitcoin-secret");
    daemon->post("/faults",
                 {{"method", "WriteBitcoinConfig"},
                  {"error",
                   {{"code", "invalid_argument"},
                    {"message", ("cannot apply 'rpcpassword=" + second + "' (was " + password + ")").toStdString()}}}});
    // A failed write is logged and also thrown on, so the caller learns of it.
    EXPECT_THROW(awaitTask(p->writeConfig("rpcpassword=" + second + "\n")), ConnectError);
    EXPECT_TRUE(log.contains("BitcoinConfProvider: failed to write config: [invalid_argument] cannot apply"));
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(second));
}

// The daemon accepts the connection and never answers: the window must not
// wait for it. The load goes on and fails at its time limit.
TEST_F(BitcoinConfProviderTest, AStalledDaemonHoldsCreateForFiveSecondsAndTheCallForItsLimit) {
    // Made before create is called, so that the time limits started there run on this clock.
    FakeClock clock;
    daemon->post("/connections/stall", {{"on", true}});
    std::shared_ptr<BitcoinConfProvider> created;
    // Started without waiting, because waiting here would block the test before it can move the
    // clock.
    auto run = start([](std::shared_ptr<BitcoinConfProvider> &out, ConfigEndpoint e) -> QCoro::Task<void> {
        out = co_await BitcoinConfProvider::create(e);
    }(created, endpoint()));
    // Create is still waiting after 4900 ms and returns once another 100 ms complete the 5 s,
    // although the call itself is still open.
    advance(clock, 4900);
    EXPECT_FALSE(run->done);
    advance(clock, 100);
    ASSERT_TRUE(pollUntil([&] { return run->done; }));
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->hasConfig());
    EXPECT_EQ(created->network(), BITCOIN_NETWORK_SIGNET);

    // 5 s of the call's limit are used up by now. With a limit of 30 s this moves the clock by the
    // other 25 s, in 25 steps of 1 s.
    advance(clock, ConfigServiceConnection::kCallTimeLimitMs - 5000, 1000);
    EXPECT_TRUE(pollUntil([&] {
        return log.contains(
            "BitcoinConfProvider: failed to load config: [deadline_exceeded] GetBitcoinConfig: no answer within 30 s");
    }));
    daemon->post("/connections/stall", {{"on", false}});
    // The earlier failure leaves the provider usable: a plain load gets an answer once the daemon
    // responds again.
    awaitTask(created->loadConfig());
    EXPECT_TRUE(created->hasConfig());
}

TEST(ConfigServiceConnection, ConnectionErrorsRenewTheTransportAndBootErrorsStayQuietWhereAsked) {
    // The two answers are independent of each other. A connection error makes the transport be
    // replaced; a boot error decides whether the failure is kept out of the error log.
    struct Case {
        const char *error;
        bool connectionError;
        bool bootError;
    };
    // Case matters for the connection check: "Connection refused" counts as a connection error and
    // "connection refused" does not, though both are boot errors. "Connection terminated
    // unexpectedly" is the reverse: the transport is renewed and the error is still logged.
    const Case cases[] = {
        {"Connection refused (127.0.0.1:30400)", true, true},
        {"http/2 connection is finishing", true, true},
        {"read: Connection reset by peer", true, true},
        {"Connection terminated unexpectedly", true, false},
        {"connection refused", false, true},
        {"[internal] rpcpassword=hunter2 is not valid", false, false},
    };
    for (const Case &c : cases) {
        CapturedLog log;
        ConfigServiceConnection connection;
        const auto before = connection.transport();
        // A plain runtime_error carries no error code, so the text is all there is to sort by.
        const auto error = std::make_exception_ptr(std::runtime_error(c.error));
        EXPECT_EQ(ConfigServiceConnection::isConnectionError(error), c.connectionError) << c.error;
        // With default rules a boot error leaves no error line. The last argument lists secrets to
        // cut out of what is logged.
        connection.onLoadError(error, *log.logger(), "P", {}, {"hunter2"});
        EXPECT_EQ(connection.transport() != before, c.connectionError) << c.error;
        EXPECT_EQ(log.has(Logger::Level::Error, "P: failed to load config: "), !c.bootError) << c.error;
        EXPECT_FALSE(log.lines().join('\n').contains("hunter2"));

        // Second round, with the quiet rule off and the renewal announced: now boot errors are
        // logged too, and an info line appears just where the transport is replaced.
        ConfigServiceConnection::LoadErrorRules always;
        always.quietOnBoot = false;
        always.announceRenewal = true;
        log.clear();
        // No secrets are listed this time, so the password in the last case has to be recognised
        // by the rpcpassword= in front of it.
        connection.onLoadError(error, *log.logger(), "Q", always);
        EXPECT_TRUE(log.has(Logger::Level::Error, "Q: failed to load config: ")) << c.error;
        EXPECT_FALSE(log.lines().join('\n').contains("hunter2"));
        EXPECT_EQ(log.has(Logger::Level::Info, "Q: recreating connection"), c.connectionError) << c.error;
    }
}

} // namespace
