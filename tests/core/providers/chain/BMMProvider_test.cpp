#include "core/providers/chain/SidechainBMMProvider.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeSidechainRPC.h"

#include <cmath>
#include <limits>

using namespace walletmanager::v1;

namespace {

class BMMTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        // The provider and the fixture share this reader, so a frame applied in useWallet is what
        // the provider chooses its wallet from.
        locator().registerSingleton<WalletReaderProvider>(reader);
    }
    void TearDown() override {
        // Null when a test ended before make. Disposing comes first, while the things the base
        // class set up are still there.
        if (bmm) bmm->dispose();
        StandinProviderTest::TearDown();
    }
    // A wallet the stand-in knows, shown to the reader as the only one.
    QString useWallet(bool watchOnly = false, bool multisig = false) {
        const std::string id = daemon
                                   .post("/state/wallets/create",
                                         {{"name", "Miner"}, {"watchOnly", watchOnly}, {"multisig", multisig}})["id"]
                                   .get<std::string>();
        // The frame is a whole list, so a second call to useWallet replaces the earlier wallet in
        // the reader. The daemon is not told to drop the old one.
        WatchWalletDataResponse f;
        auto *w = f.add_wallets();
        w->set_id(id);
        w->set_watch_only(watchOnly);
        if (multisig) w->mutable_multisig()->set_m(2);
        f.set_active_wallet_id(id);
        f.set_state(WALLET_STATE_UNLOCKED);
        reader->applyWatchFrame(f);
        return QString::fromStdString(id);
    }
    void make() {
        bmm = std::make_shared<SidechainBMMProvider>();
        // Counts every change the provider announces, whatever caused it.
        QObject::connect(bmm.get(), &ChangeNotifier::changed, [this] { ++frames; });
        // The Watch stream runs in test mode too; its first frame comes at once.
        ASSERT_TRUE(pollUntil([&] { return frames > 0; }));
    }
    std::shared_ptr<WalletReaderProvider> reader = std::make_shared<WalletReaderProvider>();
    std::shared_ptr<SidechainBMMProvider> bmm;
    int frames = 0;
};

