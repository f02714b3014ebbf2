/*
 * Maps the filter and sort enums to fixed English texts. The switches have no default branch, so a
 * compiler can warn about an enumerator without a text; the empty string after them serves only
 * values outside the enum.
 */
#include "app/models/AuctionQuery.h"

QString auctionFilterLabel(AuctionFilter filter) {
    switch (filter) {
    case AuctionFilter::all: return QStringLiteral("All");
    case AuctionFilter::active: return QStringLiteral("Active");
    case AuctionFilter::ended: return QStringLiteral("Ended");
    case AuctionFilter::upcoming: return QStringLiteral("Upcoming");
    }
    return {};
}

// Derived from the label, so the two wordings cannot drift apart.
QString auctionFilterName(AuctionFilter filter) { return auctionFilterLabel(filter).toLower(); }

QString auctionSortLabel(AuctionSort sort) {
    switch (sort) {
    case AuctionSort::startBlockDesc: return QStringLiteral("Newest First");
    case AuctionSort::startBlockAsc: return QStringLiteral("Oldest First");
    case AuctionSort::priceDesc: return QStringLiteral("Highest Price");
    case AuctionSort::priceAsc: return QStringLiteral("Lowest Price");
    case AuctionSort::amountDesc: return QStringLiteral("Largest Amount");
    case AuctionSort::amountAsc: return QStringLiteral("Smallest Amount");
    }
    return {};
}
