// The node client against the stand-in daemon over loopback: each operation
// sends exactly the request the node expects (seen in the daemon's call log)
// and turns the answer into the program's values. Payload faults that the
// stand-in cannot produce come from canned answers.
#include "core/rpcs/clients/RidovuviLive.h"

#include "core/config/KnownBinaries.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/PublicChainTips.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/utils/DepositAddress.h"
#include "core/utils/Hashing.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ridovuvi/v1/ridovuvi.pb.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CannedHttpClient.h"
#include "tests/support/ChainSamples.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StandinNode.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using Json = StandinDaemon::Json;

namespace {

// Each test gets a temporary instance, a running daemon with its node started and funded, and a
// client that talks to it. Tests act through rpc, change the node's state with daemon.post, and
// compare the daemon's call log with what the client returned.
class RidovuviLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons outlive a test, so the locator is emptied here and again in TearDown. Some
        // tests rely on a service being absent, such as the one that lists assets before a names
        // store exists.
        locator().reset();
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // node that did not start.
        ASSERT_TRUE(startNode(daemon));
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
        // Clearing the log comes last, so that calls made while starting and funding do not count
        // when a test asks for the one request it sent.
        daemon.control("DELETE", "/calls");
    }
    void TearDown() override { locator().reset(); }

    // The one call of a method since the log was cleared: its request in protobuf JSON.
    Json onlyRequest(const char *method) {
        // EXPECT is used because a function that returns a value cannot hold a fatal assertion. An
        // empty log therefore gives a null Json, which makes the caller's comparison fail without
        // reading the back of an empty list.
        const auto calls = daemon.calls(method);
        EXPECT_EQ(calls.size(), 1u) << method;
        return calls.empty() ? Json() : calls.back()["payload"];
    }
    // What the node answered to the last call of a method, in protobuf JSON.
    Json lastAnswer(const char *method) {
        const auto calls = daemon.calls(method);
        EXPECT_FALSE(calls.empty()) << method;
        // A failed call has an error entry in the log, so the response is read with a null default
        // and not by plain indexing.
        return calls.empty() ? Json() : calls.back().value("response", Json());
    }
    // Unlike onlyRequest, this accepts earlier calls of the same method and takes the newest, for
    // tests that call a method several times.
    Json lastRequest(const char *method) {
        const auto calls = daemon.calls(method);
        EXPECT_FALSE(calls.empty()) << method;
        return calls.empty() ? Json() : calls.back()["payload"];
    }
    // An asset of `amount` units in the node wallet, registered by someone else.
    QString grant(const QString &name, qint64 amount) {
        daemon.post("/state/velmora/grant", {{"name", name.toStdString()}, {"amount", amount}});
        // An asset's id is the BLAKE3 hash of its name in hex, so the test can work it out without
        // asking the node.
        return blake3Hex(name.toUtf8());
    }
    void mine(int count) { daemon.post("/state/sync/mine", {{"count", count}}); }

    // The order of these members matters: the daemon is built from the instance's directory, so
    // the instance must come first. Destruction runs backwards, and the client and daemon are gone
    // before the instance is.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    std::shared_ptr<RidovuviLive> rpc;
};

// A ConnectError's code name and message, or what else was thrown.
template <class T>
std::string ridovuviFailure(QCoro::Task<T> task) {
    // ConnectError is tried first so that its code name gets into the text; anything else derived
    // from std::exception gives its own message.
    try {
        awaitTask(std::move(task));
    } catch (const ConnectError &e) {
        return (e.codeName() + ": " + e.message()).toStdString();
    } catch (const std::exception &e) {
        return e.what();
    }
    // A task that succeeds returns this text, so a comparison with an expected failure shows
    // plainly that none happened.
    return "no failure";
}

} // namespace

// Follows one transfer from the arguments to the logged request, the answer and the node's
// holdings, then checks that three different refusals keep their code and message.
TEST_F(RidovuviLiveTest, TransferVelmoraSendsTheDestinationAsGivenWithTheFixedFee) {
    const QString id = grant("gold", 50);
    const std::string dest = chain_samples::kSidechainAddress;
    const QString txid = awaitTask(rpc->transferVelmora(5, id, QString::fromStdString(dest)));
    EXPECT_EQ(txid.size(), 64);
    EXPECT_EQ(lastAnswer("TransferVelmora"), Json({{"txid", txid.toStdString()}}));
    // The caller passes no fee, so the 1000 in feeSats is added by the client. 64-bit numbers are
    // strings in protobuf JSON, hence the quotes around 5 and 1000.
    EXPECT_EQ(onlyRequest("TransferVelmora"), Json::parse(R"({"assetId":")" + id.toStdString() + R"(","dest":")" +
                                                          dest + R"(","amount":"5","feeSats":"1000"})"));
    // 50 were granted and 5 sent, which leaves 45.
    EXPECT_EQ(daemon.get("/state")["velmora"]["holdings"][id.toStdString()], "45");

    // The node's refusal reaches the caller unchanged; the destination goes as
    // typed, blanks and all, and the node refuses what is no address.
    EXPECT_EQ(ridovuviFailure(rpc->transferVelmora(5, id, QString::fromStdString(" " + dest + " "))),
              "invalid_argument: invalid address: \" " + dest + " \" is not a Ridovuvi address");
    EXPECT_EQ(lastRequest("TransferVelmora")["dest"], " " + dest + " ");
    EXPECT_EQ(ridovuviFailure(rpc->transferVelmora(5, "00", QString::fromStdString(dest))), "not_found: unknown asset");
    // 500 is more than the 45 still held. The two refusals before it must not have changed the
    // holdings.
    EXPECT_EQ(ridovuviFailure(rpc->transferVelmora(500, id, QString::fromStdString(dest))),
              "failed_precondition: insufficient velmora");
    // The log keeps the error as the node gave it, which ties the text the caller sees to the node
    // and not to wording made up in the client.
    EXPECT_EQ(daemon.calls("TransferVelmora").back()["error"],
              Json::parse(R"({"code":"failed_precondition","message":"insufficient velmora"})"));
}

