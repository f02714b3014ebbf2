/*
 * Writes the registration texts that are set as JSON; a text that is set but empty is still
 * written, as an empty string.
 */
#include "core/rpcs/ridovuvi/VelmoraRequest.h"

nlohmann::ordered_json VelmoraRequest::toJson() const {
    // Without this start value an empty request would be null and not {}.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    auto put = [&out](const char *name, const std::optional<QString> &value) {
        if (value) out[name] = value->toStdString();
    };
    put("commitment", commitment);
    put("encryption_pubkey", encryptionPubkey);
    put("signing_pubkey", signingPubkey);
    put("socket_addr_v4", socketAddrV4);
    put("socket_addr_v6", socketAddrV6);
    return out;
}
