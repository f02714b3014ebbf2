#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"

#include "core/config/KnownBinaries.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBinaryList.h"

using Level = Logger::Level;

namespace {

class NodeProvidersTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        FakeBinaryList::registerNew({std::make_shared<Ridovuvi>()});
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        // The fixture keeps the same object in rpc, so a test can emit the client's changed signal
        // itself.
        locator().registerSingleton<SidechainRPC>(rpc);
    }
    std::shared_ptr<RidovuviLive> rpc;
};

TEST_F(NodeProvidersTest, AddressesAreAskedForEvery500msUntilBothArriveAndThenNeverAgain) {
    Environment::overrideInTest(false);
    // Made before the provider, so that the 500 ms ticks come from advance and not from real time.
    FakeClock clock;
    AddressProvider p;
    ASSERT_TRUE(pollUntil([&] { return p.sidechainAddressError() && p.depositAddressError() && !p.fetching(); }));
    EXPECT_EQ(p.sidechainAddressError(), QString("ridovuvi is not running"));
    EXPECT_EQ(callCount("GetNewAddress"), 2);
    for (int tick = 1; tick <= 3; ++tick) {
        advance(clock, 500, 500);
        // Each round makes two calls, one for each address, so three ticks take the count from 2
        // to 8. Waiting for fetching() to end keeps the next tick from landing in an open round.
        ASSERT_TRUE(pollUntil([&] { return callCount("GetNewAddress") == 2 + 2 * tick && !p.fetching(); }));
    }
    EXPECT_TRUE(p.retrying());

    startBinary("ridovuvi");
    advance(clock, 500, 500);
    ASSERT_TRUE(pollUntil([&] { return p.sidechainAddress() && p.depositAddress(); }));
    EXPECT_FALSE(p.sidechainAddressError());
    advance(clock, 500, 500);
    EXPECT_FALSE(p.retrying());
    const int asked = callCount("GetNewAddress");
    const QString address = *p.sidechainAddress();
    emit rpc->changed(); // a client notification asks for nothing new
    // Six retry intervals pass here, so a timer still running would show up as further calls.
    advance(clock, 3'000, 500);
    EXPECT_EQ(callCount("GetNewAddress"), asked);
    EXPECT_EQ(p.sidechainAddress(), address);
    p.dispose();
}

TEST_F(NodeProvidersTest, UnchangedListsNotifyNothingAndTheFailingTransactionListIsLoggedOncePerText) {
    SidechainTransactionsProvider p;
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });
    ASSERT_TRUE(pollUntil([&] { return p.initialized(); }));
    EXPECT_EQ(notified, 1) << "the first fetch notifies though nothing loaded";
    EXPECT_FALSE(p.utxosLoaded()) << "the node is not running";

    startBinary("ridovuvi");
    daemon.post("/state/node/fund", {{"sats", 120'000}});
    awaitTask(p.fetch());
    EXPECT_EQ(notified, 2);
    ASSERT_EQ(p.utxos().size(), 1u);
    EXPECT_EQ(p.utxos()[0]->valueSats(), 120'000);
    awaitTask(p.fetch());
    awaitTask(p.fetch());
    EXPECT_EQ(notified, 2) << "equal records are no change";
    EXPECT_TRUE(p.transactions().empty());
    // Counted over all the fetches so far: repeating the same failure must not add a second entry.
    EXPECT_EQ(log.count(Level::Error, "could not fetch sidechain transactions: "), 1);

    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    // Without this wait the fetch below could still reach a running node and succeed.
    ASSERT_TRUE(pollUntil([&] { return !daemon.get("/state")["binaries"]["ridovuvi"]["running"].get<bool>(); }));
    awaitTask(p.fetch());
    EXPECT_EQ(notified, 2) << "a UTXO failure keeps the list and notifies nothing";
    EXPECT_EQ(p.utxos().size(), 1u);
    // Only a lower bound, because the very first fetch also ran without a node.
    EXPECT_GE(log.count(Level::Error, "could not fetch UTXOs: "), 1);
    p.dispose();
}

} // namespace