// Registration needs an earlier reservation of the same name, so the steps run in that order for
// gold and silver. The registry is then read twice, without and with a store of names, and the
// wallet is checked last.
TEST_F(RidovuviLiveTest, ReserveRegisterAndTheRegistryWithNamesFromTheSiblingStore) {
    const QString reserveTx = awaitTask(rpc->reserveVelmora("gold"));
    EXPECT_FALSE(reserveTx.isEmpty());
    EXPECT_EQ(onlyRequest("ReserveVelmora"), Json::parse(R"({"name":"gold"})"));
    EXPECT_EQ(lastAnswer("ReserveVelmora"), Json({{"txid", reserveTx.toStdString()}}));

    VelmoraRequest request;
    // 2^53 + 1 loses its last digit if it passes through a double anywhere on the way, so it must
    // reach the node as the string checked below.
    request.initialSupply = 9007199254740993LL;
    request.encryptionPubkey = "enc1key";
    request.commitment = QString(64, 'c');
    const QString registerTx = awaitTask(rpc->registerVelmora("gold", request));
    EXPECT_NE(registerTx, reserveTx);
    EXPECT_EQ(lastAnswer("RegisterVelmora"), Json({{"txid", registerTx.toStdString()}}));
    const Json sent = onlyRequest("RegisterVelmora");
    EXPECT_EQ(sent["plaintextName"], "gold");
    EXPECT_EQ(sent["initialSupply"], "9007199254740993");
    // Members that were not set in the request are left out of the text entirely. The comparison
    // is on exact text, so the order of the keys counts too.
    EXPECT_EQ(sent["dataJson"], R"({"commitment":")" + std::string(64, 'c') + R"(","encryption_pubkey":"enc1key"})");

    awaitTask(rpc->reserveVelmora("silver"));
    VelmoraRequest bare;
    bare.initialSupply = 1;
    awaitTask(rpc->registerVelmora("silver", bare));
    // With no details at all the client still sends an empty object and not an empty string.
    EXPECT_EQ(lastRequest("RegisterVelmora")["dataJson"], "{}");
    EXPECT_EQ(ridovuviFailure(rpc->registerVelmora("never-reserved", bare)),
              "failed_precondition: no reservation for this name");

    const QString gold = blake3Hex("gold");
    const QString silver = blake3Hex("silver");
    // No sibling store registered: the registry still comes, without names.
    auto list = *awaitTask(rpc->listRidovuvi());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].hash, gold);
    EXPECT_EQ(list[0].sequenceId, 0);
    EXPECT_EQ(list[0].details.encryptionPubkey, QString("enc1key"));
    EXPECT_FALSE(list[0].details.signingPubkey);
    EXPECT_FALSE(list[0].plaintextName);

    // With the sibling's mapping: names by exact hash.
    QDir().mkpath(instance.dorvaneDir());
    auto store =
        std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), Logger::fromLocator());
    locator().registerSingleton(store);
    HashNameMap names;
    names.set(gold, HashMapping{"gold"});
    // Silver is stored under the upper-case form of its hash on purpose, while the registry gives
    // hashes as blake3Hex writes them. The lookup must not find it.
    names.set(silver.toUpper(), HashMapping{"SILVER"});
    awaitTask(store->setValue(HashNameMappingSetting(names)));
    list = *awaitTask(rpc->listRidovuvi());
    EXPECT_EQ(list[0].plaintextName, QString("gold"));
    EXPECT_FALSE(list[1].plaintextName) << "a key that differs in case names nothing";

    // The wallet now holds both supplies and both control outputs.
    const SidechainUTXOList utxos = awaitTask(rpc->listUTXOs());
    // Amounts are summed per asset from the outputs, while the outputs that give control over an
    // asset are gathered separately. Gold must come out with its full supply of 2^53 + 1.
    const auto totals = RidovuviPayloads::velmoraAmounts(utxos);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0], std::make_pair(gold, qint64(9007199254740993LL)));
    EXPECT_EQ(RidovuviPayloads::controlledRidovuvi(utxos), (QSet<QString>{gold, silver}));
}

TEST_F(RidovuviLiveTest, AmmPoolsPricesAndSwaps) {
    // A grant of zero makes the asset known without giving any of it to the wallet, so the holding
    // after the swap is exactly what the swap paid out.
    const QString gold = grant("gold", 0);
    daemon.post("/state/amm/pool",
                {{"asset0", "btc"}, {"asset1", gold.toStdString()}, {"reserve0", 1'000'000}, {"reserve1", 2'000'000}});

    const auto state = awaitTask(rpc->getAmmPoolState(gold, "btc"));
    ASSERT_TRUE(state);
    // The pool was set up as btc and gold but is asked for as gold and btc. Reserves follow the
    // order of the question, so reserve0 is gold's 2,000,000.
    EXPECT_EQ(state->reserve0, 2'000'000);
    EXPECT_EQ(state->reserve1, 1'000'000);
    EXPECT_EQ(state->creationTxid.size(), 64);
    EXPECT_EQ(onlyRequest("GetAmmPoolState"),
              Json::parse(R"({"asset0":")" + gold.toStdString() + R"(","asset1":"btc"})"));
    const auto price = awaitTask(rpc->getAmmPrice("btc", gold));
    ASSERT_TRUE(price);
    // Here btc is the base, so base is its reserve of 1,000,000 and quote is gold's 2,000,000.
    EXPECT_EQ((*price)["base"], 1'000'000);
    EXPECT_EQ((*price)["quote"], 2'000'000);
    EXPECT_EQ(onlyRequest("GetAmmPrice"), Json::parse(R"({"base":"btc","quote":")" + gold.toStdString() + R"("})"));

    const qint64 received = awaitTask(rpc->ammSwap(1000, "btc", gold));
    // What the price answer quotes for 1000: 1000 × quote ÷ base.
    EXPECT_EQ(received, 1000LL * 2'000'000 / 1'000'000);
    EXPECT_EQ(onlyRequest("AmmSwap"), Json::parse(R"({"assetSpend":"btc","assetReceive":")" + gold.toStdString() +
                                                  R"(","amountSpend":"1000"})"));
    EXPECT_EQ(lastAnswer("AmmSwap"), Json({{"amountReceive", std::to_string(received)}}));
    EXPECT_EQ(daemon.get("/state")["velmora"]["holdings"][gold.toStdString()], std::to_string(received));

    // A pair without a pool.
    EXPECT_FALSE(awaitTask(rpc->getAmmPoolState(gold, "00")));
    EXPECT_FALSE(awaitTask(rpc->getAmmPrice("00", gold)));
    EXPECT_EQ(ridovuviFailure(rpc->ammSwap(10, "00", gold)), "not_found: no pool");
}

