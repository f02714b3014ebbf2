#pragma once

#include "core/models/IsoDateTime.h"

#include <QString>
#include <nlohmann/json.hpp>

// One alert on one Dutch auction: fires when the auction's price reaches the
// target from the chosen side.
struct PriceAlert {
    QString auctionId;
    // The auction's base asset hash.
    QString assetId;
    // Sats.
    qint64 targetPrice = 0;
    // true: fire at or below the target; false: at or above.
    bool alertWhenBelow = true;
    bool enabled = true;
    IsoDateTime createdAt;

    // The six members in this order: auctionId, assetId, targetPrice,
    // alertWhenBelow, enabled, createdAt.
    nlohmann::ordered_json toJson() const;
    // All six members with their types; TypeError for a missing or mistyped
    // one, FormatError for a createdAt that is no ISO-8601 date and time.
    static PriceAlert fromJson(const nlohmann::ordered_json &object);

    bool operator==(const PriceAlert &) const = default;
};
