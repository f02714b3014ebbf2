// The registry provider against the stand-in node over loopback, on the fake
// clock: when it asks the node (500 ms until the registry and the UTXOs have
// answered, then 10 s), that an unchanged answer notifies nothing, that bad
// answers and a node that never answers leave the last state, and what it
// writes into both settings stores.
#include "app/providers/RidovuviProvider.h"

#include "app/settings/OwnedRidovuviSetting.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Hashing.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/StoredSettings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

using Json = StandinDaemon::Json;

const QString kGoldHash = QStringLiteral("dc8cbdfe");

class RidovuviProviderTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        locator().registerSingleton<RidovuviRPC>(rpc);
        appStore = KeyValueStore::create(instance.dataDir());
        siblingStore = KeyValueStore::create(instance.dorvaneDir());
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(appStore, log.logger()));
        locator().registerSingleton<DorvaneClientSettings>(
            std::make_shared<DorvaneClientSettings>(siblingStore, log.logger()));
    }
    void TearDown() override {
        if (provider) provider->dispose();
        provider.reset();
        StandinProviderTest::TearDown();
    }

    void startNode() {
        startBinary("ridovuvi");
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
    }
    // A new provider; waits for its start (migration and first fetch).
    void create() {
        provider = std::make_shared<RidovuviProvider>();
        spy = std::make_unique<QSignalSpy>(provider.get(), &ChangeNotifier::changed);
        ASSERT_TRUE(pollUntil([&] { return !provider->isFetching() && callCount("DutchAuctions") > 0; }));
    }
    void fetchNow() { awaitTask(provider->fetch()); }
    QString grant(const char *name, qint64 amount) {
        daemon.post("/state/velmora/grant", {{"name", name}, {"amount", amount}});
        return blake3Hex(QByteArray(name));
    }
    // The three calls of one fetch, counted together.
    int fetches() {
        const int utxos = callCount("GetWalletUtxos");
        EXPECT_EQ(utxos, callCount("ListRidovuvi"));
        EXPECT_EQ(utxos, callCount("DutchAuctions"));
        return utxos;
    }
    // Moves the clock, then lets a fetch the tick started finish.
    void tick(FakeClock &clock, qint64 ms) {
        clock.advance(ms);
        ASSERT_TRUE(pollUntil([&] { return !provider->isFetching(); }));
        settle(20);
    }
    QStringList entryHashes() const {
        QStringList out;
        for (const VelmoraEntry &e : provider->entries()) out << e.hash;
        return out;
    }

    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<KeyValueStore> appStore;
    std::shared_ptr<KeyValueStore> siblingStore;
    std::shared_ptr<RidovuviProvider> provider;
    std::unique_ptr<QSignalSpy> spy;
};

} // namespace