// Runs one auction from creation through a fall in price to a bid, with numbers that divide evenly
// so that no rounding enters the checks.
TEST_F(RidovuviLiveTest, DutchAuctionsCreateBidAndAPriceThatFallsWithTheBlocks) {
    const QString gold = grant("gold", 100);
    // Starting at the current height makes the first price read equal to the initial price,
    // because no block of the duration has passed yet.
    const qint64 start = awaitTask(rpc->getBlockCount());
    // The values are, in order, start block, duration, base asset, base amount, quote asset,
    // initial price and final price, as the request below shows. Several share a type, so a
    // swapped pair would still compile.
    DutchAuctionParams params{start, 10, gold, 10, "btc", 1000, 100};
    const QString txid = awaitTask(rpc->dutchAuctionCreate(params));
    EXPECT_EQ(lastAnswer("DutchAuctionCreate"), Json({{"txid", txid.toStdString()}}));
    EXPECT_EQ(onlyRequest("DutchAuctionCreate"),
              Json::parse(R"({"startBlock":")" + std::to_string(start) + R"(","duration":"10","baseAsset":")" +
                          gold.toStdString() +
                          R"(","baseAmount":"10","quoteAsset":"btc","initialPrice":"1000","finalPrice":"100"})"));

    auto auctions = *awaitTask(rpc->dutchAuctions());
    ASSERT_EQ(auctions.size(), 1u);
    EXPECT_EQ(auctions[0].baseAsset, gold);
    EXPECT_EQ(auctions[0].quoteAsset, "btc");
    EXPECT_EQ(auctions[0].baseAmount, 10);
    EXPECT_EQ(auctions[0].startBlock, start);
    EXPECT_EQ(auctions[0].currentPrice, 1000);
    EXPECT_EQ(auctions[0].status, "Active");

    mine(5);
    EXPECT_EQ(awaitTask(rpc->getBlockCount()), start + 5);
    auctions = *awaitTask(rpc->dutchAuctions());
    // Five of ten blocks have passed, so half of the 900 between the prices is gone: 1000 − 450 =
    // 550.
    EXPECT_EQ(auctions[0].currentPrice, 550);
    EXPECT_EQ(auctions[0].status, "Active");

    // A bid of 1100 at a price of 550 buys 2 units, which leaves 8 of the 10 in the auction.
    EXPECT_EQ(awaitTask(rpc->dutchAuctionBid(auctions[0].id, 1100)), 2);
    EXPECT_EQ(onlyRequest("DutchAuctionBid"),
              Json::parse(R"({"dutchAuctionId":")" + auctions[0].id.toStdString() + R"(","bidSize":"1100"})"));
    EXPECT_EQ(lastAnswer("DutchAuctionBid"), Json({{"baseAmount", "2"}}));
    EXPECT_EQ(awaitTask(rpc->dutchAuctions())->at(0).baseAmount, 8);
    EXPECT_EQ(ridovuviFailure(rpc->dutchAuctionBid("nope", 1)), "not_found: unknown auction");
}

