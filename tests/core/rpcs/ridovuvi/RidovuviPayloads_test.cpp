/*
 * Checks how JSON text becomes typed values, down to the exact error for each malformed shape, and
 * how typed values are written back as JSON. Small helpers assemble the text, the parsers in
 * RidovuviPayloads read it, and the tests compare either the resulting fields or the type and
 * message of the exception. Broadly, FormatError stands for unreadable text, an unknown outpoint
 * kind or a malformed entry, and TypeError for a missing member or one of the wrong JSON type. The
 * tests are independent of each other, except that the last one changes a list shared by the whole
 * process and has to put it back.
 */
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"

#include "core/rpcs/ridovuvi/DutchAuctionParams.h"
#include "core/rpcs/ridovuvi/Outpoint.h"
#include "core/rpcs/ridovuvi/VelmoraRequest.h"
#include "core/rpcs/sidechain/BlockchainInfo.h"

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
namespace P = RidovuviPayloads;

namespace {

// A bare member without braces, spliced both into the input and into the expected output so that
// the two agree.
const std::string kAddr = R"("address":"addr1")";

// One UTXO object around an outpoint and a content.
std::string utxo(const std::string &outpoint, const std::string &content, const std::string &extra = "") {
    // The pieces are pasted in unchecked, which is how the tests pass in broken shapes. The extra
    // text lands after the output object, so it has to bring its own leading comma, as in
    // ,"confirmed":false.
    return R"({"outpoint":)" + outpoint + R"(,"output":{)" + kAddr + R"(,"content":)" + content + "}" + extra + "}";
}

RidovuviUTXOPtr one(const std::string &object) {
    // A list of the wrong length is reported by the expectation, and at() throws on an empty one
    // instead of reading past it. An element of another class comes back as null, so callers check
    // the pointer first.
    const auto list = P::utxos("[" + object + "]");
    EXPECT_EQ(list.size(), 1u);
    return std::dynamic_pointer_cast<const RidovuviUTXO>(list.at(0));
}

// The exception's type and text, as one string for table comparisons.
template <class F>
std::string failure(F &&f) {
    // The handlers are tried in order, so the two specific types must stand before std::exception;
    // otherwise their failures would all read "other: ".
    try {
        f();
    } catch (const FormatError &e) {
        return std::string("FormatError: ") + e.what();
    } catch (const TypeError &e) {
        return std::string("TypeError: ") + e.what();
    } catch (const std::exception &e) {
        return std::string("other: ") + e.what();
    }
    // Matches no expected message, so a parser that accepts bad input fails the comparison.
    return "no failure";
}

} // namespace