TEST_F(RidovuviProviderTest, RetriesEveryHalfSecondUntilBothListsAnsweredThenPollsEveryTenSeconds) {
    Environment::overrideInTest(false);
    FakeClock clock;
    create();
    EXPECT_EQ(fetches(), 1);
    EXPECT_FALSE(provider->initialized());

    // Node down: every tick asks again.
    for (int i = 0; i < 3; ++i) tick(clock, 500);
    EXPECT_EQ(fetches(), 4);
    EXPECT_FALSE(provider->isPolling());
    EXPECT_EQ(spy->count(), 0);

    startNode();
    tick(clock, 500);
    EXPECT_EQ(fetches(), 5);
    EXPECT_TRUE(provider->initialized());
    EXPECT_FALSE(provider->isLoadingAuctions());
    EXPECT_EQ(spy->count(), 1);
    // The next tick only switches to the poll.
    tick(clock, 500);
    EXPECT_EQ(fetches(), 5);
    EXPECT_TRUE(provider->isPolling());

    tick(clock, 9'900);
    EXPECT_EQ(fetches(), 5);
    tick(clock, 100);
    EXPECT_EQ(fetches(), 6);
    EXPECT_EQ(spy->count(), 1) << "an unchanged poll notifies nothing";

    const QString gold = grant("gold", 7);
    tick(clock, 10'000);
    EXPECT_EQ(entryHashes(), QStringList({gold}));
    EXPECT_EQ(provider->balances().value(gold), 7);
    EXPECT_TRUE(provider->ownedHashes().contains(gold));
    EXPECT_EQ(spy->count(), 2);
    tick(clock, 10'000);
    EXPECT_EQ(spy->count(), 2) << "the same non-empty registry again is no change";

    // A failure later keeps the 10 s poll.
    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    tick(clock, 10'000);
    const int afterFailure = fetches();
    tick(clock, 500);
    tick(clock, 500);
    EXPECT_EQ(fetches(), afterFailure);
    EXPECT_EQ(entryHashes(), QStringList({gold}));

    provider->dispose();
    for (int i = 0; i < 4; ++i) tick(clock, 10'000);
    EXPECT_EQ(fetches(), afterFailure);
}

TEST_F(RidovuviProviderTest, ANewBlockAndAChangeOfTheNodeClientEachFetchOnce) {
    startNode();
    startBinary("bitcoind");
    Environment::overrideInTest(false);
    FakeClock clock;
    auto sync = std::make_shared<SyncProvider>(SyncConnection{QStringLiteral("Ridovuvi")});
    locator().registerSingleton<SyncProvider>(sync);
    ASSERT_TRUE(pollUntil([&] { return sync->lastBlockHeight() > 0; }));
    create();
    settle(300);
    clearCalls();

    // The block arrives on the sync stream; the clock stands still, so no timer fetches.
    const QString gold = grant("gold", 4);
    const int height = sync->lastBlockHeight();
    daemon.post("/state/sync/mine", {{"count", 1}});
    ASSERT_TRUE(
        pollUntil([&] { return sync->lastBlockHeight() > height && !provider->isFetching() && fetches() == 1; }));
    settle(300);
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(entryHashes(), QStringList({gold}));

    ConnectionState state = rpc->state();
    state.connectionError = QStringLiteral("node restarting");
    ASSERT_TRUE(rpc->setState(state));
    ASSERT_TRUE(pollUntil([&] { return !provider->isFetching() && fetches() == 2; }));
    settle(300);
    EXPECT_EQ(fetches(), 2);

    // Once disposed, neither starts a fetch.
    provider->dispose();
    daemon.post("/state/sync/mine", {{"count", 1}});
    state.connectionError.reset();
    rpc->setState(state);
    settle(300);
    EXPECT_EQ(fetches(), 2);
    sync->dispose();
}

// A fetch asked for while another is on its way, past the registry, runs again
// once that one ends, and its caller returns after that round, with what it
// read: an asset granted in between shows without waiting for the next poll,
// and a refresh that could not read the auctions has the reason to say.
TEST_F(RidovuviProviderTest, AFetchAskedForDuringAnotherRunsAgainAfterItAndReturnsWithItsRound) {
    startNode();
    create();
    clearCalls();
    daemon.post("/faults", {{"method", "DutchAuctions"}, {"delayMs", 1000}, {"times", 1}});
    detach(provider->fetch());
    ASSERT_TRUE(pollUntil([&] { return callCount("DutchAuctions") == 1; }));
    const QString gold = grant("gold", 4);
    daemon.post("/faults", {{"method", "DutchAuctions"},
                            {"times", 1},
                            {"error", {{"code", "unavailable"}, {"message", "auctions are down"}}}});
    // Two callers meanwhile share the one round that follows.
    bool firstBack = false;
    detach([](std::shared_ptr<RidovuviProvider> p, bool &back) -> QCoro::Task<void> {
        co_await p->fetch();
        back = true;
    }(provider, firstBack));
    awaitTask(provider->fetch());
    EXPECT_TRUE(entryHashes().contains(gold)) << entryHashes().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(provider->auctionsError().has_value()) << "returned before its round read the auctions";
    EXPECT_TRUE(provider->auctionsError()->contains(QStringLiteral("auctions are down")))
        << provider->auctionsError()->toStdString();
    EXPECT_TRUE(pollUntil([&] { return firstBack; }));
    EXPECT_FALSE(provider->isFetching());
    EXPECT_EQ(fetches(), 2);
}

// The registry and the auctions are asked for while the UTXOs are still
// unanswered: a first fetch takes as long as its slowest answer, not the sum
// of all three, so an asset page opened meanwhile fills sooner. A UTXO call
// that never answers keeps the balances and what the wallet holds, while the
// registry of the same fetch is stored.
TEST_F(RidovuviProviderTest, AFetchAsksForAllThreeListsAtOnceAndKeepsWhatFailed) {
    startNode();
    const QString gold = grant("gold", 3);
    create();
    const QString silver = grant("silver", 5);
    daemon.post("/state/auctions/add",
                {{"initialPrice", 100}, {"finalPrice", 10}, {"startBlock", 0}, {"duration", 1000}});
    const int registryDecodes = rpc->registryMemo().decodes;
    const int auctionsDecodes = rpc->auctionsMemo().decodes;
    FakeClock clock;
    daemon.post("/faults", {{"method", "GetWalletUtxos"}, {"delayMs", 60'000}, {"times", 1}});
    auto running = provider->fetch();
    // Both new lists read in full by the client while the UTXOs are unanswered.
    EXPECT_TRUE(pollUntil([&] {
        return rpc->registryMemo().decodes > registryDecodes && rpc->auctionsMemo().decodes > auctionsDecodes;
    })) << "the UTXOs' answer held the other calls back";
    EXPECT_TRUE(provider->isFetching());
    EXPECT_EQ(entryHashes(), QStringList({gold})) << "stored before the fetch ended";
    clock.advance(RidovuviProvider::kCallLimitMs);
    awaitTask(std::move(running));
    EXPECT_EQ(entryHashes(), QStringList({gold, silver}));
    EXPECT_EQ(provider->auctions().size(), 1u);
    EXPECT_EQ(provider->balances(), (QMap<QString, qint64>{{gold, 3}}));
    EXPECT_EQ(provider->ownedHashes(), QSet<QString>({gold}));
}

TEST_F(RidovuviProviderTest, BadAnswersAndANodeThatNeverAnswersKeepTheLastLists) {
    startNode();
    const QString gold = grant("gold", 3);
    create();
    ASSERT_EQ(entryHashes(), QStringList({gold}));
    const int notified = spy->count();

    const std::vector<std::pair<const char *, Json>> answers = {
        {"ListRidovuvi", {{"message", {{"ridovuviJson", "not json"}}}}},
        {"ListRidovuvi", {{"message", {{"ridovuviJson", R"({"a":1})"}}}}},
        {"ListRidovuvi", {{"message", {{"ridovuviJson", R"([[1,"ab"]])"}}}}},
        {"ListRidovuvi", {{"bytes", "//8="}}},
        {"DutchAuctions", {{"message", {{"auctionsJson", "[1,"}}}}},
        {"DutchAuctions", {{"message", {{"auctionsJson", R"([["x",5]])"}}}}},
    };
    for (const auto &[method, answer] : answers) {
        Json queued = answer;
        queued["method"] = method;
        daemon.post("/answers", queued);
        fetchNow();
        EXPECT_EQ(entryHashes(), QStringList({gold})) << queued.dump();
        EXPECT_TRUE(provider->auctions().empty());
        EXPECT_EQ(spy->count(), notified) << queued.dump();
    }

    // A call that never comes back fails by its limit; the fetch ends and the next one runs.
    FakeClock clock;
    daemon.post("/faults", {{"method", "ListRidovuvi"}, {"delayMs", 60'000}, {"times", 1}});
    auto running = provider->fetch();
    ASSERT_TRUE(pollUntil([&] { return callCount("ListRidovuvi") == 8; }));
    EXPECT_TRUE(provider->isFetching());
    clock.advance(RidovuviProvider::kCallLimitMs);
    awaitTask(std::move(running));
    EXPECT_FALSE(provider->isFetching());
    EXPECT_EQ(entryHashes(), QStringList({gold}));
    fetchNow();
    EXPECT_EQ(callCount("ListRidovuvi"), 9);
}

// Pages and their pool threads hold the list they last read and tell a new
// one by its address: an answer as before keeps the very list held, a new
// one replaces it and leaves the old one as it was.
TEST_F(RidovuviProviderTest, AnAuctionsAnswerAsBeforeKeepsTheListHeldAndANewOneReplacesIt) {
    startNode();
    const Json auction = {{"initialPrice", 100}, {"finalPrice", 10}, {"startBlock", 0}, {"duration", 1000}};
    daemon.post("/state/auctions/add", auction);
    create();
    const DutchAuctionList held = provider->sharedAuctions();
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ(&provider->auctions(), held.get());
    const int notified = spy->count();

    fetchNow();
    EXPECT_EQ(provider->sharedAuctions(), held);
    EXPECT_EQ(spy->count(), notified);

    daemon.post("/state/auctions/add", auction);
    fetchNow();
    EXPECT_EQ(provider->auctions().size(), 2u);
    EXPECT_EQ(spy->count(), notified + 1);
    EXPECT_EQ(held->size(), 1u);
}

// A registry the node answers as before stays the very list held, also in a
// poll where another part changed (here a name for an asset the node does
// not list): readers know an unchanged registry by its address.
TEST_F(RidovuviProviderTest, ARegistryAnsweredAsBeforeStaysTheListHeldWhileAnotherPartChanges) {
    startNode();
    grant("GOLD", 1);
    create();
    const auto held = provider->sharedEntries();
    ASSERT_EQ(held->size(), 1u);
    const int notified = spy->count();
    HashNameMap names;
    names.set(blake3Hex("NOT-LISTED"), HashMapping{"NOT-LISTED"});
    awaitTask(locator().get<DorvaneClientSettings>()->setValue(HashNameMappingSetting(names)));
    fetchNow();
    EXPECT_EQ(spy->count(), notified + 1) << "the new name is news";
    EXPECT_EQ(provider->sharedEntries(), held);
    EXPECT_EQ(provider->entries().size(), 1u);
}

// The sibling's name map is read once a poll, and the registry is named from
// that reading.
TEST_F(RidovuviProviderTest, OnePollReadsTheNameMapOnceAndNamesTheRegistryFromIt) {
    auto sibling = std::make_shared<MemoryStore>();
    locator().unregister<DorvaneClientSettings>();
    locator().registerSingleton<DorvaneClientSettings>(std::make_shared<DorvaneClientSettings>(sibling, log.logger()));
    HashNameMap names;
    names.set(blake3Hex("GOLD"), HashMapping{"GOLD"});
    awaitTask(locator().get<DorvaneClientSettings>()->setValue(HashNameMappingSetting(names)));
    startNode();
    grant("GOLD", 1);
    create();
    const int readsBefore = sibling->reads;
    fetchNow();
    EXPECT_EQ(sibling->reads - readsBefore, 1);
    ASSERT_EQ(provider->entries().size(), 1u);
    EXPECT_EQ(provider->entries()[0].plaintextName, "GOLD");
}

TEST_F(RidovuviProviderTest, SavingANameWritesBothStoresAndShowsTheNameAfterTheFetch) {
    startNode();
    create();
    const QString hash = blake3Hex("GOLD");
    ASSERT_EQ(hash.left(8), kGoldHash);
    ASSERT_TRUE(hash.endsWith("232a"));
    grant("GOLD", 1);

    awaitTask(provider->saveHashNameMapping("GOLD", true));
    EXPECT_EQ(storedSetting(instance.dorvaneDir(), "hash_name_mappings"),
              Json::parse(R"({")" + hash.toStdString() + R"(":{"name":"GOLD"}})"));
    EXPECT_EQ(storedSetting(instance.dataDir(), "owned_velmora_hashes"), Json::array({hash.toStdString()}));
    ASSERT_EQ(provider->entries().size(), 1u);
    EXPECT_EQ(provider->entries()[0].plaintextName, "GOLD");
    EXPECT_TRUE(provider->ownedHashes().contains(hash));
    EXPECT_EQ(provider->hashNameMapping().nameFromHash(hash), "GOLD");

    // Searching learns a name once while its save is pending; a failed save is logged.
    const QString silver = grant("silver", 1);
    provider->learnName("silver");
    provider->learnName("silver");
    EXPECT_TRUE(provider->isLearning(silver));
    ASSERT_TRUE(pollUntil([&] { return !provider->isLearning(silver); }));
    fetchNow();
    EXPECT_EQ(provider->hashNameMapping().nameFromHash(silver), "silver");
    EXPECT_EQ(storedText(instance.dorvaneDir(), "hash_name_mappings").value_or("").find("silver") != std::string::npos,
              true);
}

TEST_F(RidovuviProviderTest, TheOwnedSetKeepsPersistedHashesAndSurvivesABadStoredList) {
    startNode();
    awaitTask(appStore->setString("owned_velmora_hashes", R"(["aa"])"));
    create();
    const QString gold = grant("gold", 2);
    fetchNow();
    EXPECT_EQ(provider->ownedHashes(), QSet<QString>({"aa", gold}));

    awaitTask(appStore->setString("owned_velmora_hashes", "[1,2]"));
    fetchNow();
    EXPECT_EQ(provider->ownedHashes(), QSet<QString>({"aa", gold})) << "a list that is no texts keeps the last one";

    awaitTask(appStore->setString("owned_velmora_hashes", "{}"));
    fetchNow();
    EXPECT_EQ(provider->ownedHashes(), QSet<QString>({gold}));
}

TEST_F(RidovuviProviderTest, MigrationMovesLegacyOwnedHashesOnce) {
    awaitTask(appStore->setString("hash_name_mappings", R"({"aa":{"name":"a","isMine":true},"bb":{"name":"b"}})"));
    awaitTask(siblingStore->setString("hash_name_mappings",
                                      R"({"cc":{"name":"c","isMine":true},"dd":{"name":"d","isMine":"yes"}})"));
    create();
    EXPECT_EQ(storedSetting(instance.dataDir(), "owned_velmora_hashes"), Json::array({"aa", "cc"}));
    EXPECT_EQ(provider->ownedHashes(), QSet<QString>({"aa", "cc"}));

    // The second start finds the key and leaves it alone.
    provider->dispose();
    awaitTask(appStore->setString("hash_name_mappings", R"({"ee":{"name":"e","isMine":true}})"));
    create();
    EXPECT_EQ(storedSetting(instance.dataDir(), "owned_velmora_hashes"), Json::array({"aa", "cc"}));
}

TEST(RidovuviLegacyMapping, OwnedHashesComeOnlyFromAWellFormedMap) {
    const std::vector<std::pair<std::optional<QString>, QStringList>> cases = {
        {std::nullopt, {}},
        {"", {}},
        {"[]", {}},
        {R"({"a":{"isMine":true},"b":{"isMine":false},"c":{}})", {"a"}},
        {R"({"a":{"isMine":true},"b":{"isMine":1},"c":{"isMine":"true"}})", {"a"}},
        {R"({"a":{"isMine":true},"b":"text"})", {}},
        {R"({"a":{"isMine":true},"b":null})", {}},
        {"{", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ownedFromLegacyMapping(text), expected) << text.value_or("<none>").toStdString();
}