// The registry is asked for every few seconds and is mostly unchanged: an
// equal answer read with the same names is not decoded again and gives the
// very list of the last call, while a changed answer, a new name or a bad
// answer is decoded; the same entries in other bytes still give the list
// held, so that readers compare addresses.
TEST_F(RidovuviLiveTest, AnUnchangedRegistryIsNotDecodedAgainWhileAChangeANewNameOrABadAnswerIs) {
    daemon.post("/state/velmora/grant", {{"name", "silver"}, {"amount", 5}});
    const VelmoraList first = awaitTask(rpc->listRidovuvi());
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(rpc->registryMemo().decodes, 1);
    // VelmoraList behaves as a pointer, so this compares addresses and not contents. The decode
    // count must stay at 1, which shows that the list was reused and not rebuilt.
    EXPECT_EQ(awaitTask(rpc->listRidovuvi()), first);
    EXPECT_EQ(rpc->registryMemo().decodes, 1);

    daemon.post("/state/velmora/grant", {{"name", "gold"}, {"amount", 1}});
    const VelmoraList two = awaitTask(rpc->listRidovuvi());
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ(rpc->registryMemo().decodes, 2);
    // The text is taken from the node's latest answer and written again with indentation. Its
    // entries are the same but its bytes are not, so it cannot pass the check on equal bytes.
    const std::string json = lastAnswer("ListRidovuvi")["ridovuviJson"];
    daemon.post("/answers", {{"method", "ListRidovuvi"}, {"message", {{"ridovuviJson", Json::parse(json).dump(2)}}}});
    EXPECT_EQ(awaitTask(rpc->listRidovuvi()), two) << "the same entries in other bytes";
    // A decode was needed to find out that the entries are equal, so the count rises even though
    // the held list is returned.
    EXPECT_EQ(rpc->registryMemo().decodes, 3);

    QDir().mkpath(instance.dorvaneDir());
    auto store =
        std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), Logger::fromLocator());
    locator().registerSingleton(store);
    HashNameMap names;
    names.set(blake3Hex(QByteArrayLiteral("silver")), HashMapping{"silver"});
    awaitTask(store->setValue(HashNameMappingSetting(names)));
    // The names come from the store and not from the node. A registry that was already decoded
    // must still be read again once they change, or the new name would not show.
    const VelmoraList named = awaitTask(rpc->listRidovuvi());
    EXPECT_EQ(rpc->registryMemo().decodes, 4);
    EXPECT_NE(named, two);
    const bool silverNamed = std::any_of(named->begin(), named->end(), [](const VelmoraEntry &e) {
        return e.plaintextName == QStringLiteral("silver");
    });
    EXPECT_TRUE(silverNamed);

    // Each posted answer serves one call. The second round sends the same bad bytes again: if a
    // failed answer were remembered, it would count as unchanged and the second call would not
    // throw.
    for (int i = 0; i < 2; ++i) {
        daemon.post("/answers", {{"method", "ListRidovuvi"}, {"message", {{"ridovuviJson", "not json"}}}});
        EXPECT_THROW(awaitTask(rpc->listRidovuvi()), FormatError) << "a bad answer is never the last good one";
    }
    // The bad answers must not push out the last good list, so the same address comes back.
    EXPECT_EQ(awaitTask(rpc->listRidovuvi()), named);
}

// Thousands of auctions make a large answer, asked for every few seconds: an
// answer of the same bytes gives the very list of the last call without
// decoding; another one is decoded, and one that lists the same auctions in
// other bytes still gives the list held, so that readers compare addresses.
TEST_F(RidovuviLiveTest, AnUnchangedAuctionsAnswerGivesTheSameListWithoutDecodingWhileAnyOtherIsDecoded) {
    // Prices that fall by one with every block.
    const Json falling = {{"initialPrice", 1'000'000}, {"finalPrice", 0}, {"startBlock", 0}, {"duration", 1'000'000}};
    // From 1,000,000 to 0 over 1,000,000 blocks is a fall of one per block, so a single mined
    // block is enough to change the answer.
    Json two = falling;
    two["count"] = 2;
    daemon.post("/state/auctions/add", two);
    const DutchAuctionList first = awaitTask(rpc->dutchAuctions());
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(rpc->auctionsMemo().decodes, 1);
    EXPECT_EQ(awaitTask(rpc->dutchAuctions()), first);
    EXPECT_EQ(rpc->auctionsMemo().decodes, 1);

    // Each step changes something on the node, then says how many auctions the next answer holds
    // and whether the list held so far should be given again.
    struct Step {
        const char *what;
        std::function<void()> change;
        std::size_t size;
        bool sameList;
    };
    // The steps build on one another. The first makes two auctions three, the second keeps three
    // but lowers their prices, and the last rewrites the answer logged after the second, so it
    // must run after that answer was fetched.
    const std::vector<Step> steps = {
        {"an auction more", [&] { daemon.post("/state/auctions/add", falling); }, 3, false},
        {"a block that lowers the prices", [&] { mine(1); }, 3, false},
        {"the same auctions in other bytes",
         [&] {
             const std::string json = lastAnswer("DutchAuctions")["auctionsJson"];
             daemon.post("/answers",
                         {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", Json::parse(json).dump(2)}}}});
         },
         3, true},
    };
    DutchAuctionList held = first;
    int decodes = 1;
    for (const Step &step : steps) {
        step.change();
        const DutchAuctionList next = awaitTask(rpc->dutchAuctions());
        // Every step changes the bytes and so costs exactly one decode, including the one that
        // ends with the same list.
        EXPECT_EQ(rpc->auctionsMemo().decodes, ++decodes) << step.what;
        EXPECT_EQ(next->size(), step.size) << step.what;
        // The address and the contents are compared separately: a new list must have a new address
        // and also differ in content, which shows that a fresh list is not handed out for equal
        // entries.
        EXPECT_EQ(next == held, step.sameList) << step.what;
        EXPECT_EQ(*next == *held, step.sameList) << step.what;
        // The next step compares with this result, just as a reader would hold the latest list.
        held = next;
    }

    // As with the registry, the repeated bad bytes show that a failed answer is not stored as the
    // last one seen.
    for (int i = 0; i < 2; ++i) {
        daemon.post("/answers", {{"method", "DutchAuctions"}, {"message", {{"auctionsJson", "not json"}}}});
        EXPECT_THROW(awaitTask(rpc->dutchAuctions()), FormatError) << "a bad answer is never the last good one";
    }
    EXPECT_EQ(awaitTask(rpc->dutchAuctions()), held);
}

// The stand-in's switches the asset pages' tests stand on: an asset granted
// with published details, an auction added with any numbers, a pool whose LP
// tokens are set.
TEST_F(RidovuviLiveTest, StandinGrantsAddsAuctionsAndSetsPoolTokens) {
    // The details mix snake case and camel case keys, and both spellings must arrive in the
    // client's fields.
    daemon.post("/state/velmora/grant",
                {{"name", "silver"},
                 {"amount", 5},
                 {"details", {{"encryption_pubkey", "ek"}, {"signingPubkey", "sk"}, {"socket_addr_v6", "[::1]:80"}}}});
    const QString silver = blake3Hex(QByteArrayLiteral("silver"));
    const std::vector<VelmoraEntry> entries = *awaitTask(rpc->listRidovuvi());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].hash, silver);
    EXPECT_EQ(entries[0].details.encryptionPubkey, "ek");
    EXPECT_EQ(entries[0].details.signingPubkey, "sk");
    EXPECT_EQ(entries[0].details.socketAddrV6, "[::1]:80");
    // Details that were not granted stay unset, so a reader can tell them from empty text.
    EXPECT_FALSE(entries[0].details.commitment);
    EXPECT_FALSE(entries[0].details.socketAddrV4);

    // Numbers may be given as strings, which lets a test use the full signed 64-bit range. The
    // final price here is the largest such value and lies above the initial price, and the client
    // must pass it on unchanged.
    const Json added = daemon.post("/state/auctions/add", {{"id", "a1"},
                                                           {"baseAsset", silver.toStdString()},
                                                           {"initialPrice", "100"},
                                                           {"finalPrice", "9223372036854775807"},
                                                           {"startBlock", "9223372036854775800"},
                                                           {"duration", "9223372036854775807"}});
    EXPECT_EQ(added, Json({{"id", "a1"}}));
    const auto auctions = *awaitTask(rpc->dutchAuctions());
    ASSERT_EQ(auctions.size(), 1u);
    EXPECT_EQ(auctions[0].id, "a1");
    // No quote asset was given, so the daemon filled in btc.
    EXPECT_EQ(auctions[0].quoteAsset, "btc");
    EXPECT_EQ(auctions[0].finalPrice, std::numeric_limits<qint64>::max());
    EXPECT_EQ(auctions[0].startBlock, 9223372036854775800LL);
    // Many alike at once, each with an id of its own.
    EXPECT_EQ(daemon.post("/state/auctions/add",
                          {{"count", 3}, {"initialPrice", 5}, {"finalPrice", 1}, {"startBlock", 0}, {"duration", 10}}),
              Json({{"auctions", 4}}));
    // A set drops duplicates, so a size of four means that the four ids differ.
    QSet<QString> ids;
    for (const DutchAuctionEntry &a : *awaitTask(rpc->dutchAuctions())) ids.insert(a.id);
    EXPECT_EQ(ids.size(), 4);

    daemon.post(
        "/state/amm/pool",
        {{"asset0", "btc"}, {"asset1", silver.toStdString()}, {"reserve0", 10}, {"reserve1", 20}, {"lpTokens", 0}});
    const auto pool = awaitTask(rpc->getAmmPoolState("btc", silver));
    ASSERT_TRUE(pool);
    // The pool exists although its token count is zero, so zero must not be read as having no
    // pool.
    EXPECT_EQ(pool->outstandingLpTokens, 0);
    EXPECT_EQ(pool->reserve1, 20);
}