TEST_F(BMMTest, TheMaximumBidInSatsAndBadAmountsAreRefusedWithoutACall) {
    useWallet();
    make();
    // 0.0002 BTC times 100,000,000 sats is 20,000.
    EXPECT_EQ(bmm->maxBidSats(), 20'000) << "0.0002 BTC";
    clearCalls();
    // 1e300 is finite, but its value in sats is far beyond 64 bits. After each refusal the old
    // amount stands and no push is waiting.
    for (double bad : {-0.1, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        bmm->setMaxBidAmount(bad);
        EXPECT_EQ(bmm->error(), BMMProvider::kBadMaxBidText) << bad;
        EXPECT_EQ(bmm->maxBidAmount(), 0.0002);
        EXPECT_FALSE(bmm->boundsPushPending());
    }
    awaitTask(bmm->bidManually(0));
    EXPECT_EQ(bmm->error(), BMMProvider::kBadBidText);
    awaitTask(bmm->bidManually(-5));
    EXPECT_EQ(callCount("CreateBid") + callCount("Start"), 0);
}

TEST_F(BMMTest, ThreeQuickChangesWhileRunningSendOneStartWithTheLastAmount) {
    const QString wallet = useWallet();
    FakeClock clock;
    make();
    awaitTask(bmm->startBidding());
    ASSERT_TRUE(pollUntil([&] { return bmm->running(); }));
    EXPECT_EQ(daemon.calls("Start").back()["payload"]["walletId"].get<std::string>(), wallet.toStdString());
    clearCalls();
    bmm->setMaxBidAmount(0.0003);
    // Each change restarts the wait. The changes fall at 0, 200 and 400 ms; at 900 ms, 500 ms
    // after the last one, nothing has been sent, and by 1000 ms the push is due. A wait counted
    // from the first change would already have sent a Start by 900 ms.
    advance(clock, 200);
    bmm->setMaxBidAmount(0.0004);
    daemon.post("/state/sync/mine", {{"count", 1}}); // a frame meanwhile keeps the user's value
    advance(clock, 200);
    bmm->setMaxBidAmount(0.0005);
    EXPECT_TRUE(bmm->boundsPushPending());
    advance(clock, 500);
    EXPECT_EQ(callCount("Start"), 0);
    EXPECT_EQ(bmm->maxBidAmount(), 0.0005);
    advance(clock, 100);
    ASSERT_TRUE(pollUntil([&] { return callCount("Start") == 1; }));
    // Gives a second Start time to arrive before the calls are counted.
    settle(200);
    const auto starts = daemon.calls("Start");
    ASSERT_EQ(starts.size(), 1u);
    // 0.0005 BTC is 50,000 sats. The value is compared as text because protobuf's JSON form writes
    // 64-bit integers as strings.
    EXPECT_EQ(starts[0]["payload"]["maxBidSats"].get<std::string>(), "50000");
}

TEST_F(BMMTest, BidsOfTheRoundAreListedHighestFirstAndAFailedBidShowsItsText) {
    useWallet();
    make();
    awaitTask(bmm->bidManually(500));
    EXPECT_FALSE(bmm->error());
    daemon.post("/state/bmm/other-bid", {{"sats", 700}});
    daemon.post("/state/bmm/other-bid", {{"sats", 300}});
    ASSERT_TRUE(pollUntil([&] { return bmm->currentBids().size() == 3; }));
    std::vector<qint64> sats;
    for (const auto &b : bmm->currentBids()) sats.push_back(b.bid_sats());
    // The bids were made in the order 500, 700, 300, so neither arrival order nor its reverse
    // would pass.
    EXPECT_EQ(sats, (std::vector<qint64>{700, 500, 300}));
    ASSERT_TRUE(bmm->liveBid());
    // The live bid is our own 500, not the highest of the round.
    EXPECT_EQ(bmm->liveBid()->bid_sats(), 500);

    daemon.post("/state/bmm/fail-last", {{"error", "fee too low"}});
    ASSERT_TRUE(pollUntil([&] { return bmm->lastBidError().has_value(); }));
    EXPECT_EQ(bmm->lastBidError(), QString("fee too low"));
    // A failed bid stops being the live one, and its text moves to lastBidError.
    EXPECT_FALSE(bmm->liveBid());
}

TEST_F(BMMTest, OnlyWatchOnlyOrMultisigWalletsGiveTheNoWalletTextAndNoCall) {
    useWallet(true);
    make();
    clearCalls();
    awaitTask(bmm->startBidding());
    EXPECT_EQ(bmm->error(), BMMProvider::kNoWalletText);
    // The watch-only wallet leaves the reader's list here, so each refusal is caused by one kind
    // of wallet alone.
    useWallet(false, true);
    awaitTask(bmm->bidManually(1000));
    EXPECT_EQ(bmm->error(), BMMProvider::kNoWalletText);
    EXPECT_EQ(callCount("Start") + callCount("CreateBid"), 0);
}

TEST_F(BMMTest, ARunningBidderStopsWhenNoWalletCanPayAnyMore) {
    useWallet();
    make();
    awaitTask(bmm->startBidding());
    ASSERT_TRUE(pollUntil([&] { return bmm->running(); }));
    clearCalls();
    bool told = false; // the next frame clears the text again
    QObject::connect(bmm.get(), &ChangeNotifier::changed,
                     [&] { told = told || bmm->error() == BMMProvider::kNoWalletText; });
    useWallet(true); // the list now holds only a watch-only wallet
    ASSERT_TRUE(pollUntil([&] { return told; }));
    EXPECT_EQ(callCount("Stop"), 1);
    EXPECT_FALSE(bmm->fundingWalletId());
    EXPECT_EQ(callCount("Start"), 0);
}

TEST_F(BMMTest, TheFundingBalanceFollowsTheWalletAndAnUnusableAmountLeavesItUnknown) {
    const QString wallet = useWallet();
    // Set before make, so that the provider's first read already finds this balance.
    daemon.post("/state/wallets/balance", {{"walletId", wallet.toStdString()}, {"confirmed", 150000}});
    make();
    ASSERT_TRUE(pollUntil([&] { return bmm->fundingBalanceSats().has_value(); }));
    EXPECT_EQ(bmm->fundingBalanceSats(), 150'000);
    EXPECT_FALSE(bmm->fundingBalanceTooLow());
    // 0.002 BTC is 200,000 sats, more than the 150,000 confirmed; the earlier maximum of 20,000
    // was covered.
    bmm->setMaxBidAmount(0.002);
    EXPECT_TRUE(bmm->fundingBalanceTooLow());

    daemon.post("/state/wallets/balance", {{"walletId", wallet.toStdString()}, {"confirmed", 1e30}});
    awaitTask(bmm->refreshFundingBalance());
    EXPECT_FALSE(bmm->fundingBalanceSats()) << "not a number of sats: unknown";

    // A read overtaken on its way by a newer one: the newer balance stays.
    daemon.post("/state/wallets/balance", {{"walletId", wallet.toStdString()}, {"confirmed", 20000}});
    // One prepared answer with the old 150,000 is held back for 500 ms, while the daemon's real
    // balance is already 20,000.
    daemon.post("/answers", {{"method", "GetBalance"}, {"message", {{"confirmedSats", 150000}}}, {"delayMs", 500}});
    const int before = callCount("GetBalance");
    auto older = bmm->refreshFundingBalance();
    // The older request must have reached the daemon and taken the delayed answer before the newer
    // one is sent; otherwise the two could swap answers.
    ASSERT_TRUE(pollUntil([&] { return callCount("GetBalance") == before + 1; }));
    awaitTask(bmm->refreshFundingBalance());
    EXPECT_EQ(bmm->fundingBalanceSats(), 20'000);
    awaitTask(std::move(older));
    EXPECT_EQ(bmm->fundingBalanceSats(), 20'000) << "the older answer came last";
}

} // namespace
