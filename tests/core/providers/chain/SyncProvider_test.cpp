#include "core/providers/chain/SyncProvider.h"

#include "core/config/KnownBinaries.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/QtPrinters.h"

#include <stdexcept>

using namespace orchestrator::v1;
using Level = Logger::Level;

namespace {

ChainSync chain(int blocks, int headers, MainchainSyncPhase phase = MAINCHAIN_SYNC_PHASE_UNSPECIFIED) {
    ChainSync c;
    c.set_blocks(blocks);
    c.set_headers(headers);
    c.set_mainchain_sync_phase(phase);
    return c;
}

// Headers equal blocks here, so such a frame reads as a synced mainchain, and the header count
// follows the number passed in.
WatchSyncStatusResponse frameWithBlocks(int blocks) {
    WatchSyncStatusResponse f;
    *f.mutable_status()->mutable_mainchain() = chain(blocks, blocks);
    return f;
}

TEST(SyncInfo, SyncedNeedsHeadersAllBlocksAndNoPhaseAndCompleteNeedsTheVerifiedGoal) {
    // The rows cover the edges. 11 blocks over 10 headers still count as synced, while 0 of 0 do
    // not, since no header is known. A named phase blocks both results even at 10 of 10. With a
    // goal of 100, 99 verified blocks leave the chain synced but not complete; a goal of 0 asks
    // for no verification.
    struct Case {
        int blocks, headers;
        MainchainSyncPhase phase;
        int verified, goal;
        bool synced, complete;
    };
    const Case cases[] = {
        {10, 10, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 0, 0, true, true},
        {11, 10, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 0, 0, true, true},
        {9, 10, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 0, 0, false, false},
        {0, 0, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 0, 0, false, false},
        {10, 10, MAINCHAIN_SYNC_PHASE_HEADERS, 0, 0, false, false},
        {10, 10, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 99, 100, true, false},
        {10, 10, MAINCHAIN_SYNC_PHASE_UNSPECIFIED, 100, 100, true, true},
    };
    for (const Case &c : cases) {
        ChainSync s = chain(c.blocks, c.headers, c.phase);
        s.set_verified_blocks(c.verified);
        s.set_verified_goal(c.goal);
        const SyncInfo info = SyncInfo::fromChainSync(s);
        EXPECT_EQ(info.isSynced(), c.synced) << c.blocks << "/" << c.headers << " phase " << c.phase;
        EXPECT_EQ(info.allSyncsComplete(), c.complete) << c.verified << "/" << c.goal;
    }
    // A status without a time must give no last block time, rather than a time of zero.
    EXPECT_FALSE(SyncInfo::fromChainSync(ChainSync()).lastBlockAt);
    ChainSync timed = chain(1, 1);
    timed.set_time(1'700'000'000);
    EXPECT_EQ(SyncInfo::fromChainSync(timed).lastBlockAt, 1'700'000'000);
    // The two differ only in their time, so equality has to include it; otherwise a new block time
    // alone would pass as no change.
    EXPECT_NE(SyncInfo::fromChainSync(timed), SyncInfo::fromChainSync(chain(1, 1)));
}

class SyncProviderUnitTest : public ProviderTest {};

TEST_F(SyncProviderUnitTest, NewBlocksReachListenersInOrderOnceAndAThrowerDoesNotStopTheRest) {
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    std::vector<QString> calls;
    QObject a, c;
    // Held by pointer so that this one owner can be destroyed halfway through the test while the
    // provider lives on.
    auto b = std::make_unique<QObject>();
    p.onNewBlock(&a, [&](int h) { calls.push_back(QStringLiteral("a%1").arg(h)); });
    // The thrower sits between two others, so that c shows the round continuing after the
    // exception.
    p.onNewBlock(b.get(), [&](int h) {
        calls.push_back(QStringLiteral("b%1").arg(h));
        throw std::runtime_error("listener broke");
    });
    p.onNewBlock(&c, [&](int h) { calls.push_back(QStringLiteral("c%1").arg(h)); });
    EXPECT_EQ(p.newBlockReceiverCount(), 3);

    // 5 is the first height and signals, 7 rises, 6 falls back, 8 rises and the second 8 repeats.
    // That leaves three signals, and so three logged exceptions from b.
    for (int blocks : {5, 7, 6, 8, 8}) p.applyWatchFrame(frameWithBlocks(blocks));
    EXPECT_EQ(calls, (std::vector<QString>{"a5", "b5", "c5", "a7", "b7", "c7", "a8", "b8", "c8"}));
    EXPECT_EQ(log.count(Level::Warning, "SyncProvider: new-block listener threw: listener broke"), 3);
    EXPECT_EQ(p.mainchainSyncInfo()->blocks, 8) << "the status a thrower heard stays applied";

    calls.clear();
    b.reset(); // a listener whose owner is gone hears nothing more
    EXPECT_EQ(p.newBlockReceiverCount(), 2);
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });
    p.reset();
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(p.mainchainSyncInfo());
    // 3 is below the 8 signalled earlier, so it is heard only because the reset also forgot the
    // last height.
    p.applyWatchFrame(frameWithBlocks(3));
    EXPECT_EQ(calls, (std::vector<QString>{"a3", "c3"})) << "after a reset the next height signals again";

    // A slot connected to the signal itself that throws is logged too; the
    // provider carries on with the next height.
    QObject raw;
    QObject::connect(&p, &SyncProvider::newBlock, &raw, [](int) { throw std::runtime_error("raw slot broke"); });
    calls.clear();
    p.applyWatchFrame(frameWithBlocks(4));
    p.applyWatchFrame(frameWithBlocks(5));
    EXPECT_EQ(log.count(Level::Warning, "SyncProvider: new-block listener threw: raw slot broke"), 2);
    EXPECT_EQ(p.lastBlockHeight(), 5);
    // Heights 4 and 5 both rise from 3, and the registered listeners hear each of them although
    // the raw slot throws both times.
    EXPECT_EQ(calls, (std::vector<QString>{"a4", "c4", "a5", "c5"}));
}

TEST_F(SyncProviderUnitTest, ANewBlockArrivesOnceTheWholeStatusIsStoredAndAnnounced) {
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    // The chains get different heights where it matters (12, 11 and 7), so that a value stored
    // under the wrong chain would show in the text below.
    WatchSyncStatusResponse f = frameWithBlocks(12);
    *f.mutable_status()->mutable_enforcer() = chain(11, 12);
    *f.mutable_status()->mutable_chain_source() = chain(12, 12);
    auto *side = f.mutable_status()->add_sidechains();
    side->set_type(SIDECHAIN_TYPE_RIDOVUVI);
    *side->mutable_sync() = chain(7, 7);
    f.mutable_status()->set_wallet_sync_status("scanning");

    std::vector<QString> seen;
    // Both signals write into one list, which makes their order to each other visible.
    QObject::connect(&p, &ChangeNotifier::changed, [&] { seen.push_back(QStringLiteral("changed")); });
    // Reads the provider from inside the signal. If the signal came before the rest of the status
    // was stored, a missing chain would show as -1 and the wallet status would not yet read
    // "scanning".
    QObject::connect(&p, &SyncProvider::newBlock, [&](int h) {
        seen.push_back(QStringLiteral("block %1: enforcer %2, source %3, ridovuvi %4, wallet %5")
                           .arg(h)
                           .arg(p.enforcerSyncInfo() ? p.enforcerSyncInfo()->blocks : -1)
                           .arg(p.chainSourceSyncInfo() ? p.chainSourceSyncInfo()->blocks : -1)
                           .arg(p.sidechains().count(SIDECHAIN_TYPE_RIDOVUVI)
                                    ? p.sidechains().at(SIDECHAIN_TYPE_RIDOVUVI).blocks
                                    : -1)
                           .arg(p.walletSyncStatus()));
    });
    p.applyWatchFrame(f);
    EXPECT_EQ(seen, (std::vector<QString>{"changed", "block 12: enforcer 11, source 12, ridovuvi 7, wallet scanning"}));
}

TEST_F(SyncProviderUnitTest, EqualStatusesAndHeartbeatsNotifyNothingAndErrorsSpreadToKnownChains) {
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });
    WatchSyncStatusResponse f = frameWithBlocks(10);
    auto *side = f.mutable_status()->add_sidechains();
    side->set_type(SIDECHAIN_TYPE_RIDOVUVI);
    *side->mutable_sync() = chain(4, 4);
    p.applyWatchFrame(f);
    p.applyWatchFrame(f);
    // A heartbeat carries no status. Taken for an empty one, it would wipe the progress and notify
    // a second time.
    WatchSyncStatusResponse heartbeat;
    heartbeat.set_heartbeat(true);
    p.applyWatchFrame(heartbeat);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(p.sidechainSyncInfo(Ridovuvi())->blocks, 4);
    EXPECT_FALSE(p.sidechainSyncInfo(BitcoinCore())) << "no sidechain";
    ASSERT_TRUE(p.enforcerSyncInfo()) << "an absent chain reads as zeros";
    EXPECT_EQ(*p.enforcerSyncInfo(), SyncInfo());

    // A failed call (here: no client at all) puts its text on the mainchain,
    // the enforcer and every known sidechain; the progress stays.
    awaitTask(p.fetch());
    EXPECT_EQ(notified, 2);
    const QString text = QStringLiteral("the orchestrator client is not registered");
    EXPECT_EQ(p.mainchainError(), text);
    EXPECT_EQ(p.enforcerError(), text);
    EXPECT_EQ(p.sidechainErrors().at(SIDECHAIN_TYPE_RIDOVUVI), text);
    EXPECT_EQ(p.mainchainSyncInfo()->blocks, 10);
    // The chain source gets no error text from the failed call, unlike the chains checked above.
    EXPECT_FALSE(p.chainSourceError());
    awaitTask(p.fetch());
    EXPECT_EQ(notified, 2) << "the same error again changes nothing";
}

