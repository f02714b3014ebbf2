// The explorer's shared texts and rules, as tables.
#include "ui/pages/chainexplorer/ExplorerFormat.h"

#include <gtest/gtest.h>

namespace {

using namespace explorer::v1;

// Ages are cut down to whole units, never rounded up: 59 min 59 s reads "59 minutes ago", and 47
// hours is still "1 day ago" because 47 / 24 gives 1. A time of 0 yields an empty text instead of
// an age counted from 1970, and a block time ahead of the clock reads "just now".
TEST(ExplorerFormatTest, AgesCountWholeMinutesHoursAndDays) {
    const qint64 now = 1'800'000'000;
    const struct {
        qint64 time;
        const char *text;
    } cases[] = {
        {0, ""},
        {now - 59, "just now"},
        {now + 600, "just now"},
        {now - 60, "1 minute ago"},
        {now - 59 * 60 - 59, "59 minutes ago"},
        {now - 61 * 60, "1 hour ago"},
        {now - (23 * 60 + 59) * 60, "23 hours ago"},
        {now - 24 * 3600, "1 day ago"},
        {now - 47 * 3600, "1 day ago"},
        {now - 48 * 3600, "2 days ago"},
    };
    for (const auto &c : cases) EXPECT_EQ(ExplorerFormat::age(c.time, now), c.text) << c.time;
}

// The next moment an age reads otherwise: the age a second before it is
// still the one of now, and at it another.
TEST(ExplorerFormatTest, TheNextAgeChangeIsWhenTheAgeNextReadsOtherwise) {
    // Here the block stays fixed and the clock moves, so both columns of the table are offsets
    // from the same moment.
    const qint64 block = 1'800'000'000;
    const struct {
        qint64 since; // seconds from the block to now
        qint64 next;  // seconds from the block to the next change
    } cases[] = {
        {-600, 60}, // ahead of now: "just now" until a minute past it
        {0, 60},      {59, 60},         {60, 120},         {3599, 3600},
        {3600, 7200}, {86'399, 86'400}, {86'400, 172'800}, {200'000, 259'200},
    };
    // For example, 200,000 s is past 2 days (172,800), so the text next changes at 3 days, 259,200
    // s.
    for (const auto &c : cases) {
        const std::optional<qint64> next = ExplorerFormat::nextAgeChange(block, block + c.since);
        // Stops the test before the dereferences below, which need a value.
        ASSERT_TRUE(next) << c.since;
        EXPECT_EQ(*next - block, c.next) << c.since;
        // A negative offset is compared from the block's own moment, which already reads "just
        // now".
        EXPECT_EQ(ExplorerFormat::age(block, *next - 1),
                  ExplorerFormat::age(block, block + std::max<qint64>(c.since, 0)))
            << c.since;
        EXPECT_NE(ExplorerFormat::age(block, *next), ExplorerFormat::age(block, *next - 1)) << c.since;
    }
    // A time of 0 has an empty age that never changes, so there is no next moment to wait for.
    EXPECT_EQ(ExplorerFormat::nextAgeChange(0, block), std::nullopt);
}

TEST(ExplorerFormatTest, ShortIdsKeepTwentyCharactersWhole) {
    EXPECT_EQ(ExplorerFormat::shorten(QString(20, 'a')), QString(20, 'a'));
    // At 21 characters the text is cut to its first 8 and last 8 around an ellipsis; 20 is the
    // longest id left whole.
    EXPECT_EQ(ExplorerFormat::shorten("0123456789abcdefghijk"), "01234567…defghijk");
    EXPECT_EQ(ExplorerFormat::shorten(""), "");
}

TEST(ExplorerFormatTest, CountsKindsAndTotals) {
    EXPECT_EQ(ExplorerFormat::transactionCount(0), "No transactions");
    EXPECT_EQ(ExplorerFormat::transactionCount(1), "1 transaction");
    EXPECT_EQ(ExplorerFormat::transactionCount(2), "2 transactions");
    EXPECT_EQ(ExplorerFormat::amount(0), "—");
    EXPECT_EQ(ExplorerFormat::kindLabel(KIND_DEPOSIT), "Deposit");
    EXPECT_EQ(ExplorerFormat::kindLabel(KIND_WITHDRAWAL), "Withdrawal");
    // A kind that was never set falls back to the plain transfer label.
    EXPECT_EQ(ExplorerFormat::kindLabel(KIND_UNSPECIFIED), "Transfer");

    Transaction t;
    auto *a = t.add_outputs();
    a->set_value_sats(5000);
    auto *b = t.add_outputs();
    b->set_value_sats(3000);
    b->set_content_type("withdrawal");
    b->set_main_fee_sats(700);
    auto *c = t.add_outputs();
    c->set_main_fee_sats(900); // not a withdrawal output: its fee is not paid out
    // Output values count as they are, and a main fee is added only for a withdrawal output: 5000
    // + 3000 + 700 = 8700, without the 900.
    EXPECT_EQ(ExplorerFormat::paidOut(t), 8700);
}

TEST(ExplorerFormatTest, OnlyUnconfirmedTransfersOfJsonChainsHaveActions) {
    Transaction t;
    t.set_kind(KIND_TRANSFER);
    EXPECT_TRUE(ExplorerFormat::transactionHasActions("ridovuvi", t));
    EXPECT_TRUE(ExplorerFormat::transactionHasActions("calbrys", t));
    EXPECT_FALSE(ExplorerFormat::transactionHasActions("kalvo", t));
    t.set_kind(KIND_DEPOSIT);
    EXPECT_FALSE(ExplorerFormat::transactionHasActions("ridovuvi", t));
    t.set_kind(KIND_TRANSFER);
    // The kind is back to a transfer, so confirmation alone must switch the actions off here.
    t.set_confirmed(true);
    EXPECT_FALSE(ExplorerFormat::transactionHasActions("ridovuvi", t));
    EXPECT_FALSE(ExplorerFormat::supportsBroadcast("kalvo"));
}

TEST(ExplorerFormatTest, SignedTransactionsMustBeJsonObjects) {
    EXPECT_FALSE(ExplorerFormat::signedTransactionProblem(" {\"a\": [1]} \n"));
    // This parses as JSON but is no object, so it gets a different message from text that does not
    // parse.
    EXPECT_EQ(ExplorerFormat::signedTransactionProblem("false"), "The signed transaction must be a JSON object.");
    EXPECT_EQ(ExplorerFormat::signedTransactionProblem("{\"a\": \xff}"),
              "The signed transaction contains invalid JSON.");
    // Deep nesting that never closes must come back as an ordinary parse error, not exhaust the
    // stack.
    EXPECT_EQ(ExplorerFormat::signedTransactionProblem(QString(100000, '{')),
              "The signed transaction contains invalid JSON.");
}

} // namespace
