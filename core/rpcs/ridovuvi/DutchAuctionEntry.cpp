/*
 * Builds an auction record from a two-element array, strict about the outer shape and lenient
 * about absent members of the inner object.
 */
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

DutchAuctionEntry DutchAuctionEntry::fromJson(const nlohmann::ordered_json &pair) {
    PayloadJson::array(pair, "auction entry");
    // Checked before indexing, since reading past the end of a const array is undefined.
    if (pair.size() != 2) throw TypeError("auction entry must be a pair");
    if (!pair[0].is_string()) throw TypeError("auction id must be text");
    const auto &o = PayloadJson::object(pair[1], "auction");
    DutchAuctionEntry e;
    e.id = QString::fromStdString(pair[0].get_ref<const std::string &>());
    e.baseAsset = PayloadJson::optionalText(o, "base_asset").value_or(QString());
    e.quoteAsset = PayloadJson::optionalText(o, "quote_asset").value_or(QString());
    e.baseAmount = PayloadJson::optionalInt(o, "base_amount").value_or(0);
    e.initialPrice = PayloadJson::optionalInt(o, "initial_price").value_or(0);
    e.finalPrice = PayloadJson::optionalInt(o, "final_price").value_or(0);
    e.startBlock = PayloadJson::optionalInt(o, "start_block").value_or(0);
    e.duration = PayloadJson::optionalInt(o, "duration").value_or(0);
    // A status that is present but empty stays empty; the fallback covers missing and null.
    e.status = PayloadJson::optionalText(o, "status").value_or(QStringLiteral("Unknown"));
    // Left without a value when absent, so no price differs from a price of 0.
    e.currentPrice = PayloadJson::optionalInt(o, "current_price");
    return e;
}
