#pragma once

#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"

#include <QString>

// How a Dutch auction stands at a chain height, judged locally: the auction
// browser, the auction sort and the price alerts share these, so they agree
// on every auction.
namespace auction_rules {

// The price at height h: initialPrice before startBlock, finalPrice from
// startBlock + duration on, in between the straight line from the one to the
// other, the step truncated toward zero (so a rising price rounds down).
// Exact for every 64-bit input: the product and the end block are formed in
// 128 bits, and the result always lies between the two prices.
qint64 priceAt(qint64 height, qint64 startBlock, qint64 duration, qint64 initialPrice, qint64 finalPrice);
qint64 priceAt(const DutchAuctionEntry &auction, qint64 height);

// Where an auction stands, without the words: what filters and counts compare.
enum class AuctionPhase { upcoming, active, ended };
AuctionPhase phaseAt(qint64 height, qint64 startBlock, qint64 duration);
AuctionPhase phaseAt(const DutchAuctionEntry &auction, qint64 height);

// "Upcoming" before startBlock, "Active" before startBlock + duration,
// "Ended" after (a duration of 0 or less goes straight to "Ended").
QString statusAt(qint64 height, qint64 startBlock, qint64 duration);
QString statusAt(const DutchAuctionEntry &auction, qint64 height);

} // namespace auction_rules
