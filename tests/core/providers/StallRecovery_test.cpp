// A daemon that accepts requests and then answers nothing: every provider's
// call is cut at its own limit, so nothing stays marked as running and the
// next refresh after the stall asks the daemon again.
#include "core/config/KnownBinaries.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBMMProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBinaryList.h"

namespace {

class StallRecoveryTest : public StandinProviderTest {};

TEST_F(StallRecoveryTest, EveryProviderRefreshesAgainAfterTheStallEnds) {
    FakeBinaryList::registerNew({std::make_shared<Ridovuvi>()});
    auto rpc =
        std::make_shared<RidovuviLive>(std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
    locator().registerSingleton<SidechainRPC>(rpc);
    auto reader = std::make_shared<WalletReaderProvider>();
    locator().registerSingleton(reader);
    startBinary("ridovuvi");
    // The funds, the wallet and its balance are put in before the stall, so the numbers checked at
    // the end can come only from fetches made after it.
    daemon.post("/state/node/fund", {{"sats", 70'000}});
    const std::string walletId = daemon.post("/state/wallets/create", {{"name", "Main"}})["id"].get<std::string>();
    daemon.post("/state/wallets/balance", {{"walletId", walletId}, {"confirmed", 4000}});
    walletmanager::v1::WatchWalletDataResponse frame;
    frame.add_wallets()->set_id(walletId);
    frame.set_active_wallet_id(walletId);
    frame.set_state(walletmanager::v1::WALLET_STATE_NO_WALLET); // so hasWallet asks the daemon
    reader->applyWatchFrame(frame);

    FakeClock clock;
    // The stall begins before the providers exist, so the first request of each one is already
    // caught in it. The control posts of the test are still answered, or the stall could not be
    // switched off again further down.
    daemon.post("/connections/stall", {{"on", true}});
    SyncProvider sync(SyncConnection{QStringLiteral("Ridovuvi")});
    ConnectionState connected;
    connected.connected = true;
    rpc->setState(connected);
    SidechainBalanceProvider balance(rpc);
    AddressProvider addresses;
    SidechainTransactionsProvider transactions;
    auto bmm = std::make_shared<SidechainBMMProvider>();
    auto syncFetch = sync.fetch();
    auto hasWallet = reader->hasWallet();
    settle(200);
    ASSERT_TRUE(sync.fetching() && balance.fetching() && addresses.fetching() && transactions.fetching());

    // 62 steps of 500 ms carry the clock past both limits, 10 s for the sync status and the
    // address and 30 s for the balance. Small steps with real I/O in between let a cut call finish
    // before the next timer is due.
    advance(clock, 31'000, 500);
    EXPECT_FALSE(sync.fetching() || balance.fetching() || addresses.fetching() || transactions.fetching());
    EXPECT_EQ(sync.mainchainError(), QString("GetSyncStatus: no answer within 10 s"));
    EXPECT_EQ(balance.error(),
              QString("[deadline_exceeded] the balance of BINARY_TYPE_RIDOVUVI: no answer within 30 s"));
    EXPECT_EQ(addresses.sidechainAddressError(), QString("GetNewAddress: no answer within 10 s"));
    EXPECT_FALSE(transactions.utxosLoaded());
    EXPECT_FALSE(bmm->fundingBalanceSats());
    // With the 31 s above the clock reaches 111 s, and ten tries of 10 s take 100 s, so 11 s are
    // left for pauses between them.
    advance(clock, 80'000, 500); // ten tries, each cut at 10 s
    ASSERT_TRUE(pollUntil([&] { return hasWallet.isReady(); }));
    // An empty answer is neither yes nor no: the reader does not take silence as "no wallet". The
    // same question after the stall gives true.
    EXPECT_EQ(awaitTask(std::move(hasWallet)), std::nullopt);
    awaitTask(std::move(syncFetch));

    daemon.post("/connections/stall", {{"on", false}});
    awaitTask(sync.fetch());
    // The test started ridovuvi but not bitcoind, so this error is the right answer of a daemon
    // that responds again.
    EXPECT_EQ(sync.mainchainError(), QString("bitcoind is not running")) << "the daemon's answer, not the time-out";
    awaitTask(balance.fetch());
    // 70'000 sats divided by 100'000'000 is 0.0007.
    EXPECT_DOUBLE_EQ(balance.balance(), 0.0007);
    awaitTask(addresses.fetch());
    EXPECT_TRUE(addresses.sidechainAddress() && addresses.depositAddress());
    awaitTask(transactions.fetch());
    EXPECT_TRUE(transactions.utxosLoaded());
    awaitTask(bmm->refreshFundingBalance());
    EXPECT_EQ(bmm->fundingBalanceSats(), 4000);
    EXPECT_EQ(awaitTask(reader->hasWallet()), true);

    bmm->dispose();
    sync.dispose();
    balance.dispose();
    addresses.dispose();
    transactions.dispose();
}

} // namespace