TEST_F(RidovuviLiveTest, MessagesRoundTripThroughTheNodeAndTheDetachedActions) {
    const QString key = awaitTask(rpc->getNewEncryptionKey());
    EXPECT_NE(awaitTask(rpc->getNewEncryptionKey()), key);
    EXPECT_FALSE(awaitTask(rpc->getNewVerifyingKey()).isEmpty());

    // The text holds characters of two, three and four UTF-8 bytes. The last lies outside the
    // basic plane and takes two units in a QString, so a conversion that works unit by unit would
    // damage it.
    const QString message = QString::fromUtf8("h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x98\x80");
    EncryptMsgArgs encrypt;
    encrypt.msg = message;
    encrypt.encryptionPubkey = key;
    const QString ciphertext = awaitTask(rpc->encryptMsg(encrypt));
    EXPECT_EQ(onlyRequest("EncryptMsg"), Json::parse(R"({"msg":")" + message.toStdString() +
                                                     R"(","encryptionPubkey":")" + key.toStdString() + R"("})"));
    EXPECT_EQ(lastAnswer("EncryptMsg"), Json({{"ciphertext", ciphertext.toStdString()}}));
    // Encrypting again has to wait until after the check for a single request, since this call
    // adds a second entry to the log.
    EXPECT_EQ(awaitTask(rpc->encryptMsg(encrypt)), ciphertext) << "deterministic";

    DecryptMsgArgs decrypt;
    decrypt.ciphertext = ciphertext;
    decrypt.encryptionPubkey = key;
    // The same key string serves for decrypting. The text must come back exactly, accents and
    // symbols included.
    EXPECT_EQ(awaitTask(rpc->decryptMsg(decrypt)), message);
    // The node answers the message bytes in hex; the client turns them back into text.
    EXPECT_EQ(lastAnswer("DecryptMsg"), Json({{"plaintext", message.toUtf8().toHex().toStdString()}}));
    EXPECT_EQ(onlyRequest("DecryptMsg"), Json::parse(R"({"ciphertext":")" + ciphertext.toStdString() +
                                                     R"(","encryptionPubkey":")" + key.toStdString() + R"("})"));

    // The actions the messaging view holds outlive the client object.
    const EncryptMsgAction encryptAction = rpc->encryptMsgAction();
    const DecryptMsgAction decryptAction = rpc->decryptMsgAction();
    // This drops the fixture's client, so the two actions must hold for themselves whatever they
    // need to reach the node.
    rpc.reset();
    decrypt.ciphertext = awaitTask(encryptAction(encrypt));
    EXPECT_EQ(awaitTask(decryptAction(decrypt)), message);
}