TEST(RidovuviUTXO, OutpointAndContentKindsGiveIdTypeAndValue) {
    // The first three members are the input, in the order utxo() takes them; the rest is what must
    // come out.
    struct Case {
        std::string outpoint, content, extra;
        QString id;
        OutpointType type;
        qint64 value;
        bool confirmed;
    };
    // An id is the kind's hash and its vout joined by a colon. Coinbase uses txid and falls back
    // to merkle_root when txid is absent or null, so a null txid with "mm" and 3 gives "mm:3"; a
    // Deposit's text is the whole id. A missing or null confirmed counts as true. A Velmora
    // content must be exactly a pair with an integer second: ["ab","5"] and ["ab",5,1] are
    // ignored, which leaves the outpoint's own type and a value of 0.
    const std::vector<Case> cases = {
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"BitcoinSats":1000})", "", "aa:1", OutpointType::regular, 1000,
         true},
        {R"({"Coinbase":{"txid":"cc","vout":0,"merkle_root":"mm"}})", R"({"BitcoinSats":5})", "", "cc:0",
         OutpointType::coinbase, 5, true},
        {R"({"Coinbase":{"merkle_root":"mm","vout":2}})", R"({"BitcoinSats":5})", "", "mm:2", OutpointType::coinbase, 5,
         true},
        {R"({"Coinbase":{"txid":null,"merkle_root":"mm","vout":3}})", R"({})", "", "mm:3", OutpointType::coinbase, 0,
         true},
        {R"({"Payout":{"hash":"pp","vout":4}})", R"({})", R"(,"confirmed":false)", "pp:4", OutpointType::payout, 0,
         false},
        {R"({"UnsuccessfulWithdrawal":{"m6id":"m6","vout":5}})", R"({})", R"(,"confirmed":null)", "m6:5",
         OutpointType::unsuccessfulWithdrawal, 0, true},
        {R"({"Deposit":"dep:9"})", R"({"BitcoinSats":1000})", "", "dep:9", OutpointType::deposit, 1000, true},
        // A missing part reads "null"; a number keeps its decimal form.
        {R"({"Regular":{"txid":"aa"}})", R"({})", "", "aa:null", OutpointType::regular, 0, true},
        {R"({"Regular":{"txid":7,"vout":1}})", R"({})", "", "7:1", OutpointType::regular, 0, true},
        // A kind of the wrong type is passed over for the next one.
        {R"({"Regular":"x","Deposit":"d"})", R"({})", "", "d", OutpointType::deposit, 0, true},
        // Content kinds take precedence over the outpoint's.
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"Velmora":["ab",5]})", "", "aa:1", OutpointType::velmora, 5,
         true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"Velmora":["ab","5"]})", "", "aa:1", OutpointType::regular, 0,
         true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"Velmora":["ab",5,1]})", "", "aa:1", OutpointType::regular, 0,
         true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"VelmoraControl":"ab"})", "", "aa:1",
         OutpointType::velmoraControl, 0, true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"AmmLpToken":{}})", "", "aa:1", OutpointType::ammLpToken, 0,
         true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"AmmLpToken":{"amount":42}})", "", "aa:1",
         OutpointType::ammLpToken, 42, true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"AmmLpToken":{"amount":null}})", "", "aa:1",
         OutpointType::ammLpToken, 0, true},
        // Sats win over a Velmora amount when both are there.
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"BitcoinSats":3,"Velmora":["ab",5]})", "", "aa:1",
         OutpointType::velmora, 3, true},
        // Integers past 2^53 keep every digit.
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"BitcoinSats":9007199254740993})", "", "aa:1",
         OutpointType::regular, 9007199254740993LL, true},
        {R"({"Regular":{"txid":"aa","vout":1}})", R"({"Velmora":["ab",9223372036854775807]})", "", "aa:1",
         OutpointType::velmora, 9223372036854775807LL, true},
    };
    for (const auto &c : cases) {
        // Adds the input to any failure message, since every row runs through the same
        // expectations.
        SCOPED_TRACE(c.outpoint + " " + c.content);
        const auto u = one(utxo(c.outpoint, c.content, c.extra));
        ASSERT_TRUE(u);
        EXPECT_EQ(u->outpoint(), c.id);
        // Compared as text so that a mismatch prints the names of the types.
        EXPECT_EQ(toString(u->type()), toString(c.type));
        EXPECT_EQ(u->valueSats(), c.value);
        EXPECT_EQ(u->confirmed(), c.confirmed);
        // The output is kept as it was received. Objects of ordered_json compare member by member
        // in sequence, so this covers the order too, and also the address, which no other
        // expectation here looks at.
        EXPECT_EQ(u->output(), Json::parse(R"({)" + kAddr + R"(,"content":)" + c.content + "}"));
    }
}

