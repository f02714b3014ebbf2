/*
 * Reads the published fields of a Velmora from a JSON object; the object check runs first, and an
 * exception from a field means that no partly filled details are returned.
 */
#include "core/rpcs/ridovuvi/VelmoraDetails.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

VelmoraDetails VelmoraDetails::fromJson(const nlohmann::ordered_json &object) {
    PayloadJson::object(object, "velmora details");
    VelmoraDetails d;
    d.commitment = PayloadJson::optionalText(object, "commitment");
    d.encryptionPubkey = PayloadJson::optionalText(object, "encryption_pubkey");
    d.signingPubkey = PayloadJson::optionalText(object, "signing_pubkey");
    d.socketAddrV4 = PayloadJson::optionalText(object, "socket_addr_v4");
    d.socketAddrV6 = PayloadJson::optionalText(object, "socket_addr_v6");
    return d;
}
