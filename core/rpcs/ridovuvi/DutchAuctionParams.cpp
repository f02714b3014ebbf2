/*
 * Writes the creation parameters as one JSON object.
 */
#include "core/rpcs/ridovuvi/DutchAuctionParams.h"

nlohmann::ordered_json DutchAuctionParams::toJson() const {
    // The ordered type keeps members as added, so moving a line below changes the serialized text.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["start_block"] = startBlock;
    out["duration"] = duration;
    out["base_asset"] = baseAsset.toStdString();
    out["base_amount"] = baseAmount;
    out["quote_asset"] = quoteAsset.toStdString();
    out["initial_price"] = initialPrice;
    out["final_price"] = finalPrice;
    return out;
}
