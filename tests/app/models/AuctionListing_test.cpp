// The auction browser's search, filter and order over one list: what a query
// keeps, as positions in that list, and in which order.
#include "app/models/AuctionListing.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr qint64 kTop = std::numeric_limits<qint64>::max();
constexpr qint64 kBottom = std::numeric_limits<qint64>::min();

DutchAuctionEntry listed(const QString &id, const QString &base, const QString &quote, qint64 start, qint64 duration,
                         qint64 initial, qint64 final, qint64 amount) {
    DutchAuctionEntry a;
    a.id = id;
    a.baseAsset = base;
    a.quoteAsset = quote;
    a.startBlock = start;
    a.duration = duration;
    a.initialPrice = initial;
    a.finalPrice = final;
    a.baseAmount = amount;
    // The node's own word is never searched.
    a.status = QStringLiteral("Active");
    return a;
}

QStringList idsOf(const AuctionListing &listing, const AuctionListing::Query &query) {
    QStringList out;
    for (const int i : listing.kept(query)) out << (*listing.auctions())[size_t(i)].id;
    return out;
}

} // namespace

TEST(AuctionListing, TheSearchComparesLowerCasedIdsAndAssetsNeverTheStatus) {
    const AuctionListing listing({
        listed("Aa11", "GoldHash", "btc", 1, 10, 100, 50, 1),
        listed("bb22", "silver", "QUOTEX", 2, 10, 100, 50, 1),
        // A micro sign: it lower-cases to itself, while case folding makes it a Greek mu.
        listed("cc33-\u00B5", "copper", "btc", 3, 10, 100, 50, 1),
        // A dotted capital I lower-cases to an i and a combining dot.
        listed("dd44-\u0130", "tin", "btc", 4, 10, 100, 50, 1),
        // Plain letters after one that is not, and two assets that meet at "yz".
        listed("ee55-\u00B5ab", "xy", "zw", 5, 10, 100, 50, 1),
    });
    struct Case {
        QString search;
        QStringList ids; // newest first
    };
    const std::vector<Case> cases = {
        {"", {"ee55-\u00B5ab", "dd44-\u0130", "cc33-\u00B5", "bb22", "Aa11"}},
        {"aa", {"Aa11"}},
        {"AA11", {"Aa11"}},
        {"gold", {"Aa11"}},
        {"quotex", {"bb22"}},
        {"BTC", {"dd44-\u0130", "cc33-\u00B5", "Aa11"}},
        {"active", {}},
        {"\u00B5", {"ee55-\u00B5ab", "cc33-\u00B5"}},
        {"\u03BC", {}},
        {"\u039C", {}},
        {"i\u0307", {"dd44-\u0130"}},
        {"\u0130", {"dd44-\u0130"}},
        {"nothing", {}},
        {"ab", {"ee55-\u00B5ab"}},
        {"\u00B5AB", {"ee55-\u00B5ab"}},
        {"xy", {"ee55-\u00B5ab"}},
        {"yz", {}},
        {QStringLiteral("y") + QChar(0) + QStringLiteral("z"), {}},
    };
    for (const Case &c : cases) EXPECT_EQ(idsOf(listing, {c.search}), c.ids) << c.search.toStdString();
}

