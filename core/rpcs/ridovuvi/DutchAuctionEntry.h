#pragma once

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// One Dutch auction: the price falls from initialPrice at startBlock to
// finalPrice after duration blocks.
struct DutchAuctionEntry {
    QString id;
    QString baseAsset;
    QString quoteAsset;
    qint64 baseAmount = 0;
    qint64 initialPrice = 0;
    qint64 finalPrice = 0;
    qint64 startBlock = 0;
    qint64 duration = 0;
    // The node's status word; "Unknown" when it gave none.
    QString status;
    std::optional<qint64> currentPrice;

    // From a pair [id, object] (the caller checks the shape). Missing or null
    // members take their defaults; TypeError for another type.
    static DutchAuctionEntry fromJson(const nlohmann::ordered_json &pair);

    // By value, as VelmoraEntry.
    bool operator==(const DutchAuctionEntry &) const = default;
};

// The node's auctions as one list nobody changes: the client keeps it for an
// unchanged answer, the provider holds it and pool threads read it, so a
// list that did not change is known by its address.
using DutchAuctionList = std::shared_ptr<const std::vector<DutchAuctionEntry>>;