// Walks through the general sidechain calls in one sequence. Later numbers depend on earlier
// steps: the balance checks count both payments, and the height checks count the two mined blocks.
TEST_F(RidovuviLiveTest, SidechainOperationsOfTheFrame) {
    FakeBinaryList::registerNew({defaultBinaryFor(orchestrator::v1::BINARY_TYPE_RIDOVUVI)});

    const qint64 height = awaitTask(rpc->getBlockCount());
    mine(2);
    EXPECT_EQ(awaitTask(rpc->getBlockCount()), height + 2);
    EXPECT_EQ(awaitTask(rpc->getBestSidechainBlockHash())->size(), 64);

    const QString a = awaitTask(rpc->getSideAddress());
    EXPECT_NE(awaitTask(rpc->getSideAddress()), a);
    const QString deposit = awaitTask(rpc->getDepositAddress());
    // Two calls for a side address and one for a deposit address each reached the node.
    EXPECT_EQ(daemon.calls("GetNewAddress").size(), 3u) << "nothing is cached";
    // Cuts three characters from the front and seven from the end of the deposit address, which
    // leaves the plain address. Formatting that again with sidechain number 4 must give the same
    // text.
    const QString fresh = deposit.mid(3, deposit.size() - 3 - 7);
    EXPECT_EQ(deposit, formatDepositAddress(fresh, 4));

    EXPECT_FALSE(awaitTask(rpc->sideSend(a, 0.1)).isEmpty());
    // 0.1 coin is 10,000,000 sats. The fee of 1000 is not an argument of sideSend, so the client
    // supplies it.
    EXPECT_EQ(onlyRequest("Transfer"),
              Json::parse(R"({"address":")" + a.toStdString() + R"(","amountSats":"10000000","feeSats":"1000"})"));
    const std::string parent = chain_samples::kSignetAddress;
    // The arguments are the amount, the sidechain fee and the mainchain fee; three different
    // numbers make a mix-up visible in the request.
    EXPECT_FALSE(awaitTask(rpc->withdraw(QString::fromStdString(parent), 5000, 1000, 2000)).isEmpty());
    EXPECT_EQ(onlyRequest("Withdraw"),
              Json::parse(R"({"address":")" + parent +
                          R"(","amountSats":"5000","sideFeeSats":"1000","mainFeeSats":"2000"})"));

    // The log is cleared so that onlyRequest can look at the first raw call by itself.
    daemon.control("DELETE", "/calls");
    // From 100,000,000 the transfer takes 10,001,000 and the withdrawal 5000 + 1000 + 2000, which
    // leaves 89,991,000.
    EXPECT_EQ(awaitTask(rpc->callRAW("sidechain_wealth")), Json(89'991'000));
    EXPECT_EQ(onlyRequest("CallRaw"), Json::parse(R"({"method":"sidechain_wealth"})")) << "no paramsJson";
    awaitTask(rpc->callRAW("getblockcount", Json::array()));
    // An empty array is not the same as no parameters: it is sent as the text [], while a call
    // without parameters leaves the field out.
    EXPECT_EQ(lastRequest("CallRaw")["paramsJson"], "[]");
    // The optional has a value and that value is JSON null, unlike the empty optional for a
    // response that carries no result.
    EXPECT_TRUE(awaitTask(rpc->callRAW("mine", Json::array({1}))).value().is_null()) << "a null result is a result";

    // Asked of no node.
    daemon.control("DELETE", "/calls");
    // 0.00001 coin is 1000 sats, the same fee that the transfer above carried.
    EXPECT_EQ(awaitTask(rpc->sideEstimateFee()), 0.00001);
    EXPECT_TRUE(awaitTask(rpc->binaryArgs()).isEmpty());
    EXPECT_THROW(awaitTask(rpc->listTransactions()), StateError);
    EXPECT_TRUE(daemon.calls().empty());

    // Without a configured network: no chain name and no public chain tip,
    // so the headers are the blocks.
    const BlockchainInfo info = awaitTask(rpc->getBlockchainInfo());
    EXPECT_EQ(info.chain, "unknown");
    EXPECT_EQ(info.blocks, height + 2);
    EXPECT_EQ(info.headers, height + 2);
    EXPECT_EQ(info.bestblockhash.size(), 64);
    EXPECT_EQ(info.verificationprogress, 1.0);

    const BalanceResponse balance = awaitTask(rpc->getBalance());
    // Each amount and fee is written out so that the total can be traced to the payments made
    // earlier in this test.
    EXPECT_EQ(balance.totalSats, 100'000'000 - 10'000'000 - 1000 - 5000 - 1000 - 2000);
    locator().registerSingleton(std::make_shared<OrchestratorRPC>("127.0.0.1", daemon.port()));
    const auto [confirmed, unconfirmed] = awaitTask(rpc->balance());
    // balance() gives coins and not sats, so both parts are divided by 100,000,000. The
    // unconfirmed part is whatever the total holds beyond the available amount.
    EXPECT_EQ(confirmed, double(balance.availableSats) / 1e8);
    EXPECT_EQ(unconfirmed, double(balance.totalSats - balance.availableSats) / 1e8);
}

