/*
 * Works out a Dutch auction's price and phase at a height in integer arithmetic. The overloads
 * taking an entry pass its fields to the number forms, and the status text is derived from the
 * phase, so price, phase and text share one test for the end block.
 */
#include "app/models/AuctionRules.h"

namespace auction_rules {

namespace {

// startBlock + duration can pass 2^63; compared in 128 bits it never wraps.
bool reachedEnd(qint64 height, qint64 startBlock, qint64 duration) {
    return static_cast<__int128>(height) >= static_cast<__int128>(startBlock) + duration;
}

} // namespace

qint64 priceAt(qint64 height, qint64 startBlock, qint64 duration, qint64 initialPrice, qint64 finalPrice) {
    if (height < startBlock) return initialPrice;
    // Also guards the division below: with a duration of 0 or less, every height from startBlock
    // on returns here.
    if (reachedEnd(height, startBlock, duration)) return finalPrice;
    // Here startBlock <= height < startBlock + duration, so 0 <= elapsed <
    // duration < 2^63 and |drop| < 2^64: the product stays below 2^127.
    const __int128 elapsed = static_cast<__int128>(height) - startBlock;
    const __int128 drop = static_cast<__int128>(initialPrice) - finalPrice;
    // Falling from 1000 to 400 over 7 blocks, block 2 has a step of 2 * 600 / 7 = 171 and a price
    // of 829.
    const __int128 step = elapsed * drop / duration; // truncates toward zero
    return static_cast<qint64>(static_cast<__int128>(initialPrice) - step);
}

qint64 priceAt(const DutchAuctionEntry &auction, qint64 height) {
    return priceAt(height, auction.startBlock, auction.duration, auction.initialPrice, auction.finalPrice);
}

AuctionPhase phaseAt(qint64 height, qint64 startBlock, qint64 duration) {
    // Tested first, so a negative duration cannot end an auction before its start.
    if (height < startBlock) return AuctionPhase::upcoming;
    if (!reachedEnd(height, startBlock, duration)) return AuctionPhase::active;
    return AuctionPhase::ended;
}

AuctionPhase phaseAt(const DutchAuctionEntry &auction, qint64 height) {
    return phaseAt(height, auction.startBlock, auction.duration);
}

QString statusAt(qint64 height, qint64 startBlock, qint64 duration) {
    switch (phaseAt(height, startBlock, duration)) {
    case AuctionPhase::upcoming: return QStringLiteral("Upcoming");
    case AuctionPhase::active: return QStringLiteral("Active");
    case AuctionPhase::ended: break;
    }
    return QStringLiteral("Ended");
}

QString statusAt(const DutchAuctionEntry &auction, qint64 height) {
    return statusAt(height, auction.startBlock, auction.duration);
}

} // namespace auction_rules
