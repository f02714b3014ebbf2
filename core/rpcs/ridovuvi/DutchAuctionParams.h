#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// What a new Dutch auction is created with; every field is required.
struct DutchAuctionParams {
    qint64 startBlock = 0;
    // Blocks.
    qint64 duration = 0;
    QString baseAsset;
    qint64 baseAmount = 0;
    QString quoteAsset;
    qint64 initialPrice = 0;
    qint64 finalPrice = 0;

    nlohmann::ordered_json toJson() const;
};
