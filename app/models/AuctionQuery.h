#pragma once

#include <QString>
#include <array>

// Which auctions the auction browser lists, by their status at the current
// height.
enum class AuctionFilter { all, active, ended, upcoming };

// The browser's six orders.
enum class AuctionSort { startBlockDesc, startBlockAsc, priceDesc, priceAsc, amountDesc, amountAsc };

inline constexpr std::array<AuctionSort, 6> kAuctionSorts = {AuctionSort::startBlockDesc, AuctionSort::startBlockAsc,
                                                             AuctionSort::priceDesc,      AuctionSort::priceAsc,
                                                             AuctionSort::amountDesc,     AuctionSort::amountAsc};

// "All", "Active", "Ended", "Upcoming".
QString auctionFilterLabel(AuctionFilter filter);
// "all", "active", "ended", "upcoming": the word in "No active auctions".
QString auctionFilterName(AuctionFilter filter);
// "Newest First" … "Smallest Amount".
QString auctionSortLabel(AuctionSort sort);