TEST(RidovuviUTXO, ShapeProblemsFailWithTheirErrors) {
    // A valid outpoint, so that in the rows using it only the other part can cause the failure.
    const std::string good = R"({"Regular":{"txid":"aa","vout":1}})";
    // A known kind with a value of the wrong type is passed over, so it ends as an unknown kind,
    // not as a TypeError. The message lists every name found, and for an empty object nothing
    // follows the colon. The last row is 2^63, one more than a signed 64-bit integer can hold;
    // like 1.5 it is reported as a number that is not an integer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {utxo(R"({"Deposit":{"x":1}})", "{}"), "FormatError: unknown outpoint kind: Deposit"},
        {utxo(R"({"Foo":{},"Bar":1})", "{}"), "FormatError: unknown outpoint kind: Foo, Bar"},
        {utxo(R"({})", "{}"), "FormatError: unknown outpoint kind: "},
        {utxo(R"("Regular")", "{}"), "TypeError: outpoint must be an object, not string"},
        {R"({"output":{"address":"a","content":{}}})", "TypeError: missing member outpoint"},
        {utxo(good, R"([])"), "TypeError: content must be an object, not array"},
        {utxo(good, R"({"AmmLpToken":{"amount":"3"}})"), "TypeError: amount must be an integer, not string"},
        {utxo(good, R"({"AmmLpToken":{"amount":1.5}})"), "TypeError: amount must be an integer, not number"},
        {utxo(good, "{}", R"(,"confirmed":"yes")"), "TypeError: confirmed must be a boolean, not string"},
        {R"({"outpoint":)" + good + R"(,"output":{"address":5,"content":{}}})",
         "TypeError: address must be text, not number"},
        {R"({"outpoint":)" + good + R"(,"output":{"content":{}}})", "TypeError: missing member address"},
        {R"("not an object")", "TypeError: UTXO must be an object, not string"},
        // Past a signed 64-bit integer there is no exact value to keep.
        {utxo(good, R"({"AmmLpToken":{"amount":9223372036854775808}})"),
         "TypeError: amount must be an integer, not number"},
    };
    for (const auto &[json, expected] : cases) {
        EXPECT_EQ(failure([&] { P::utxos("[" + json + "]"); }), expected) << json;
    }
    // One bad element fails the whole list.
    EXPECT_EQ(failure([&] { P::utxos("[" + utxo(good, "{}") + "," + utxo(R"({"Deposit":{}})", "{}") + "]"); }),
              "FormatError: unknown outpoint kind: Deposit");
    // Unlike the rows above, this text is not wrapped in brackets, so the check on the list itself
    // is what fails.
    EXPECT_EQ(failure([] { P::utxos(R"({"a":1})"); }), "TypeError: UTXO list must be an array, not object");
}

TEST(RidovuviPayloads, EmptyFieldsAreNothingAndMalformedJsonIsTheReadersFormatError) {
    EXPECT_TRUE(P::utxos("").empty());
    EXPECT_TRUE(P::utxos("[]").empty());
    EXPECT_TRUE(P::registry("").empty());
    EXPECT_TRUE(P::registry("[]").empty());
    EXPECT_TRUE(P::auctions("").empty());
    EXPECT_TRUE(P::auctions("[]").empty());
    // These three give an optional without a value where the list parsers give an empty list.
    EXPECT_FALSE(P::poolState(""));
    EXPECT_FALSE(P::price(""));
    EXPECT_FALSE(P::rawResult(""));

    using Parse = std::function<void(const std::string &)>;
    // The lambdas drop the different return types so that all parsers fit one signature. The names
    // only label failures.
    const std::vector<std::pair<const char *, Parse>> fields = {
        {"utxosJson", [](const std::string &t) { P::utxos(t); }},
        {"ridovuviJson", [](const std::string &t) { P::registry(t); }},
        {"auctionsJson", [](const std::string &t) { P::auctions(t); }},
        {"poolStateJson", [](const std::string &t) { P::poolState(t); }},
        {"priceJson", [](const std::string &t) { P::price(t); }},
        {"resultJson", [](const std::string &t) { P::rawResult(t); }},
    };
    for (const auto &[name, parse] : fields) {
        // Blanks alone are malformed; only text of zero length counts as nothing.
        for (const std::string bad : {"[", "{\"a\":}", "nul", "[1,]", "  ", "\xff"}) {
            const std::string f = failure([&] { parse(bad); });
            // rfind with position 0 asks whether the text starts with this prefix. The rest of the
            // message varies with the input and is not compared.
            EXPECT_EQ(f.rfind("FormatError: [json.exception.parse_error", 0), 0u) << name << " " << bad << ": " << f;
        }
        // 300 nested arrays are well-formed JSON, so only the depth limit can reject them, not the
        // syntax check.
        EXPECT_EQ(failure([&] { parse(std::string(300, '[') + std::string(300, ']')); }),
                  "FormatError: JSON nested deeper than 200 levels")
            << name;
    }
}

