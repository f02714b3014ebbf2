/*
 * Turns a JSON pool object into a typed value, failing at the first member that is absent or
 * mistyped.
 */
#include "core/rpcs/ridovuvi/AmmPoolState.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

AmmPoolState AmmPoolState::fromJson(const nlohmann::ordered_json &object) {
    // Checked first so that the error names the pool state rather than a missing member.
    PayloadJson::object(object, "pool state");
    AmmPoolState s;
    s.reserve0 = PayloadJson::intMember(object, "reserve0");
    s.reserve1 = PayloadJson::intMember(object, "reserve1");
    s.outstandingLpTokens = PayloadJson::intMember(object, "outstanding_lp_tokens");
    s.creationTxid = PayloadJson::textMember(object, "creation_txid");
    return s;
}
