#include "core/providers/chain/BackendStateProvider.h"

#include "core/config/KnownBinaries.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/EnforcerLive.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/FakeBinaryList.h"

using namespace orchestrator::v1;
using Level = Logger::Level;

namespace {

BinaryStatusMsg row(const char *name, bool connected = false) {
    BinaryStatusMsg r;
    r.set_name(name);
    r.set_connected(connected);
    return r;
}

// Leaves the heartbeat flag unset, so the provider takes the frame as a real list.
WatchBinariesResponse frameOf(std::initializer_list<BinaryStatusMsg> rows) {
    WatchBinariesResponse f;
    for (const auto &r : rows) *f.add_binaries() = r;
    return f;
}

class BackendStateUnitTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        locator().registerSingleton(bitcoind);
        binaries = FakeBinaryList::registerNew({std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>()});
        // Nothing is sent to this address: the frames are applied by hand, and test mode keeps
        // startWatching from opening a stream.
        provider = std::make_shared<BackendStateProvider>(std::make_shared<OrchestratorRPC>("127.0.0.1", 1));
        QObject::connect(provider.get(), &ChangeNotifier::changed, [this] { ++notified; });
        // Counted apart from the provider's own changes, since the provider can notify without
        // touching a client, as it does for the first empty list.
        QObject::connect(bitcoind.get(), &ChangeNotifier::changed, [this] { ++clientNotified; });
    }
    std::shared_ptr<BitcoindConnection> bitcoind = std::make_shared<BitcoindConnection>();
    std::shared_ptr<FakeBinaryList> binaries;
    std::shared_ptr<BackendStateProvider> provider;
    int notified = 0;
    int clientNotified = 0;
};

TEST_F(BackendStateUnitTest, OnlyARealChangeNotifiesAndUnknownRowsAreKeptButTouchNothing) {
    provider->startWatching();
    EXPECT_FALSE(provider->isWatching()) << "test mode starts nothing";
    EXPECT_TRUE(provider->orchestratorReachable());
    EXPECT_FALSE(provider->hasStatuses());

    provider->applyWatchFrame(WatchBinariesResponse());
    EXPECT_EQ(notified, 1) << "the first list notifies, even empty";
    provider->applyWatchFrame(WatchBinariesResponse());
    EXPECT_EQ(notified, 1);

    BinaryStatusMsg b = row("bitcoind", true);
    b.set_uptime_seconds(5);
    b.set_connection_error("");
    provider->applyWatchFrame(frameOf({b, row("craveld", true), row("mystery", true)}));
    EXPECT_EQ(notified, 2);
    // Three rows came in, but only bitcoind has a client registered here, so one client is told
    // once.
    EXPECT_EQ(clientNotified, 1);
    EXPECT_TRUE(bitcoind->connected());
    EXPECT_TRUE(provider->statusOf("mystery")) << "an unknown daemon's row is still held";

    b.set_uptime_seconds(6);
    // This frame also leaves out the craveld and mystery rows, and that brings no notification
    // either.
    provider->applyWatchFrame(frameOf({b}));
    EXPECT_EQ(notified, 2) << "uptime alone is no change";
    EXPECT_EQ(provider->statusOf("bitcoind")->uptime_seconds(), 6) << "but the held row is replaced";

    WatchBinariesResponse heartbeat;
    heartbeat.set_heartbeat(true);
    *heartbeat.add_binaries() = row("enforcer", true);
    // Rows inside a heartbeat are ignored, so the enforcer stays unknown although the frame names
    // it as connected.
    provider->applyWatchFrame(heartbeat);
    EXPECT_FALSE(provider->statusOf("enforcer"));
}