TEST(RidovuviPayloads, RegistryTriplesWithNamesFromTheMappingSpelledExactly) {
    // The second sequence number is 2^53 + 1, which a double would round to 9007199254740992. The
    // member "extra" is unknown and must be ignored.
    const std::string json =
        R"([[0,"ab12",{"commitment":"c0","encryption_pubkey":"enc1","signing_pubkey":null}],)"
        R"([9007199254740993,"CD34",{"socket_addr_v4":"1.2.3.4:5","socket_addr_v6":"[::1]:5","extra":1}]])";
    // Maps hashes to names. The second key differs from the entry's hash "CD34" only in case, so
    // it must not be found.
    QHash<QString, QString> names;
    names.insert("ab12", "alpha");
    names.insert("cd34", "lower-case key");
    const auto list = P::registry(json, &names);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].sequenceId, 0);
    EXPECT_EQ(list[0].hash, "ab12");
    EXPECT_EQ(list[0].plaintextName, QString("alpha"));
    EXPECT_EQ(list[0].details.commitment, QString("c0"));
    EXPECT_EQ(list[0].details.encryptionPubkey, QString("enc1"));
    // A null member reads the same as one that is absent.
    EXPECT_FALSE(list[0].details.signingPubkey);
    EXPECT_EQ(list[1].sequenceId, 9007199254740993LL);
    EXPECT_EQ(list[1].hash, "CD34");
    EXPECT_FALSE(list[1].plaintextName) << "no case folding";
    EXPECT_EQ(list[1].details.socketAddrV6, QString("[::1]:5"));
    // The mapping is optional; without it the entry that had a name above has none.
    EXPECT_FALSE(P::registry(json).at(0).plaintextName);

    // An entry must be exactly an integer, a text and an object. Otherwise the error quotes the
    // offending entry in compact form; in the two-entry row that is the second one, and the valid
    // first does not save the list. A wrong type inside the details is a TypeError that names the
    // member.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"([[1,"ab",{},4]])", R"(FormatError: Invalid velmora entry format: [1,"ab",{},4])"},
        {R"([[1,"ab"]])", R"(FormatError: Invalid velmora entry format: [1,"ab"])"},
        {R"([["1","ab",{}]])", R"(FormatError: Invalid velmora entry format: ["1","ab",{}])"},
        {R"([[1,2,{}]])", R"(FormatError: Invalid velmora entry format: [1,2,{}])"},
        {R"([[1,"ab",[]]])", R"(FormatError: Invalid velmora entry format: [1,"ab",[]])"},
        {R"([{"hash":"ab"}])", R"(FormatError: Invalid velmora entry format: {"hash":"ab"})"},
        {R"([[0,"ok",{}],[1,"ab",{},4]])", R"(FormatError: Invalid velmora entry format: [1,"ab",{},4])"},
        {R"([[1,"ab",{"commitment":5}]])", "TypeError: commitment must be text, not number"},
        {R"({"0":[1,"ab",{}]})", "TypeError: velmora list must be an array, not object"},
    };
    // The lambda's result is discarded; only the exception is of interest.
    for (const auto &[json, expected] : bad) EXPECT_EQ(failure([&] { P::registry(json); }), expected) << json;
}

TEST(RidovuviPayloads, AuctionPairsWithDefaultsForMissingMembers) {
    // The second entry holds a single member, and that one is null, so it shows the defaults for
    // null and absent members alike.
    const auto list = P::auctions(
        R"([["a1",{"base_asset":"b","quote_asset":"q","base_amount":9223372036854775807,"initial_price":100,)"
        R"("final_price":10,"start_block":5,"duration":20,"status":"Active","current_price":55}],)"
        R"(["a2",{"base_asset":null}]])");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "a1");
    EXPECT_EQ(list[0].baseAsset, "b");
    EXPECT_EQ(list[0].quoteAsset, "q");
    EXPECT_EQ(list[0].baseAmount, 9223372036854775807LL);
    EXPECT_EQ(list[0].initialPrice, 100);
    EXPECT_EQ(list[0].finalPrice, 10);
    EXPECT_EQ(list[0].startBlock, 5);
    EXPECT_EQ(list[0].duration, 20);
    EXPECT_EQ(list[0].status, "Active");
    EXPECT_EQ(list[0].currentPrice, 55);
    // Texts default to empty and amounts to 0, but status becomes "Unknown" and the current price
    // stays unset, so an unknown price can be told from a price of 0.
    EXPECT_EQ(list[1].baseAsset, "");
    EXPECT_EQ(list[1].quoteAsset, "");
    EXPECT_EQ(list[1].baseAmount, 0);
    EXPECT_EQ(list[1].status, "Unknown");
    EXPECT_FALSE(list[1].currentPrice);

    // An entry must be exactly a text and an object. In the row ["a1"] the text itself is the
    // list's only element, so the message quotes "a1" without brackets. Defaults cover null and
    // absent members, not those of the wrong type.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"([["a1",{},3]])", R"(FormatError: Invalid dutch auction entry format: ["a1",{},3])"},
        {R"([["a1"]])", R"(FormatError: Invalid dutch auction entry format: ["a1"])"},
        {R"([[7,{}]])", R"(FormatError: Invalid dutch auction entry format: [7,{}])"},
        {R"([["a1",[]]])", R"(FormatError: Invalid dutch auction entry format: ["a1",[]])"},
        {R"(["a1"])", R"(FormatError: Invalid dutch auction entry format: "a1")"},
        {R"([["a1",{"duration":"5"}]])", "TypeError: duration must be an integer, not string"},
        {R"([["a1",{"status":false}]])", "TypeError: status must be text, not boolean"},
    };
    for (const auto &[json, expected] : bad) EXPECT_EQ(failure([&] { P::auctions(json); }), expected) << json;
}

