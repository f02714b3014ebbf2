#include "core/providers/chain/SidechainBalanceProvider.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeSidechainRPC.h"

using Level = Logger::Level;

namespace {

// Copies the state and changes only the flag, so the other fields keep their values. Setting it on
// the client is what makes the provider fetch.
void setConnected(RPCConnection &c, bool connected) {
    ConnectionState s = c.state();
    s.connected = connected;
    c.setState(s);
}

walletmanager::v1::WatchWalletDataResponse activeWallet(const char *id) {
    walletmanager::v1::WatchWalletDataResponse f;
    f.add_wallets()->set_id(id);
    f.set_active_wallet_id(id);
    f.set_state(walletmanager::v1::WALLET_STATE_UNLOCKED);
    return f;
}

class BalanceUnitTest : public ProviderTest {};

TEST_F(BalanceUnitTest, AFailureIsLoggedOncePerTextAndADisconnectedClientIsNeverAsked) {
    auto rpc = std::make_shared<FakeSidechainRPC>();
    rpc->balanceAnswer = {1.5, 0.25};
    SidechainBalanceProvider p(rpc);
    EXPECT_FALSE(p.initialized()) << "not connected: not asked";
    EXPECT_EQ(p.balanceFor(rpc.get()), std::make_pair(0.0, 0.0));

    setConnected(*rpc, true); // the client's change fetches
    ASSERT_TRUE(pollUntil([&] { return p.initialized(); }));
    EXPECT_EQ(p.balance(), 1.5);
    EXPECT_EQ(p.pendingBalance(), 0.25);

    // Null clears the error, so that fetch succeeds. Awaiting each fetch fixes the order of
    // failures that the log counts depend on.
    const auto failWith = [&](const char *text) {
        rpc->balanceError = text ? std::make_exception_ptr(std::runtime_error(text)) : nullptr;
        awaitTask(p.fetch());
    };
    // A text is logged when it differs from the last outcome: "node busy" logs, its repeat does
    // not, the success forgets it, then "node busy", "disk full", "node busy" and "disk full" each
    // log. That makes 3 and 2.
    for (const char *text : std::initializer_list<const char *>{"node busy", "node busy", nullptr, "node busy",
                                                                "disk full", "node busy", "disk full"})
        failWith(text);
    EXPECT_EQ(log.count(Level::Warning, "BalanceProvider: BINARY_TYPE_RIDOVUVI balance failed: node busy"), 3);
    EXPECT_EQ(log.count(Level::Warning, "BalanceProvider: BINARY_TYPE_RIDOVUVI balance failed: disk full"), 2);
    EXPECT_EQ(p.error(), QString("disk full"));
    EXPECT_EQ(p.balance(), 1.5) << "a failure keeps the amounts";

    failWith("connection refused");
    EXPECT_EQ(log.count(Level::Warning, "BalanceProvider: BINARY_TYPE_RIDOVUVI balance failed: connection refused"), 0)
        << "expected boot errors are not logged";
    // Another client than the provider's own gets zeros, even though 1.5 is held at this point.
    FakeSidechainRPC stranger;
    EXPECT_EQ(p.balanceFor(&stranger), std::make_pair(0.0, 0.0));
    p.dispose();
}

class BalanceStandinTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        locator().registerSingleton<WalletReaderProvider>(reader);
        startBinary("ridovuvi");
        // 50,000 sats are 0.0005 of a coin of 100,000,000 sats, the balance the test below
        // expects.
        daemon.post("/state/node/fund", {{"sats", 50'000}});
        reader->applyWatchFrame(activeWallet("a"));
    }
    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<WalletReaderProvider> reader = std::make_shared<WalletReaderProvider>();
};

TEST_F(BalanceStandinTest, PollsEverySecondOnceConnectedAndDropsWhatAClearOvertook) {
    Environment::overrideInTest(false);
    FakeClock clock;
    SidechainBalanceProvider p(rpc);
    advance(clock, 3'000);
    EXPECT_EQ(callCount("GetSidechainBalance"), 0) << "a disconnected client is never asked";

    setConnected(*rpc, true);
    ASSERT_TRUE(pollUntil([&] { return p.initialized(); }));
    EXPECT_DOUBLE_EQ(p.balance(), 0.0005);
    clearCalls();
    // At 999 ms the count must still be the old one, and the next millisecond brings the call.
    // Each round ends with the provider idle.
    for (int second = 1; second <= 3; ++second) {
        clock.advance(999);
        settle();
        EXPECT_EQ(callCount("GetSidechainBalance"), second - 1);
        clock.advance(1);
        ASSERT_TRUE(pollUntil([&] { return callCount("GetSidechainBalance") == second && !p.fetching(); }));
    }

    // A clear while a call is under way: its answer is dropped and a new fetch follows.
    daemon.post("/faults", {{"method", "GetSidechainBalance"}, {"delayMs", 400}, {"times", 1}});
    clearCalls();
    clock.advance(1'000);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetSidechainBalance") == 1; }));
    ASSERT_TRUE(p.fetching());
    p.clear();
    EXPECT_FALSE(p.initialized());
    EXPECT_EQ(p.balance(), 0.0);
    // The clock is not moved after the clear, so this second call does not come from the next
    // second's poll. The delay applied to one call only, so this one is answered without it.
    ASSERT_TRUE(pollUntil([&] { return callCount("GetSidechainBalance") == 2; })) << "the fetch started again";
    ASSERT_TRUE(pollUntil([&] { return p.initialized(); }));
    EXPECT_DOUBLE_EQ(p.balance(), 0.0005);

    // A wallet switch: zeros at once, then the amounts.
    ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
    std::vector<double> seen;
    // Connected only once the provider is idle, so that no notification from the fetch before
    // lands in the list.
    QObject::connect(&p, &ChangeNotifier::changed, [&] { seen.push_back(p.balance()); });
    // Only the active id changes; the node's funds stay, so the same 0.0005 returns after the
    // zero.
    reader->applyWatchFrame(activeWallet("b"));
    ASSERT_TRUE(pollUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.0005}));
    p.dispose();
}

} // namespace
