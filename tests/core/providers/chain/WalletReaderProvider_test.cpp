#include "core/providers/chain/WalletReaderProvider.h"

#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"

using walletmanager::v1::WALLET_STATE_LOCKED;
using walletmanager::v1::WALLET_STATE_NO_WALLET;
using walletmanager::v1::WALLET_STATE_UNLOCKED;
using walletmanager::v1::WalletState;
using walletmanager::v1::WatchWalletDataResponse;
using WalletMessage = walletmanager::v1::WalletMetadata;
using Level = Logger::Level;

namespace {

// The mere presence of the multisig part marks such a wallet. The mnemonic is filled in so that
// the log check below has a word, "abandon", to look for.
WalletMessage wallet(const char *id, bool watchOnly = false, bool multisig = false) {
    WalletMessage m;
    m.set_id(id);
    m.set_name(std::string("Wallet ") + id);
    m.set_watch_only(watchOnly);
    if (multisig) m.mutable_multisig()->set_m(2);
    m.set_master_mnemonic(
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
    return m;
}

// An empty active id stands for a frame that names none. The state defaults to unlocked, so tests
// about locking must pass their own.
WatchWalletDataResponse frame(std::initializer_list<WalletMessage> wallets, const char *active, quint64 seq = 0,
                              WalletState state = WALLET_STATE_UNLOCKED) {
    WatchWalletDataResponse f;
    for (const auto &w : wallets) *f.add_wallets() = w;
    f.set_active_wallet_id(active);
    f.set_seq(seq);
    f.set_state(state);
    return f;
}

QStringList ids(const QList<WalletData> &wallets) {
    QStringList out;
    for (const auto &w : wallets) out.append(w.id);
    return out;
}

class WalletReaderUnitTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        // Built here rather than as an initialized member, which would be constructed before the
        // base set-up has run.
        readerPtr = std::make_unique<WalletReaderProvider>();
        QObject::connect(&reader(), &ChangeNotifier::changed, [this] { ++notified; });
    }
    WalletReaderProvider &reader() { return *readerPtr; }
    std::unique_ptr<WalletReaderProvider> readerPtr;
    int notified = 0;
};

TEST_F(WalletReaderUnitTest, FramesDifferingOnlyInSeqNotifyOnceUntilSomeoneReplacedTheList) {
    reader().applyWatchFrame(frame({wallet("a"), wallet("b")}, "a", 1));
    reader().applyWatchFrame(frame({wallet("a"), wallet("b")}, "a", 2));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ids(reader().wallets()), (QStringList{"a", "b"}));
    EXPECT_TRUE(reader().isWalletUnlocked() && reader().hasWalletOnDisk() && reader().walletStateKnown());
    EXPECT_TRUE(log.has(Level::Info, "WalletReaderProvider: activeWalletId null -> a (wallets=2)"));
    EXPECT_TRUE(log.has(Level::Info, "WalletReaderProvider: hasWalletOnDisk false -> true"));

    reader().clearState();
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(reader().activeWalletId());
    // Apart from its seq this equals the frames before it. clearState must therefore forget the
    // last frame too, or this one would pass for a repeat and the list would stay empty.
    reader().applyWatchFrame(frame({wallet("a"), wallet("b")}, "a", 3));
    EXPECT_EQ(notified, 3) << "the same frame is applied again after clearState";

    WatchWalletDataResponse heartbeat;
    heartbeat.set_heartbeat(true);
    reader().applyWatchFrame(heartbeat);
    EXPECT_EQ(notified, 3);
    EXPECT_FALSE(log.lines().join('\n').contains("abandon")) << "no frame reaches the log";
}