TEST_F(SyncProviderUnitTest, HeaderSyncCountsOnlyWhileBackendsRunHereAndFewHeadersAreKnown) {
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    EXPECT_TRUE(p.inHeaderSync()) << "nothing known yet";
    // The helper sets 9 headers along with the 9 blocks, which still counts as header sync; the
    // tenth header ends it.
    p.applyWatchFrame(frameWithBlocks(9));
    EXPECT_TRUE(p.inHeaderSync());
    p.applyWatchFrame(frameWithBlocks(10));
    EXPECT_FALSE(p.inHeaderSync());
}

class SyncProviderStandinTest : public StandinProviderTest {};

TEST_F(SyncProviderStandinTest, PinnedHeightsSignalOnlyRisesAndAFailedFetchMarksEveryChain) {
    Environment::overrideInTest(false);
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    std::vector<int> first, second;
    QObject a, b;
    QObject::connect(&p, &SyncProvider::newBlock, &a, [&](int h) { first.push_back(h); });
    QObject::connect(&p, &SyncProvider::newBlock, &b, [&](int h) { second.push_back(h); });
    for (int blocks : {5, 7, 6, 8}) {
        daemon.post("/state/sync/pin", {{"chain", "mainchain"}, {"fields", {{"blocks", blocks}, {"headers", 8}}}});
        // Waits until each height has arrived before the next is pinned. Otherwise 7 could be
        // replaced by 6 before the provider saw it, and the expected list would lack it.
        ASSERT_TRUE(pollUntil([&] { return p.mainchainSyncInfo() && p.mainchainSyncInfo()->blocks == blocks; }));
    }
    EXPECT_EQ(first, (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(second, first);

    daemon.post("/state/sync/pin", {{"chain", "mainchain"}, {"fields", {{"blocks", 3}}}});
    // The fall to 3 is stored as progress but signals nothing, since 8 was signalled before. It
    // must have arrived before the reset, so that the 3 in the list below can only come from after
    // it.
    ASSERT_TRUE(pollUntil([&] { return p.mainchainSyncInfo()->blocks == 3; }));
    p.reset(); // and one fetch at once
    ASSERT_TRUE(pollUntil([&] { return p.lastBlockHeight() == 3; }));
    EXPECT_EQ(first, (std::vector<int>{5, 7, 8, 3}));
    p.dispose();
}

TEST_F(SyncProviderStandinTest, PollsEverySecondWhileSilentAndAHangingFetchIsCutAtItsLimit) {
    Environment::overrideInTest(false);
    FakeClock clock;
    SyncProvider p(SyncConnection{QStringLiteral("Ridovuvi")});
    // Lets a first status arrive before the stream goes silent, so that the provider has progress
    // to keep when a fetch fails later.
    ASSERT_TRUE(pollUntil([&] { return p.mainchainSyncInfo().has_value(); }));
    daemon.post("/streams/silence", {{"method", "WatchSyncStatus"}, {"on", true}});
    clearCalls();
    // Moves on in steps of 100 ms, up to 20 s, and stops at the first poll, so the test does not
    // depend on how long the silence must last before polling begins.
    for (int i = 0; i < 200 && callCount("GetSyncStatus") == 0; ++i) advance(clock, 100);
    ASSERT_EQ(callCount("GetSyncStatus"), 1);
    // Each second's poll is answered before the clock moves on: a poll that
    // finds the last one still on its way (a loaded machine) is skipped.
    for (int polls = 2; polls <= 4; ++polls) {
        ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
        advance(clock, 1'000);
        EXPECT_TRUE(pollUntil([&] { return callCount("GetSyncStatus") == polls; })) << "one poll a second";
    }
    ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
    EXPECT_EQ(callCount("GetSyncStatus"), 4);

    // A call that hangs is cut at 10 s; a fetch meanwhile returns at once.
    daemon.post("/faults", {{"method", "GetSyncStatus"}, {"delayMs", 600'000}});
    advance(clock, 1'000);
    clearCalls();
    // Not awaited here, because it can end only when the clock moves. The second fetch below must
    // return without a call of its own, which the count of 1 confirms.
    auto hanging = p.fetch();
    ASSERT_TRUE(pollUntil([&] { return callCount("GetSyncStatus") == 1; }));
    EXPECT_TRUE(p.fetching());
    awaitTask(p.fetch());
    EXPECT_EQ(callCount("GetSyncStatus"), 1);
    // Ten steps of 1 s reach the limit on the fake clock, so the daemon's hold of 600 s is never
    // waited out.
    advance(clock, 10'000, 1'000);
    ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
    awaitTask(std::move(hanging));
    EXPECT_EQ(p.mainchainError(), QString("GetSyncStatus: no answer within 10 s"));
    EXPECT_TRUE(p.mainchainSyncInfo()) << "the last progress stays beside the error";

    // The fault was planted without a count, so it would hold later calls as well; it has to go
    // before the next fetch.
    daemon.control("DELETE", "/faults");
    daemon.post("/streams/silence", {{"method", "WatchSyncStatus"}, {"on", true}});
    clearCalls();
    awaitTask(p.fetch());
    EXPECT_EQ(callCount("GetSyncStatus"), 1) << "the next fetch asks again";
    EXPECT_EQ(p.mainchainError(), QString("bitcoind is not running")) << "the daemon's own text, not the time-out";
    p.dispose();
}

} // namespace
