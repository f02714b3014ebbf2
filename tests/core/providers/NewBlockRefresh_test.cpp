#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/ProviderTest.h"

namespace {

class NewBlockRefreshTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        locator().registerSingleton<SidechainRPC>(rpc);
        locator().registerSingleton<WalletReaderProvider>(reader);
        startBinary("bitcoind"); // the mainchain's height is its node's
        startBinary("ridovuvi");
        walletmanager::v1::WatchWalletDataResponse wallet;
        wallet.add_wallets()->set_id("a");
        wallet.set_active_wallet_id("a");
        wallet.set_state(walletmanager::v1::WALLET_STATE_UNLOCKED);
        reader->applyWatchFrame(wallet);
    }

    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<WalletReaderProvider> reader = std::make_shared<WalletReaderProvider>();
};

// A block on the sync stream, with the clock standing still so that no
// provider's own timer asks anything: the block is heard once, each provider
// it refreshes asks once and tells its pages once, and a later status of the
// same height asks nothing more.
TEST_F(NewBlockRefreshTest, ABlockIsHeardOnceAndEachProviderItRefreshesAsksAndNotifiesOnce) {
    Environment::overrideInTest(false);
    FakeClock clock;
    auto sync = std::make_shared<SyncProvider>(SyncConnection{QStringLiteral("Ridovuvi")});
    locator().registerSingleton<SyncProvider>(sync);
    auto balance = std::make_shared<SidechainBalanceProvider>(rpc);
    locator().registerSingleton<BalanceProvider>(balance);
    auto transactions = std::make_shared<SidechainTransactionsProvider>();
    locator().registerSingleton<SidechainTransactionsProvider>(transactions);
    ConnectionState state = rpc->state();
    state.connected = true;
    rpc->setState(state); // both providers fetch on the client's change
    ASSERT_TRUE(pollUntil([&] {
        return sync->mainchainSyncInfo() && balance->initialized() && !balance->fetching() &&
               transactions->utxosLoaded() && !transactions->fetching();
    }));

    // Each provider listens to the blocks itself, once.
    EXPECT_EQ(sync->newBlockReceiverCount(), 2);

    // What the next fetches will find different.
    daemon.post("/state/node/fund", {{"sats", 70'000}});
    daemon.post("/state/node/deposit", {{"sats", 20'000}});
    settle(200);
    clearCalls();
    std::vector<int> heard;
    QObject listener;
    sync->onNewBlock(&listener, [&](int height) { heard.push_back(height); });
    int balanceRedraws = 0, transactionRedraws = 0;
    QObject::connect(balance.get(), &ChangeNotifier::changed, &listener, [&] { ++balanceRedraws; });
    QObject::connect(transactions.get(), &ChangeNotifier::changed, &listener, [&] { ++transactionRedraws; });

    const int height = sync->lastBlockHeight();
    daemon.post("/state/sync/mine", {{"count", 1}});
    ASSERT_TRUE(pollUntil([&] {
        return !heard.empty() && callCount("GetSidechainBalance") == 1 && callCount("GetWalletUtxos") == 1 &&
               !balance->fetching() && !transactions->fetching();
    })) << "heard "
        << heard.size() << ", balance calls " << callCount("GetSidechainBalance") << ", UTXO calls "
        << callCount("GetWalletUtxos");
    // A status of the same height: the enforcer moves on.
    daemon.post("/state/sync/pin",
                {{"chain", "enforcer"}, {"fields", {{"blocks", height + 1}, {"headers", height + 1}}}});
    ASSERT_TRUE(pollUntil([&] { return sync->enforcerSyncInfo() && sync->enforcerSyncInfo()->headers == height + 1; }));
    settle(300);

    EXPECT_EQ(heard, std::vector<int>{height + 1});
    EXPECT_EQ(callCount("GetSidechainBalance"), 1);
    EXPECT_EQ(callCount("GetWalletUtxos"), 1);
    EXPECT_EQ(balanceRedraws, 1);
    EXPECT_EQ(transactionRedraws, 1);
    EXPECT_DOUBLE_EQ(balance->balance(), 0.0007);

    transactions->dispose();
    balance->dispose();
    sync->dispose();
}

} // namespace