TEST_F(WalletReaderUnitTest, AFrameWithoutAnActiveIdKeepsItWhileWalletsAreListed) {
    reader().applyWatchFrame(frame({wallet("a"), wallet("b")}, "b"));
    // The list is unchanged and only the id is missing, so b stays active. The next frame lists no
    // wallets, and then the id is dropped.
    reader().applyWatchFrame(frame({wallet("a"), wallet("b")}, ""));
    EXPECT_EQ(reader().activeWalletId(), QString("b"));
    // Both this frame and the last one list nothing. Only their state tells them apart, so whether
    // a wallet is on disk cannot be read from the list.
    reader().applyWatchFrame(frame({}, "", 0, WALLET_STATE_LOCKED));
    EXPECT_FALSE(reader().activeWalletId());
    EXPECT_FALSE(reader().isWalletUnlocked());
    EXPECT_TRUE(reader().hasWalletOnDisk()) << "a locked store still has its wallet";
    reader().applyWatchFrame(frame({}, "", 0, WALLET_STATE_NO_WALLET));
    EXPECT_FALSE(reader().hasWalletOnDisk());
}

TEST_F(WalletReaderUnitTest, FundingWalletsSkipWatchOnlyAndMultisigAndResolutionFallsBackInOrder) {
    reader().applyWatchFrame(
        frame({wallet("watch", true), wallet("multi", false, true), wallet("c"), wallet("d")}, "d"));
    EXPECT_EQ(ids(reader().fundingWallets()), (QStringList{"c", "d"}));
    // The preferred wallet wins if it can fund, then the active one, then the first in the list
    // that can. With "watch" preferred and "multi" active neither qualifies, so c is chosen; a
    // preferred id that is not listed is passed over in the same way.
    struct Case {
        std::optional<QString> preferred;
        const char *active;
        std::optional<QString> resolved;
    };
    const Case cases[] = {
        {QString("c"), "d", QString("c")},        {QString("watch"), "d", QString("d")},
        {std::nullopt, "d", QString("d")},        {QString("watch"), "multi", QString("c")},
        {QString("gone"), "watch", QString("c")},
    };
    for (const Case &c : cases) {
        reader().applyWatchFrame(
            frame({wallet("watch", true), wallet("multi", false, true), wallet("c"), wallet("d")}, c.active));
        EXPECT_EQ(reader().resolveFundingWalletId(c.preferred), c.resolved)
            << c.preferred.value_or("none").toStdString();
    }
    // No wallet here can fund, so the result is empty even though the preferred wallet exists and
    // is active.
    reader().applyWatchFrame(frame({wallet("watch", true), wallet("multi", false, true)}, "watch"));
    EXPECT_FALSE(reader().resolveFundingWalletId(QString("watch")));
}

class WalletReaderStandinTest : public StandinProviderTest {
protected:
    QString createWallet(const char *name) {
        return QString::fromStdString(daemon.post("/state/wallets/create", {{"name", name}})["id"].get<std::string>());
    }
};

TEST_F(WalletReaderStandinTest, ALockedStoreListsNoWalletsAndOnlyTheRightPasswordUnlocksIt) {
    createWallet("Main");
    daemon.post("/state/wallets/encrypt", {{"password", "correct horse"}});
    WalletReaderProvider reader;
    EXPECT_EQ(awaitTask(reader.isWalletEncrypted()), true);
    EXPECT_EQ(awaitTask(reader.hasWallet()), true);

    awaitTask(reader.reloadForNetworkChange()); // a seed: the locked store lists nothing
    EXPECT_TRUE(reader.wallets().isEmpty());
    EXPECT_TRUE(reader.hasWalletOnDisk());
    EXPECT_EQ(callCount("ListWallets"), 1);

    // Emptied so that the check below sees only what the wrong password writes. A refusal is an
    // ordinary false, neither logged nor thrown.
    log.clear();
    EXPECT_FALSE(awaitTask(reader.unlockWallet(QStringLiteral("wrong"))));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(reader.isWalletUnlocked());

    int notified = 0;
    QObject::connect(&reader, &ChangeNotifier::changed, [&] { ++notified; });
    EXPECT_TRUE(awaitTask(reader.unlockWallet(QStringLiteral("correct horse"))));
    // Read directly after the unlock, without polling: the unlock may report true only once the
    // wallets are there.
    EXPECT_EQ(reader.wallets().size(), 1);
    EXPECT_TRUE(reader.encrypted());
    EXPECT_EQ(notified, 2) << "the seed applied, then the unlock";
}