TEST(RidovuviPayloads, PoolStateNeedsAllFourMembersAndPriceIsAnyObject) {
    // The unknown member "x" is ignored, and reserve0 again needs more digits than a double can
    // keep.
    const auto pool = P::poolState(
        R"({"reserve0":9007199254740993,"reserve1":2,"outstanding_lp_tokens":3,"creation_txid":"tx","x":0})");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->reserve0, 9007199254740993LL);
    EXPECT_EQ(pool->reserve1, 2);
    EXPECT_EQ(pool->outstandingLpTokens, 3);
    EXPECT_EQ(pool->creationTxid, "tx");
    // No defaults here, unlike in an auction: one missing member fails the whole pool state.
    EXPECT_EQ(failure([] { P::poolState(R"({"reserve0":1,"reserve1":2,"creation_txid":"tx"})"); }),
              "TypeError: missing member outstanding_lp_tokens");
    EXPECT_EQ(failure([] { P::poolState("[]"); }), "TypeError: pool state must be an object, not array");

    const auto price = P::price(R"({"quote":12345678901234567,"base":3,"note":"x"})");
    ASSERT_TRUE(price);
    // The price stays a JSON object with no fixed members: unknown ones, their order and every
    // digit survive, so the dump equals the input.
    EXPECT_EQ(price->dump(), R"({"quote":12345678901234567,"base":3,"note":"x"})");
    EXPECT_EQ(failure([] { P::price("[1]"); }), "TypeError: price must be an object, not array");

    // The JSON text null is a result in its own right, so the optional holds a value, in contrast
    // to an empty field.
    EXPECT_EQ(P::rawResult("null")->dump(), "null");
    // The largest unsigned 64-bit integer: a raw result is not held to the signed range that the
    // typed fields require.
    EXPECT_EQ(P::rawResult("18446744073709551615")->dump(), "18446744073709551615");
}

TEST(RidovuviPayloads, VelmoraTotalsAndControlledAssets) {
    // One outpoint serves all elements, because the totals and the controlled set depend on the
    // contents alone.
    const std::string r = R"({"Regular":{"txid":"t","vout":0}})";
    const auto list = P::utxos("[" + utxo(r, R"({"Velmora":["b",1]})") + "," + utxo(r, R"({"BitcoinSats":100})") + "," +
                               utxo(r, R"({"Velmora":["a",3]})", R"(,"confirmed":false)") + "," +
                               utxo(r, R"({"Velmora":["a",4]})") + "," + utxo(r, R"({"VelmoraControl":"a"})") + "," +
                               utxo(r, R"({"VelmoraControl":"a"})") + "," + utxo(r, R"({"VelmoraControl":"c"})") + "]");
    // Totals come in the order in which each asset first appears, not sorted: b is seen first with
    // 1, then a with 3 + 4 = 7. The output of 3 is unconfirmed and still counts, while the one
    // with only BitcoinSats adds no entry.
    const auto totals = P::velmoraAmounts(list);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0], std::make_pair(QString("b"), qint64(1)));
    EXPECT_EQ(totals[1], std::make_pair(QString("a"), qint64(7)));
    // The two control outputs of a fall together into one element, since the result is a set.
    EXPECT_EQ(P::controlledRidovuvi(list), (QSet<QString>{"a", "c"}));
    EXPECT_TRUE(P::controlledRidovuvi(P::utxos("[" + utxo(r, R"({"BitcoinSats":1})") + "]")).isEmpty());

    // A total that no 64-bit integer holds is an error, not a wrapped number.
    const auto huge = P::utxos("[" + utxo(r, R"({"Velmora":["a",9223372036854775807]})") + "," +
                               utxo(r, R"({"Velmora":["a",1]})") + "]");
    // The sum is 2^63 - 1 plus 1, the smallest total that no longer fits. Each amount fits by
    // itself, so the list parses and only the adding up fails.
    EXPECT_EQ(failure([&] { P::velmoraAmounts(huge); }), "FormatError: Velmora amounts of a exceed 64 bits");
}