TEST_F(BackendStateUnitTest, FileFactsReplaceTheDescriptorOnlyWhenTheyDiffer) {
    BinaryStatusMsg b = row("bitcoind");
    b.set_binary_path("/opt/bin/bitcoind");
    b.set_remote_timestamp_unix(1'700'000'000);
    // Zero stands for no time, so the descriptor gets an empty value and not 1970.
    b.set_downloaded_timestamp_unix(0);
    b.set_sha256("aa");
    provider->applyWatchFrame(frameOf({b}));
    // Holding the pointer keeps the old descriptor alive, so the comparisons below test identity,
    // and its values can still be read after the replacement.
    BinaryPtr first = binaries->list[0];
    EXPECT_EQ(first->metadata().binaryPath, QString("/opt/bin/bitcoind"));
    EXPECT_EQ(first->metadata().remoteTimestamp->toSecsSinceEpoch(), 1'700'000'000);
    EXPECT_FALSE(first->metadata().downloadedTimestamp);
    EXPECT_EQ(first->downloadInfo().hash, QString("aa"));

    provider->applyWatchFrame(frameOf({b}));
    EXPECT_EQ(binaries->list[0], first) << "same facts, same object";

    b.set_sha256("bb");
    provider->applyWatchFrame(frameOf({b}));
    EXPECT_NE(binaries->list[0], first) << "a new hash is a new file";
    EXPECT_EQ(binaries->list[0]->downloadInfo(), DownloadInfo().withHash(QString("bb")));
    // A changed fact makes a new descriptor and leaves the old object as it was; the facts that
    // did not change are carried over.
    EXPECT_EQ(binaries->list[0]->metadata().binaryPath, first->metadata().binaryPath);
}

TEST(BackendStateTimes, ZeroNegativeAndOutOfRangeSecondsGiveNoTime) {
    struct Case {
        qint64 seconds;
        bool time;
    };
    // 253,402,300,799 is the last second of the year 9999 in UTC, and one second more is refused.
    // The two qint64 limits would overflow if they were turned into milliseconds without a range
    // check.
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{std::numeric_limits<qint64>::min(), false},
                         Case{std::numeric_limits<qint64>::max(), false}, Case{253'402'300'800, false},
                         Case{253'402'300'799, true}, Case{1, true}}) {
        const auto t = BackendStateProvider::timeOrNull(c.seconds);
        EXPECT_EQ(t.has_value(), c.time) << c.seconds;
        if (t) {
            EXPECT_EQ(t->toSecsSinceEpoch(), c.seconds);
        }
    }
}

class BackendStateStandinTest : public StandinProviderTest {};

// With the stream silenced and ListBinaries failing, the provider polls every
// second; four failures change nothing, the fifth marks the live clients once.
TEST_F(BackendStateStandinTest, FiveFailedPollsMarkLiveClientsUntilTheNextList) {
    auto bitcoind = std::make_shared<BitcoindConnection>();
    auto enforcer = std::make_shared<EnforcerLive>(50051);
    locator().registerSingleton(bitcoind);
    locator().registerSingleton<EnforcerRPC>(enforcer);
    startBinary("bitcoind");
    // One client is now live and the other is down with an error of its own, which lets the test
    // show that failed polls touch only the live one.
    daemon.post("/state/binaries/set",
                {{"name", "enforcer"}, {"fields", {{"connectionError", "enforcer boot failed"}}}});

    // In test mode startWatching does nothing, so it is switched off first. The clock is faked
    // before the provider is made, so that its timers follow advance.
    Environment::overrideInTest(false);
    FakeClock clock;
    BackendStateProvider provider(orchestrator);
    provider.startWatching();
    ASSERT_TRUE(pollUntil([&] { return bitcoind->connected(); }));
    EXPECT_EQ(enforcer->connectionError(), QString("enforcer boot failed"));
    EXPECT_TRUE(provider.hasStatus() && provider.isReachable());

    // Both sources have to fail. A working stream would keep the state fresh, and a working
    // ListBinaries would take over from the silent stream.
    daemon.post("/streams/silence", {{"method", "WatchBinaries"}, {"on", true}});
    daemon.post("/faults",
                {{"method", "ListBinaries"}, {"error", {{"code", "unavailable"}, {"message", "daemon busy"}}}});
    clearCalls();
    // The stream turns unhealthy after 12 s without frames; polling starts then.
    for (int i = 0; i < 200 && callCount("ListBinaries") == 0; ++i) advance(clock, 100);
    // The loop covers up to 20 s in steps of 100 ms and stops at the first poll. The seconds below
    // are counted from there: 3 s later there have been 1 + 3 = 4 polls.
    ASSERT_EQ(callCount("ListBinaries"), 1);
    int notified = 0;
    QObject::connect(&provider, &ChangeNotifier::changed, [&] { ++notified; });
    advance(clock, 3'000);
    const QString failed = QStringLiteral("BackendStateProvider: listBinaries failed: [unavailable] daemon busy");
    // Waits for the log and not for the call count, because a call is counted when the daemon
    // receives it, before the provider has dealt with the failure.
    ASSERT_TRUE(pollUntil([&] { return log.count(Level::Debug, failed) == 4; }));
    EXPECT_EQ(callCount("ListBinaries"), 4) << "one poll a second";
    EXPECT_TRUE(bitcoind->connected()) << "four failures change nothing";
    EXPECT_TRUE(provider.isReachable());
    EXPECT_EQ(notified, 0);

    advance(clock, 1'000);
    ASSERT_TRUE(pollUntil([&] { return log.count(Level::Debug, failed) == 5; }));
    EXPECT_EQ(callCount("ListBinaries"), 5);
    EXPECT_FALSE(provider.isReachable());
    EXPECT_FALSE(bitcoind->connected());
    EXPECT_EQ(bitcoind->connectionError(), QString("orchestrator not reachable"));
    EXPECT_EQ(enforcer->connectionError(), QString("enforcer boot failed"))
        << "a client that was not alive is untouched";
    EXPECT_EQ(notified, 1);
    // Polls six and seven fail as well, but the unreachable state is already known and is not
    // reported again.
    advance(clock, 2'000);
    ASSERT_TRUE(pollUntil([&] { return log.count(Level::Debug, failed) == 7; }));
    EXPECT_EQ(log.count(Level::Warning, "BackendStateProvider: orchestrator unreachable"), 1) << "warned once";

    // The stream stays silenced, so it is the next successful poll that has to bring the clients
    // back.
    daemon.control("DELETE", "/faults");
    advance(clock, 1'000);
    ASSERT_TRUE(pollUntil([&] { return provider.isReachable(); }));
    EXPECT_TRUE(bitcoind->connected());
    EXPECT_FALSE(bitcoind->connectionError()) << "the next list clears the text";
    provider.dispose();
}

// The boot starts the daemon again (a second boot, after a restore) while the
// mirror's polls fail. The chain's client has one writer, the mirror: it reads
// as starting whichever came first, the boot's word or the fifth failed poll,
// until the orchestrator's own row for it arrives.
TEST_F(BackendStateStandinTest, ABootsStartAndFailedPollsGiveTheSameStateInEitherOrder) {
    auto chain = std::make_shared<RidovuviLive>();
    locator().registerSingleton<RidovuviRPC>(chain);
    startBinary("ridovuvi");
    // The daemon is started once and the client is shared by both rounds, while each round gets a
    // new clock and provider. The second round therefore also needs the first to have left the
    // client connected.
    for (const bool startFirst : {true, false}) {
        SCOPED_TRACE(startFirst ? "the start, then the fifth failure" : "the fifth failure, then the start");
        Environment::overrideInTest(false);
        FakeClock clock;
        BackendStateProvider provider(orchestrator);
        provider.startWatching();
        // This provider's own first list (the client is connected from the last round already).
        ASSERT_TRUE(pollUntil([&] { return provider.hasStatus() && provider.statusOf("ridovuvi"); }));
        // Needed for the test to mean anything, as failed polls leave a client that is not live
        // untouched.
        ASSERT_TRUE(chain->connected());

        daemon.post("/streams/silence", {{"method", "WatchBinaries"}, {"on", true}});
        daemon.post("/faults", {{"method", "ListBinaries"}, {"error", {{"code", "unavailable"}, {"message", "down"}}}});
        clearCalls();
        for (int i = 0; i < 200 && callCount("ListBinaries") == 0; ++i) advance(clock, 100);
        ASSERT_EQ(callCount("ListBinaries"), 1);
        if (startFirst) provider.noteStarting(chain);
        // Four more polls after the first make five, the number at which the orchestrator counts
        // as unreachable.
        advance(clock, 4'000);
        ASSERT_TRUE(pollUntil([&] { return !provider.isReachable(); }));
        // In this order the fifth failure has already marked the client, so noteStarting must
        // clear the error text. In the other order the failure must not write that text over the
        // starting state.
        if (!startFirst) provider.noteStarting(chain);
        EXPECT_TRUE(chain->initializingBinary());
        EXPECT_FALSE(chain->connected());
        // The text after the check is evaluated only when the check fails, which is when the
        // optional holds a value, so it is not read while empty.
        EXPECT_FALSE(chain->connectionError()) << chain->connectionError()->toStdString();

        // The daemon's own row decides from then on.
        daemon.post("/streams/silence", {{"method", "WatchBinaries"}, {"on", false}});
        // The stream may speak again and polls succeed, so a fresh row can arrive by either way.
        daemon.control("DELETE", "/faults");
        advance(clock, 1'000);
        ASSERT_TRUE(pollUntil([&] { return provider.isReachable(); }));
        EXPECT_TRUE(chain->connected());
        EXPECT_FALSE(chain->initializingBinary());
        provider.dispose();
        // Puts test mode back after the provider has been disposed; the next round switches it off
        // again for its own.
        Environment::overrideInTest(true);
    }
}

} // namespace