TEST_F(WalletReaderStandinTest, AnUnlockWhoseWalletsNeverArriveFailsAfterThreeSeconds) {
    createWallet("Main");
    daemon.post("/state/wallets/encrypt", {{"password", "pw"}});
    // The password is still accepted, but the wallets are held back, so the unlock has to give up
    // by its own time limit.
    daemon.post("/state/wallets/withhold", {{"on", true}});
    Environment::overrideInTest(false);
    FakeClock clock;
    WalletReaderProvider reader;
    EXPECT_EQ(reader.walletLoadWaitMs(), 3'000);
    bool threw = false;
    bool done = false;
    // Kept in a variable because the coroutine reaches its captures through the lambda, which must
    // outlive each suspension. It reports through flags, since the test has to move the clock
    // while the unlock waits. Any other exception would leave done false and fail the test.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await reader.unlockWallet(QStringLiteral("pw"));
        } catch (const WalletUnlockException &) {
            threw = true;
        }
        done = true;
    };
    detach(run());
    ASSERT_TRUE(pollUntil([&] { return callCount("GetWalletStatus") == 1; }));
    settle(200); // the seed's answers arrive; the wait for wallets starts
    // 2,900 ms and then 100 ms make exactly the 3,000 ms limit, so both ends are checked: still
    // waiting before it, failed at it.
    advance(clock, 2'900);
    EXPECT_FALSE(done);
    advance(clock, 100);
    ASSERT_TRUE(pollUntil([&] { return done; }));
    EXPECT_TRUE(threw);
}

TEST_F(WalletReaderStandinTest, ADaemonThatDoesNotAnswerLeavesBothQuestionsUnknown) {
    daemon.post("/faults", {{"method", "GetWalletStatus"},
                            {"error", {{"code", "unavailable"}, {"message", "connection refused"}}}});
    Environment::overrideInTest(false);
    FakeClock clock;
    WalletReaderProvider reader;
    EXPECT_EQ(awaitTask(reader.isWalletEncrypted()), std::nullopt);
    clearCalls();

    // The outer optional is empty until the coroutine has finished; the inner one is empty when
    // the reader cannot tell. With a single optional the two could not be told apart.
    std::optional<std::optional<bool>> answer;
    auto ask = [&]() -> QCoro::Task<void> { answer = co_await reader.hasWallet(); };
    detach(ask());
    // Nine waits of 500 ms lie between ten attempts, 4.5 s on the fake clock. In each round 499 ms
    // bring no new call and one more millisecond releases the next, so the loop ends as the tenth
    // is due.
    for (int attempt = 1; attempt <= 9; ++attempt) {
        ASSERT_TRUE(pollUntil([&] { return callCount("GetWalletStatus") == attempt; })) << attempt;
        settle(20);
        clock.advance(499);
        settle(20);
        EXPECT_EQ(callCount("GetWalletStatus"), attempt) << "500 ms between attempts";
        clock.advance(1);
    }
    ASSERT_TRUE(pollUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(callCount("GetWalletStatus"), 10);
    EXPECT_EQ(*answer, std::nullopt) << "unknown, not \"no wallet\"";
    EXPECT_EQ(log.count(Level::Warning, "WalletReaderProvider.hasWallet: giving up after 10 attempts: "), 1);

    // The fault had no count and would fail later calls too. Once it is gone the same question
    // gets a definite false instead of unknown.
    daemon.control("DELETE", "/faults");
    EXPECT_EQ(awaitTask(reader.hasWallet()), false) << "an empty store answers: no wallet";
}

} // namespace