// The chain is the configured network, and the progress follows the public
// chain tip while the node is behind it.
TEST_F(RidovuviLiveTest, BlockchainInfoNamesTheConfiguredNetworkAndTheProgressToThePublicTip) {
    auto network = FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_REGTEST);
    LocalHttpServer tips;
    qint64 tipHeight = 0;
    // The handler captures tipHeight by reference, so setting the variable in the loop changes the
    // next answer without a new server.
    tips.answer = [&](const LocalHttpServer::Request &) {
        LocalHttpServer::Response r;
        r.status = 200;
        r.body = QByteArray::fromStdString(Json{{"ridovuvi", {{"height", tipHeight}}}}.dump());
        return std::optional(r);
    };
    locator().registerSingleton(
        std::make_shared<PublicChainTips>(PublicChainTips::Options{tips.baseUrl() + "/{network}"}));
    const qint64 blocks = awaitTask(rpc->getBlockCount());
    // With zero blocks the three tips below would all be zero and the cases would no longer
    // differ.
    ASSERT_GT(blocks, 0);

    struct Case {
        qint64 tip;
        qint64 headers;
        double progress;
    };
    // The node's height stays fixed while the tip moves. Four times the height gives 1 ÷ 4 = 0.25,
    // and a tip at half the height still gives 1.0, although headers then follows the tip below
    // the number of blocks.
    const Case cases[] = {
        {blocks * 4, blocks * 4, 0.25},
        {blocks, blocks, 1.0},
        {blocks / 2, blocks / 2, 1.0}, // a tip behind the node is no reason for less
    };
    for (const Case &c : cases) {
        tipHeight = c.tip;
        const BlockchainInfo info = awaitTask(rpc->getBlockchainInfo());
        EXPECT_EQ(info.chain, "regtest");
        EXPECT_EQ(info.blocks, blocks);
        EXPECT_EQ(info.headers, c.headers);
        EXPECT_DOUBLE_EQ(info.verificationprogress, c.progress) << c.tip;
    }
    // The network is changed on the registered object, and the same client must report the new
    // name on its next call.
    network->net = orchestrator::v1::BITCOIN_NETWORK_YSSEL;
    EXPECT_EQ(awaitTask(rpc->getBlockchainInfo()).chain, "yssel");
}

TEST_F(RidovuviLiveTest, EveryCallFailsWhileTheNodeIsDown) {
    daemon.post("/state/binaries/stop", {{"name", "ridovuvi"}});
    // The daemon may still report the node as running when the stop request returns, so the test
    // waits until the state says otherwise before it expects failures.
    ASSERT_TRUE(pollUntil([&] { return !daemon.get("/state")["binaries"]["ridovuvi"]["running"].get<bool>(); }));
    EXPECT_EQ(ridovuviFailure(rpc->getBlockCount()), "unavailable: ridovuvi is not running");
    // The registry call must fail too and not fall back on an empty list, which would look like a
    // node without assets.
    EXPECT_EQ(ridovuviFailure(rpc->listRidovuvi()), "unavailable: ridovuvi is not running");
}

namespace {

// A client whose every call is answered by one canned response message.
struct CannedNode {
    // The HTTP client is declared before rpc because the transport is built from it. Both share
    // it, so an answer queued here reaches the next call.
    std::shared_ptr<CannedHttpClient> http = std::make_shared<CannedHttpClient>();
    // Requests end in the canned client, so the address is never contacted, and the empty
    // interceptor list means nothing is added to them.
    RidovuviLive rpc{
        std::make_shared<const ConnectTransport>("http://127.0.0.1:1", http, std::vector<ConnectInterceptor>())};

    // Wraps the message as a successful binary protobuf response. Call it before the client method
    // whose answer it is to be.
    void answer(const google::protobuf::Message &m) {
        HttpResponse r;
        r.status = 200;
        r.headers.set("content-type", "application/proto");
        r.body = QByteArray::fromStdString(m.SerializeAsString());
        http->answer(r);
    }
};

template <class T>
std::string errorOf(QCoro::Task<T> task) {
    // The text begins with the class that was caught, so a test can tell malformed data
    // (FormatError) from well-formed data of the wrong shape (TypeError). The general handler
    // comes last so that it does not take either of them.
    try {
        awaitTask(std::move(task));
    } catch (const FormatError &e) {
        return std::string("FormatError: ") + e.what();
    } catch (const TypeError &e) {
        return std::string("TypeError: ") + e.what();
    } catch (const std::exception &e) {
        return std::string("other: ") + e.what();
    }
    return "no failure";
}

} // namespace