TEST(AuctionListing, FiltersJudgeEachAuctionAtTheHeight) {
    // At h = 100.
    const AuctionListing listing({
        listed("starts-now", "a", "btc", 100, 10, 100, 50, 1),
        listed("ends-now", "a", "btc", 90, 10, 100, 50, 1),
        listed("ends-next", "a", "btc", 90, 11, 100, 50, 1),
        listed("next", "a", "btc", 101, 10, 100, 50, 1),
        listed("no-blocks", "a", "btc", 100, 0, 100, 50, 1),
        listed("backwards", "a", "btc", 100, -5, 100, 50, 1),
        listed("saturates", "a", "btc", 50, kTop, 100, 50, 1),
    });
    struct Case {
        AuctionFilter filter;
        QStringList ids; // oldest first
    };
    const std::vector<Case> cases = {
        {AuctionFilter::all, {"saturates", "ends-now", "ends-next", "starts-now", "no-blocks", "backwards", "next"}},
        {AuctionFilter::active, {"saturates", "ends-next", "starts-now"}},
        {AuctionFilter::ended, {"ends-now", "no-blocks", "backwards"}},
        {AuctionFilter::upcoming, {"next"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(listing, {{}, c.filter, AuctionSort::startBlockAsc, 100}), c.ids) << int(c.filter);
    // The search and the filter both apply.
    EXPECT_EQ(idsOf(listing, {"NEXT", AuctionFilter::active, AuctionSort::startBlockAsc, 100}),
              QStringList({"ends-next"}));
}

TEST(AuctionListing, SixOrdersByTheirKeysEqualKeysInListOrder) {
    // At h = 100 the prices are: upcoming 700 (initial), ended 300 (final),
    // halfway 750, rising 133, huge kTop - 100.
    const AuctionListing listing({
        listed("upcoming", "a", "btc", 101, 5, 700, 100, 20),
        listed("ended", "a", "btc", 90, 10, 400, 300, 50),
        listed("halfway", "a", "btc", 95, 10, 1000, 500, 20),
        listed("rising", "a", "btc", 99, 3, 100, 200, -1),
        listed("huge", "a", "btc", 0, kTop, kTop, 0, kTop),
        listed("low", "a", "btc", kBottom, 10, 300, 300, kBottom),
        listed("twin", "a", "btc", 95, 10, 1000, 500, 20),
    });
    struct Case {
        AuctionSort sort;
        QStringList ids;
    };
    const std::vector<Case> cases = {
        {AuctionSort::startBlockDesc, {"upcoming", "rising", "halfway", "twin", "ended", "huge", "low"}},
        {AuctionSort::startBlockAsc, {"low", "huge", "ended", "halfway", "twin", "rising", "upcoming"}},
        {AuctionSort::priceDesc, {"huge", "halfway", "twin", "upcoming", "ended", "low", "rising"}},
        {AuctionSort::priceAsc, {"rising", "ended", "low", "upcoming", "halfway", "twin", "huge"}},
        {AuctionSort::amountDesc, {"huge", "ended", "upcoming", "halfway", "twin", "rising", "low"}},
        {AuctionSort::amountAsc, {"low", "rising", "upcoming", "halfway", "twin", "ended", "huge"}},
    };
    for (const Case &c : cases) EXPECT_EQ(idsOf(listing, {{}, AuctionFilter::all, c.sort, 100}), c.ids) << int(c.sort);
}

TEST(AuctionListing, KeptAuctionsAreTheListsOwnAtThePositionsKept) {
    const std::vector<DutchAuctionEntry> list = {
        listed("x1", "gold", "btc", 1, 10, 100, 50, 1),
        listed("y2", "silver", "btc", 3, 10, 100, 50, 2),
        listed("x3", "gold", "btc", 2, 10, 100, 50, 3),
    };
    const AuctionListing listing(list);
    const AuctionListing::Query query{"X", AuctionFilter::all, AuctionSort::startBlockDesc, 5};
    EXPECT_EQ(listing.kept(query), (std::vector<int>{2, 0}));
    EXPECT_EQ(listing.keptAuctions(query), (std::vector<DutchAuctionEntry>{list[2], list[0]}));
    EXPECT_EQ(*listing.auctions(), list);
    EXPECT_TRUE(AuctionListing().kept({}).empty());
}

// One listing asked again and again, as the browser asks it on every key and
// every new block: each answer is that of its own order and height.
TEST(AuctionListing, EachQueryIsOrderedAtItsOwnHeight) {
    // A falls from 1000 to 0 over blocks 0 to 100, B stays at 500 and ends at 50.
    const AuctionListing listing({
        listed("A", "a", "btc", 0, 100, 1000, 0, 2),
        listed("B", "b", "btc", 0, 50, 500, 500, 1),
    });
    struct Case {
        AuctionSort sort;
        AuctionFilter filter;
        qint64 height;
        QStringList ids;
    };
    const std::vector<Case> cases = {
        {AuctionSort::priceDesc, AuctionFilter::all, 10, {"A", "B"}},
        {AuctionSort::priceDesc, AuctionFilter::all, 90, {"B", "A"}},
        {AuctionSort::priceDesc, AuctionFilter::active, 90, {"A"}},
        {AuctionSort::amountAsc, AuctionFilter::all, 90, {"B", "A"}},
        {AuctionSort::priceAsc, AuctionFilter::all, 90, {"A", "B"}},
        {AuctionSort::priceDesc, AuctionFilter::all, 10, {"A", "B"}},
        {AuctionSort::amountAsc, AuctionFilter::ended, 10, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(listing, {{}, c.filter, c.sort, c.height}), c.ids) << int(c.sort) << " at " << c.height;
}
