#pragma once

#include "app/models/AuctionQuery.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// The auctions that a search, a status filter and an order list, at a chain
// height, worked out in one pass over the list in that order: each auction is
// searched and judged once, and those kept are already in place. The search
// compares lower-cased texts: a query's lower-case form must occur in the
// lower-cased id, base asset or quote asset. The texts are lower-cased once
// per list and the whole list is ordered once per order and height, so a
// keystroke over thousands of auctions only compares. Auctions with equal keys
// keep their order in the list.
class AuctionListing {
public:
    using Auctions = std::shared_ptr<const std::vector<DutchAuctionEntry>>;

    struct Query {
        QString search;
        AuctionFilter filter = AuctionFilter::all;
        AuctionSort sort = AuctionSort::startBlockDesc;
        qint64 height = 0;

        bool operator==(const Query &) const = default;
    };

    AuctionListing();
    explicit AuctionListing(std::vector<DutchAuctionEntry> auctions);
    // Over a list shared with others (never null), not copied: made on a pool
    // thread while the main thread shows the list before.
    explicit AuctionListing(Auctions auctions);

    // The whole list, shared with whoever shows a part of it.
    const Auctions &auctions() const { return auctions_; }
    // The positions in auctions() of the auctions the query keeps, in its order.
    std::vector<int> kept(const Query &query) const;
    // The same auctions themselves.
    std::vector<DutchAuctionEntry> keptAuctions(const Query &query) const;

private:
    // The whole list's positions in the order at the height (the height
    // matters only to the price orders).
    const std::vector<int> &ordered(AuctionSort sort, qint64 height) const;

    Auctions auctions_;
    // Per auction, whether its texts hold the (lower-cased) search.
    std::vector<bool> found(const QString &search) const;

    // Per auction: id, base asset and quote asset, lower-cased.
    std::vector<std::array<QString, 3>> lowered_;
    // The same texts in UTF-8 behind one another, each ended by a 0 byte, and
    // where each auction's begin (and, last, where they end).
    QByteArray bytes_;
    std::vector<size_t> starts_;
    struct Ordered {
        AuctionSort sort;
        qint64 height;
        std::vector<int> positions;
    };
    mutable std::optional<Ordered> ordered_;
};
