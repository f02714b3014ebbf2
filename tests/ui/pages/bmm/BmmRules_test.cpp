// The BMM page's pure rules as tables: the minimum bid, the number and hash
// texts (the grouping also under a German locale), why bidding is blocked,
// the history rows, the statuses of bids and the fields' input checks.
#include "ui/pages/bmm/BmmRules.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace bmm_rules;
using bmm::v1::Bid;
using bmm::v1::Round;

namespace {

// Checks free functions that turn amounts, hashes, sync figures, bids and rounds into texts, tones
// and parsed values, with no widget or server involved. The small builders make the protobuf
// messages and sync snapshots, and the tests hand these straight to a rule and compare what comes
// back. The one state shared beyond a test is the process-wide default locale, which the grouping
// test changes and puts back. Thin spaces separate groups of digits, and a dash stands for a value
// that is absent.
const QString T = QStringLiteral("\u2009");
const QString kDashText = QStringLiteral("\u2014");

// Blocks and headers are given apart so that a case can describe a chain that lags: chainAt(500,
// 800) still has 300 blocks to go.
SyncInfo chainAt(double blocks, double headers) {
    SyncInfo s;
    s.blocks = blocks;
    s.headers = headers;
    return s;
}

// The replacing txid and the critical hash stay unset, so a bid counts as replaced or matches by
// hash only after a test sets them.
Bid rulesBid(const char *txid, qint64 sats, const char *state = "live") {
    Bid b;
    b.set_txid(txid);
    b.set_bid_sats(sats);
    b.set_state(state);
    return b;
}

// The block's worth is fixed at 1000 sats, the figure the history rows expect. Height, block hash
// and profit stay unset, which the rules must read as absent and not as zero.
Round rulesRound(const char *hash, const char *result, std::vector<Bid> ours) {
    Round r;
    r.set_prev_main_hash(hash);
    r.set_result(result);
    r.set_block_worth_sats(1000);
    for (auto &b : ours) *r.add_our_bids() = b;
    return r;
}

// The minimum is 188 sats times the rate, rounded up: 188 x 1.0001 = 188.0188 gives 189, and 188 x
// 2.5 gives 470. A rate of zero, a negative one, NaN or infinity falls back to 188, so an unusable
// fee rate still yields a valid bid.
TEST(BmmRulesTest, TheMinimumBidFollowsTheFeeRateAndNeverGoesBelow188Sats) {
    const struct {
        double rate;
        qint64 sats;
    } cases[] = {{0, 188},
                 {1, 188},
                 {1.0001, 189},
                 {2.5, 470},
                 {1.5, 282},
                 {-3, 188},
                 {std::numeric_limits<double>::quiet_NaN(), 188},
                 {std::numeric_limits<double>::infinity(), 188}};
    for (const auto &c : cases) EXPECT_EQ(minBidSats(c.rate), c.sats) << c.rate;
    EXPECT_EQ(btcText(188), "0.00000188");
    EXPECT_EQ(btcText(20'000), "0.00020000");
    EXPECT_EQ(btcText(2'100'000'000'000'000), "21000000.00000000");
}

TEST(BmmRulesTest, NumbersGroupWithThinSpacesInEveryLocale) {
    // A default-constructed QLocale holds the default of this moment, kept for the restore at the
    // end. The checks in between are EXPECTs, which don't return early, so a failed one can't
    // leave the German locale to later tests.
    const QLocale before;
    for (const char *locale : {"en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(groupDigits(1234567), "1" + T + "234" + T + "567") << locale;
        EXPECT_EQ(groupDigits(999), "999") << locale;
        EXPECT_EQ(groupDigits(0), "0") << locale;
        EXPECT_EQ(profitLabel(-1500), "-1" + T + "500") << locale;
        EXPECT_EQ(profitLabel(0), "+0") << locale;
        EXPECT_EQ(profitLabel(2500), "+2" + T + "500") << locale;
        EXPECT_EQ(profitLabel(std::nullopt), kDashText) << locale;
        EXPECT_EQ(satsLabel(1000), "1" + T + "000 sats") << locale;
        // Zero is a dash here but "0" in groupDigits and "+0" in profitLabel, so the three are not
        // interchangeable.
        EXPECT_EQ(satsLabel(0), kDashText) << locale;
    }
    // The smallest qint64 has no positive counterpart in the same type, so grouping can't simply
    // negate the number and put a minus in front.
    EXPECT_EQ(groupDigits(std::numeric_limits<qint64>::min()),
              "-9" + T + "223" + T + "372" + T + "036" + T + "854" + T + "775" + T + "808");
    QLocale::setDefault(before);
}

TEST(BmmRulesTest, HashesAreShortenedAndBlocksLabelledByHeightElseHash) {
    const QString txid(64, QLatin1Char('a'));
    EXPECT_EQ(shortenHash(txid), QString(16, QLatin1Char('a')) + "..");
    EXPECT_EQ(shortenHash("0123456789abcdef"), "0123456789abcdef") << "16 characters stay";
    EXPECT_EQ(shortenHash(""), kDashText);
    // A critical hash keeps 8 characters behind its "h*" prefix, where a txid keeps 16. The dots
    // appear only if something was cut, so exactly 8 characters stay bare.
    EXPECT_EQ(shortenCriticalHash("12345678"), "h*12345678");
    EXPECT_EQ(shortenCriticalHash("123456789"), "h*12345678..");
    EXPECT_EQ(shortenCriticalHash(""), kDashText);

    // The same round is filled step by step to show the precedence: a dash with nothing set, the
    // shortened hash once that is known, and the height as soon as there is one, although the hash
    // is still set.
    Round r;
    EXPECT_EQ(blockLabel(r), kDashText);
    r.set_included_in_block(txid.toStdString());
    EXPECT_EQ(blockLabel(r), shortenHash(txid));
    r.set_included_in_height(812);
    EXPECT_EQ(blockLabel(r), "812");
}

TEST(BmmRulesTest, BiddingIsBlockedUntilTheChainsAreThere) {
    const SyncInfo synced = chainAt(800, 800);
    // The sync values come in pairs of snapshot and error: Bitcoin Core, the enforcer, then the
    // wallet chain source. An error blocks bidding even beside a fully synced snapshot. In light
    // mode a missing Bitcoin Core doesn't matter, and the chain source takes its place. It also
    // sets the enforcer's target: an enforcer at 900 of its own 900 headers is still behind when
    // the source knows 1000.
    const struct {
        const char *what;
        BmmSyncState sync;
        bool light;
        std::optional<QString> reason;
    } cases[] = {
        {"no Bitcoin Core", {std::nullopt, {}, synced, {}, {}, {}}, false, "Waiting for Bitcoin Core"},
        {"Bitcoin Core failed", {synced, "down", synced, {}, {}, {}}, false, "Waiting for Bitcoin Core"},
        {"no enforcer", {synced, {}, std::nullopt, {}, {}, {}}, false, "Waiting for the enforcer to start"},
        {"enforcer failed", {synced, {}, synced, "boom", {}, {}}, false, "Waiting for the enforcer to start"},
        {"enforcer syncing",
         {synced, {}, chainAt(500, 800), {}, {}, {}},
         false,
         QStringLiteral("Enforcer is syncing \u2014 500 of 800 blocks")},
        {"all synced", {synced, {}, synced, {}, {}, {}}, false, std::nullopt},
        {"light without Bitcoin Core",
         {std::nullopt, {}, chainAt(1000, 1000), {}, chainAt(1000, 1000), {}},
         true,
         std::nullopt},
        {"light, no chain source",
         {std::nullopt, {}, synced, {}, std::nullopt, {}},
         true,
         "Waiting for the wallet chain source"},
        {"light, chain source failed",
         {std::nullopt, {}, synced, {}, synced, "gone"},
         true,
         "Waiting for the wallet chain source"},
        {"light, chain source empty",
         {std::nullopt, {}, synced, {}, chainAt(0, 0), {}},
         true,
         "Waiting for the wallet chain source"},
        {"light, enforcer behind",
         {std::nullopt, {}, chainAt(900, 900), {}, chainAt(1000, 1000), {}},
         true,
         QStringLiteral("Enforcer is syncing \u2014 900 of 1000 blocks")},
    };
    for (const auto &c : cases) EXPECT_EQ(bidBlockedReasonFor(c.sync, c.light), c.reason) << c.what;
}

TEST(BmmRulesTest, HistoryListsOurLastBidOfEachPastRoundOnceAndNeverTheCurrentOne) {
    const Round current = rulesRound("cur", "pending", {rulesBid("c1", 100)});
    // Two bids in one round, of which the row must take the later one, "b" with 400 sats.
    Round won = rulesRound("r1", "won", {rulesBid("a", 300), rulesBid("b", 400)});
    won.set_included_in_block("blockhash");
    // The profit counts only with this flag; the lost round leaves it unset and its row expects no
    // profit instead of 0.
    won.set_has_profit(true);
    won.set_profit_sats(600);
    const Round lost = rulesRound("r2", "lost", {rulesBid("c", 200)});
    const Round skipped = rulesRound("r3", "skipped", {rulesBid("d", 50)});
    const Round pending = rulesRound("r4", "other", {rulesBid("e", 60)});
    const Round none = rulesRound("r5", "won", {});
    // Seven entries give four rows: the current round is left out, the repeated "r1" counts once,
    // and "r5" has no bid of ours to show. The rows keep the order of the history.
    const std::vector<Round> history{current, won, lost, won, skipped, pending, none};
    const auto rows = historicBids(current, history);
    // An ASSERT, since the lines below index the rows and would read past the end of a shorter
    // list.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (HistoricBid{"r1", "Connected", 400, 1000, 600, "b", "blockhash"}));
    EXPECT_EQ(rows[1], (HistoricBid{"r2", "Not included", 200, 1000, std::nullopt, "c", ""}));
    EXPECT_EQ(rows[2].state, "Skipped");
    EXPECT_EQ(rows[3].state, "Waiting for a miner");
    EXPECT_EQ(historicStateTone("Connected"), VeskStatusTone::success);
    EXPECT_EQ(historicStateTone("Not included"), VeskStatusTone::error);
    EXPECT_EQ(historicStateTone("Waiting for a miner"), VeskStatusTone::warning);
    EXPECT_EQ(historicStateTone("Skipped"), VeskStatusTone::neutral);
}

TEST(BmmRulesTest, BidStatusesAndOutcomes) {
    // The replaced and the failed bid are the two highest, so their statuses must come from their
    // own fields and not from their rank by amount.
    Bid replaced = rulesBid("r", 900);
    replaced.set_replaced_by_txid(std::string(64, 'f'));
    const Bid failed = rulesBid("f", 800, "failed");
    const Bid leading = rulesBid("l", 700);
    const Bid outbid = rulesBid("o", 500);
    const std::vector<Bid> bids{replaced, failed, leading, outbid};
    EXPECT_EQ(bidStatus(replaced, bids),
              (BmmStatus{"Replaced by " + QString(16, 'f') + "..", VeskStatusTone::warning}));
    EXPECT_EQ(bidStatus(failed, bids), (BmmStatus{"Failed", VeskStatusTone::error}));
    EXPECT_EQ(bidStatus(outbid, bids), (BmmStatus{"Outbid", VeskStatusTone::neutral}));
    // Here 700 stands against 500 and leads. With an empty list the same bid is "Outbid", because
    // a bid has to be among those compared to lead them.
    EXPECT_EQ(bidStatus(leading, {leading, outbid}), (BmmStatus{"Leading", VeskStatusTone::success}));
    EXPECT_EQ(bidStatus(leading, {}), (BmmStatus{"Outbid", VeskStatusTone::neutral}));

    Round r;
    r.set_winner_txid("w");
    r.set_winner_critical_hash("wh");
    Bid byTxid = rulesBid("w", 1);
    // Wins by critical hash alone, as its txid "x" differs from the winner's "w".
    Bid byHash = rulesBid("x", 1);
    byHash.set_critical_hash("wh");
    Bid noHash = rulesBid("y", 1);
    Bid otherHash = rulesBid("z", 1);
    otherHash.set_critical_hash("zz");
    // Its critical hash "q" differs from the winner's "wh", so that only the two empty txids could
    // make it a winner.
    Bid emptyTxid = rulesBid("", 1);
    emptyTxid.set_critical_hash("q");
    r.set_winner_txid("");
    EXPECT_EQ(outcomeOf(emptyTxid, r), "Lost") << "an empty txid never matches an empty winner";
    r.set_winner_txid("w");
    EXPECT_EQ(outcomeOf(replaced, r), "Replaced");
    EXPECT_EQ(outcomeOf(byTxid, r), "Won");
    EXPECT_EQ(outcomeOf(byHash, r), "Won");
    EXPECT_EQ(outcomeOf(noHash, r), "Lost");
    EXPECT_EQ(outcomeOf(otherHash, r), "Lost");
    EXPECT_EQ(outcomeTone("Won"), VeskStatusTone::success);
    EXPECT_EQ(outcomeTone("Replaced"), VeskStatusTone::warning);
    EXPECT_EQ(outcomeTone("Lost"), VeskStatusTone::neutral);
}

TEST(BmmRulesTest, OnlyAPositiveWholeAmountOfAtMost21MillionBtcWithEightDecimalsIsAMaxBid) {
    const QString above0 = QStringLiteral("Max bid must be above 0");
    const QString tooLarge = QStringLiteral("Max bid must be at most 21000000 BTC");
    const QString decimals = QStringLiteral("Max bid can have at most 8 decimals");
    // Three outcomes exclude each other: a value, an error text, or text that is no number, which
    // carries no error text of its own. "nan" and "inf" do parse and so get a range error.
    // "21000000.00000001" is one satoshi too much, a step that a double can still tell apart at
    // this size. "1e-9" shows that decimals are counted by value and not by the digits typed.
    const struct {
        const char *text;
        std::optional<double> value;
        std::optional<QString> error;
        bool notANumber;
    } cases[] = {
        {"0.0003", 0.0003, {}, false},
        {" 0.00020000 ", 0.0002, {}, false},
        {"21000000", 21e6, {}, false},
        {"0.00000001", 1e-8, {}, false},
        {"0", {}, above0, false},
        {"0.", {}, above0, false},
        {"-1", {}, above0, false},
        {"nan", {}, above0, false},
        {"inf", {}, tooLarge, false},
        {"-inf", {}, above0, false},
        {"1e30", {}, tooLarge, false},
        {"21000000.00000001", {}, tooLarge, false},
        {"0.000000001", {}, decimals, false},
        {"1e-9", {}, decimals, false},
        {"abc", {}, {}, true},
        {"", {}, {}, true},
        {"1,5", {}, {}, true},
    };
    for (const auto &c : cases) {
        const MaxBidInput in = parseMaxBid(QString::fromLatin1(c.text));
        // An exact comparison of doubles, so "0.00020000" has to parse to the very same double as
        // 0.0002.
        EXPECT_EQ(in.value, c.value) << c.text;
        EXPECT_EQ(in.error, c.error) << c.text;
        EXPECT_EQ(in.notANumber, c.notANumber) << c.text;
    }
}

TEST(BmmRulesTest, AManualBidIsAWholeNumberOfSatsAbove0) {
    EXPECT_EQ(parseBidSats("282"), 282);
    EXPECT_EQ(parseBidSats(" 1000 "), 1000);
    // The last text exceeds the qint64 maximum of about 9.2e18 and must be refused, not wrapped or
    // clamped.
    for (const char *bad : {"0", "-5", "abc", "", "1.5", "99999999999999999999"})
        EXPECT_EQ(parseBidSats(QString::fromLatin1(bad)), std::nullopt) << bad;
}

} // namespace
