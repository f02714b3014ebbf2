// The Dutch-auction price and status rules as tables: a falling and a rising
// price, the boundaries at the start and end blocks, a zero duration, and
// 64-bit extremes where the product or the end block would overflow.
#include "app/models/AuctionRules.h"

#include <gtest/gtest.h>
#include <limits>

using namespace auction_rules;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

struct RuleCase {
    qint64 h, s, d, p0, p1;
    qint64 price;
    const char *status;
};

} // namespace

TEST(AuctionRules, PriceAndStatusFollowTheLineFromStartToEnd) {
    const std::vector<RuleCase> cases = {
        // Falling: s = 100, d = 10, 1000 to 500.
        {99, 100, 10, 1000, 500, 1000, "Upcoming"},
        {100, 100, 10, 1000, 500, 1000, "Active"},
        {101, 100, 10, 1000, 500, 950, "Active"},
        {105, 100, 10, 1000, 500, 750, "Active"},
        {109, 100, 10, 1000, 500, 550, "Active"},
        {110, 100, 10, 1000, 500, 500, "Ended"},
        {200, 100, 10, 1000, 500, 500, "Ended"},
        // Rising: the step truncates toward zero, so toward the start price.
        {0, 0, 3, 100, 200, 100, "Active"},
        {1, 0, 3, 100, 200, 133, "Active"},
        {2, 0, 3, 100, 200, 166, "Active"},
        {3, 0, 3, 100, 200, 200, "Ended"},
        // No duration: straight from upcoming to ended.
        {49, 50, 0, 7, 3, 7, "Upcoming"},
        {50, 50, 0, 7, 3, 3, "Ended"},
        {51, 50, 0, 7, 3, 3, "Ended"},
        // A negative duration ends at once too.
        {50, 50, -5, 7, 3, 3, "Ended"},
        // Equal prices stay put.
        {5, 0, 10, 42, 42, 42, "Active"},
    };
    for (const auto &c : cases) {
        const auto label = testing::Message()
                           << "h=" << c.h << " s=" << c.s << " d=" << c.d << " p0=" << c.p0 << " p1=" << c.p1;
        EXPECT_EQ(priceAt(c.h, c.s, c.d, c.p0, c.p1), c.price) << label;
        EXPECT_EQ(statusAt(c.h, c.s, c.d), QString::fromLatin1(c.status)) << label;
    }
}

TEST(AuctionRules, ExtremeValuesNeitherOverflowNorLeaveThePriceRange) {
    const std::vector<RuleCase> cases = {
        // The product (h - s) * (p0 - p1) is near 2^126.
        {kMax - 1, 0, kMax, kMax, kMin, kMin + 3, "Active"},
        {kMax - 1, 0, kMax, kMin, kMax, kMax - 3, "Active"},
        {1, 0, kMax, kMax, kMin, kMax - 2, "Active"},
        {kMax / 2, 0, kMax, kMax, 0, kMax / 2 + 1, "Active"},
        // s + d passes 2^63: the auction is still running, not ended.
        {kMax, kMax - 10, kMax, 1000, 0, 1000, "Active"},
        {kMax, 1, kMax, 1000, 0, 1, "Active"},
        {kMax, 0, kMax, 1000, 0, 0, "Ended"},
        // A start far below zero with a long duration: h - s passes 2^63 only
        // once the auction has ended.
        {kMax, kMin, kMax, 10, 20, 20, "Ended"},
        {-2, kMin, kMax, kMax, kMin, kMin + 3, "Active"},
        {kMin, kMin, kMax, 5, 9, 5, "Active"},
        {kMin, kMin + 1, kMax, 5, 9, 5, "Upcoming"},
    };
    for (const auto &c : cases) {
        const auto label = testing::Message()
                           << "h=" << c.h << " s=" << c.s << " d=" << c.d << " p0=" << c.p0 << " p1=" << c.p1;
        const qint64 price = priceAt(c.h, c.s, c.d, c.p0, c.p1);
        EXPECT_EQ(price, c.price) << label;
        EXPECT_GE(price, std::min(c.p0, c.p1)) << label;
        EXPECT_LE(price, std::max(c.p0, c.p1)) << label;
        EXPECT_EQ(statusAt(c.h, c.s, c.d), QString::fromLatin1(c.status)) << label;
    }
}

TEST(AuctionRules, AnAuctionRecordIsJudgedByItsOwnFields) {
    DutchAuctionEntry a;
    a.startBlock = 100;
    a.duration = 10;
    a.initialPrice = 1000;
    a.finalPrice = 500;
    a.status = QStringLiteral("Ended"); // the node's word plays no part
    a.currentPrice = 1;
    EXPECT_EQ(priceAt(a, 105), 750);
    EXPECT_EQ(statusAt(a, 105), QStringLiteral("Active"));
}