// Each helper below puts raw text into the one payload field of a response, runs the matching
// client method and returns the failure as text. The transport succeeds every time, so each
// failure comes from reading the payload.
TEST(RidovuviLivePayloads, BadPayloadsFailWithTheirTextsNeverAWrongValue) {
    using namespace ridovuvi::v1;
    CannedNode node;
    auto utxos = [&](const std::string &json) {
        GetWalletUtxosResponse r;
        r.set_utxos_json(json);
        node.answer(r);
        return errorOf(node.rpc.listUTXOs());
    };
    auto registry = [&](const std::string &json) {
        ListRidovuviResponse r;
        r.set_ridovuvi_json(json);
        node.answer(r);
        return errorOf(node.rpc.listRidovuvi());
    };
    auto auctions = [&](const std::string &json) {
        DutchAuctionsResponse r;
        r.set_auctions_json(json);
        node.answer(r);
        return errorOf(node.rpc.dutchAuctions());
    };
    auto decrypt = [&](const std::string &plaintext) {
        DecryptMsgResponse r;
        r.set_plaintext(plaintext);
        node.answer(r);
        // The arguments do not affect the result, since the answer is already fixed.
        DecryptMsgArgs args;
        args.ciphertext = "00";
        args.encryptionPubkey = "k";
        return errorOf(node.rpc.decryptMsg(args));
    };
    auto pool = [&](const std::string &json) {
        GetAmmPoolStateResponse r;
        r.set_pool_state_json(json);
        node.answer(r);
        return errorOf(node.rpc.getAmmPoolState("a", "b"));
    };
    auto price = [&](const std::string &json) {
        GetAmmPriceResponse r;
        r.set_price_json(json);
        node.answer(r);
        return errorOf(node.rpc.getAmmPrice("a", "b"));
    };
    auto raw = [&](const std::string &json) {
        CallRawResponse r;
        r.set_result_json(json);
        node.answer(r);
        return errorOf(node.rpc.callRAW("x"));
    };

    // A lone bracket opens an array and then the input ends, so the parser stops at column 2. The
    // six JSON payloads must all report the parser's text inside a FormatError.
    const std::string parseError = "FormatError: [json.exception.parse_error.101] parse error at line 1, column 2: "
                                   "syntax error while parsing value - unexpected end of input; expected '[', '{', or "
                                   "a literal";
    EXPECT_EQ(utxos("["), parseError);
    EXPECT_EQ(registry("["), parseError);
    EXPECT_EQ(auctions("["), parseError);
    EXPECT_EQ(pool("["), parseError);
    EXPECT_EQ(price("["), parseError);
    EXPECT_EQ(raw("["), parseError);
    EXPECT_EQ(utxos(R"([{"outpoint":{"Deposit":{}},"output":{"address":"a","content":{}}}])"),
              "FormatError: unknown outpoint kind: Deposit");
    // An entry of the wrong length is refused and quoted whole, so that the message shows which
    // one it was.
    EXPECT_EQ(registry(R"([[1,"ab",{},4]])"), R"(FormatError: Invalid velmora entry format: [1,"ab",{},4])");
    EXPECT_EQ(auctions(R"([["a",{},1]])"), R"(FormatError: Invalid dutch auction entry format: ["a",{},1])");
    // Two hex digits make one byte, so three digits cannot be decoded; the length is reported
    // before the text is looked at as UTF-8.
    EXPECT_EQ(decrypt("abc"), "FormatError: Invalid input length, must be even.");
    EXPECT_EQ(decrypt("zz"), "FormatError: Invalid hexadecimal character.");
    // c3 opens a two-byte character but 28 cannot continue one. Bytes like these must cause an
    // error, not a replacement character.
    EXPECT_EQ(decrypt("c328"), "FormatError: Invalid UTF-8 in the decrypted message.");
    EXPECT_EQ(decrypt("eda080"), "FormatError: Invalid UTF-8 in the decrypted message.") << "a lone surrogate";
    // 41 is a complete A, but e2 opens a three-byte character of which only two bytes are there.
    EXPECT_EQ(decrypt("41e282"), "FormatError: Invalid UTF-8 in the decrypted message.") << "cut short";
    EXPECT_EQ(decrypt("c0af"), "FormatError: Invalid UTF-8 in the decrypted message.") << "overlong";
    // This is valid JSON of the wrong type, hence a TypeError and not a parse error.
    EXPECT_EQ(price("[]"), "TypeError: price must be an object, not array");
    // A missing reserve is an error and is not taken as zero, which would look like an empty side
    // of the pool.
    EXPECT_EQ(pool(R"({"reserve0":1})"), "TypeError: missing member reserve1");

    // Integers past 2^53 keep every digit through the client.
    GetAmmPoolStateResponse r;
    r.set_pool_state_json(
        R"({"reserve0":9223372036854775807,"reserve1":9007199254740993,"outstanding_lp_tokens":1,"creation_txid":"t"})");
    node.answer(r);
    const auto state = awaitTask(node.rpc.getAmmPoolState("a", "b"));
    // This is the largest signed 64-bit value, and the other reserve is 2^53 + 1; neither survives
    // a conversion to double.
    EXPECT_EQ(state->reserve0, 9223372036854775807LL);
    EXPECT_EQ(state->reserve1, 9007199254740993LL);
    AmmSwapResponse swap;
    swap.set_amount_receive(9223372036854775807LL);
    node.answer(swap);
    EXPECT_EQ(awaitTask(node.rpc.ammSwap(1, "a", "b")), 9223372036854775807LL);
    DecryptMsgResponse bom;
    // ef bb bf is the byte-order mark and 41 is A. Some decoders drop the mark, but a message must
    // come back exactly as it was sent.
    bom.set_plaintext("efbbbf41");
    node.answer(bom);
    DecryptMsgArgs args;
    EXPECT_EQ(awaitTask(node.rpc.decryptMsg(args)), QString(QChar(0xFEFF)) + "A") << "a byte-order mark is kept";
}

// An unset payload field is an empty string, which is not valid JSON. The client must check for it
// before parsing: lists then come back empty and single values come back as an empty optional.
TEST(RidovuviLivePayloads, EmptyFieldsAreNothingToReport) {
    using namespace ridovuvi::v1;
    CannedNode node;
    node.answer(GetWalletUtxosResponse());
    EXPECT_TRUE(awaitTask(node.rpc.listUTXOs()).empty());
    node.answer(ListRidovuviResponse());
    EXPECT_TRUE(awaitTask(node.rpc.listRidovuvi())->empty());
    node.answer(DutchAuctionsResponse());
    EXPECT_TRUE(awaitTask(node.rpc.dutchAuctions())->empty());
    node.answer(GetAmmPoolStateResponse());
    EXPECT_FALSE(awaitTask(node.rpc.getAmmPoolState("a", "b")));
    node.answer(GetAmmPriceResponse());
    EXPECT_FALSE(awaitTask(node.rpc.getAmmPrice("a", "b")));
    node.answer(CallRawResponse());
    // A command may succeed without a result; that gives an empty optional, not a JSON null.
    EXPECT_FALSE(awaitTask(node.rpc.callRAW("stop")));
    node.answer(GetBestSidechainBlockHashResponse());
    EXPECT_FALSE(awaitTask(node.rpc.getBestSidechainBlockHash()));
}

TEST(RidovuviLive, TalksToTheInstancePortOverItsOwnClient) {
    TempInstance instance;
    // The offset is set before the client is built, because the default constructor works out the
    // address itself. The expected port 30407 is 30400 plus this 7.
    instance.env().set("DORVANE_PORT_OFFSET", "7");
    const RidovuviLive rpc;
    EXPECT_EQ(rpc.transport()->baseUrl(), "http://127.0.0.1:30407");
    EXPECT_EQ(rpc.binaryType(), orchestrator::v1::BINARY_TYPE_RIDOVUVI);
}