TEST(RidovuviPayloads, WrittenFormsKeepTheirMemberOrder) {
    VelmoraRequest request;
    // Set on the request but not part of the written form, which stays an empty object.
    request.initialSupply = 5;
    EXPECT_EQ(request.toJson().dump(), "{}");
    // Assigned in a different order from the expected text: the order of members comes from
    // toJson, not from the assignments, and unset members are left out.
    request.socketAddrV6 = "[::1]:1";
    request.commitment = "c";
    request.signingPubkey = "s";
    EXPECT_EQ(request.toJson().dump(), R"({"commitment":"c","signing_pubkey":"s","socket_addr_v6":"[::1]:1"})");

    // Filled by position, so the order of the struct's fields matters: the 4 is the initial price
    // and the 3 the final one, the same sequence in which they are written.
    DutchAuctionParams params{1, 2, "b", 9007199254740993LL, "q", 4, 3};
    EXPECT_EQ(params.toJson().dump(),
              R"({"start_block":1,"duration":2,"base_asset":"b","base_amount":9007199254740993,)"
              R"("quote_asset":"q","initial_price":4,"final_price":3})");

    // Only three fields are set, yet all fourteen keys must appear, because this form writes
    // fields that were left at their defaults.
    BlockchainInfo info;
    info.chain = "signet";
    info.blocks = 7;
    info.warnings = {"w"};
    std::vector<std::string> keys;
    // Held in a variable because items() refers to the object it is called on; a temporary in the
    // loop header could be gone before the first pass.
    const Json map = info.toMap();
    for (const auto &[k, v] : map.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"chain", "blocks", "headers", "bestblockhash", "difficulty", "time",
                                              "mediantime", "verificationprogress", "initialblockdownload", "chainwork",
                                              "size_on_disk", "pruned", "warnings", "startup_message"}));
    // Parsed back into ordered_json, so the text must agree with the map in member order as well
    // as in values.
    EXPECT_EQ(Json::parse(info.toJson().toStdString()), info.toMap());
    EXPECT_EQ(toString(OutpointType::unsuccessfulWithdrawal), "OutpointType.unsuccessfulWithdrawal");
}

TEST(RidovuviPayloads, TheRawMethodListIsOneSharedList) {
    // A reference, not a copy: what is done through it changes the list for every caller.
    QStringList &methods = ridovuviRPCMethods();
    ASSERT_EQ(methods.size(), 51);
    EXPECT_EQ(methods.first(), "amm_burn");
    EXPECT_EQ(methods.indexOf("getblockcount"), 26);
    EXPECT_EQ(methods.last(), "withdraw");
    // A copy with a value of its own, which the sort below leaves as it was.
    const QStringList saved = methods;
    methods.sort();
    // The first name is the same before and after sorting, so it is the entry at index 4 that
    // shows the change.
    EXPECT_EQ(ridovuviRPCMethods().first(), "amm_burn");
    EXPECT_EQ(ridovuviRPCMethods().at(4), "connect_peer") << "sorted in place for every user";
    // Later users need the original order back. The checks since the sort are EXPECTs, which do
    // not leave the test on failure, so this line is still reached.
    methods = saved;
}
