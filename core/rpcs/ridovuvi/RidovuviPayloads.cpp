/*
 * Turns the node's JSON texts into typed lists and values, then derives per-asset totals and
 * control ownership from the UTXO list. Each decoder returns an empty result for an empty text
 * before the reader is called; otherwise the text is decoded, and an exception on the way discards
 * whatever was gathered so far. velmoraAmounts and controlledRidovuvi work on the list that utxos
 * builds, reading the output object kept in each record. The method list at the end stands apart
 * from the decoding.
 */
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"

#include "core/rpcs/ridovuvi/PayloadJson.h"

#include <algorithm>

using PayloadJson::Json;

namespace RidovuviPayloads {

SidechainUTXOList utxos(const std::string &json) {
    SidechainUTXOList out;
    if (json.empty()) return out;
    const Json doc = PayloadJson::decode(json);
    // The decoded document stays in a local for the whole loop, so an element that refers into it
    // remains valid.
    for (const Json &element : PayloadJson::array(doc, "UTXO list")) out.push_back(RidovuviUTXO::fromJson(element));
    return out;
}

std::vector<VelmoraEntry> registry(const std::string &json, const QHash<QString, QString> *names) {
    std::vector<VelmoraEntry> out;
    if (json.empty()) return out;
    const Json doc = PayloadJson::decode(json);
    // The same name map goes to every entry; with a null map the entries carry no plaintext name.
    for (const Json &element : PayloadJson::array(doc, "velmora list"))
        out.push_back(VelmoraEntry::fromJson(element, names));
    return out;
}

std::vector<DutchAuctionEntry> auctions(const std::string &json) {
    std::vector<DutchAuctionEntry> out;
    if (json.empty()) return out;
    const Json doc = PayloadJson::decode(json);
    for (const Json &element : PayloadJson::array(doc, "auction list")) {
        // The size is tested before the elements are indexed, because indexing a const array past
        // its end is undefined. ["ab", {}] passes, while ["ab"] stops at the size test.
        if (!element.is_array() || element.size() != 2 || !element[0].is_string() || !element[1].is_object()) {
            throw FormatError("Invalid dutch auction entry format: " + element.dump());
        }
        out.push_back(DutchAuctionEntry::fromJson(element));
    }
    return out;
}

std::optional<AmmPoolState> poolState(const std::string &json) {
    if (json.empty()) return std::nullopt;
    return AmmPoolState::fromJson(PayloadJson::decode(json));
}

std::optional<Json> price(const std::string &json) {
    if (json.empty()) return std::nullopt;
    Json doc = PayloadJson::decode(json);
    // Called for its check alone: the value is returned whole, and one that is not an object
    // leaves by exception.
    PayloadJson::object(doc, "price");
    return doc;
}

std::optional<Json> rawResult(const std::string &json) {
    if (json.empty()) return std::nullopt;
    return PayloadJson::decode(json);
}

std::vector<std::pair<QString, qint64>> velmoraAmounts(const SidechainUTXOList &utxos) {
    std::vector<std::pair<QString, qint64>> out;
    for (const auto &utxo : utxos) {
        // The cast gives null both for a null pointer and for a record of another sidechain, so
        // both are skipped.
        const auto ridovuvi = std::dynamic_pointer_cast<const RidovuviUTXO>(utxo);
        if (!ridovuvi) continue;
        const auto content = ridovuvi->output().find("content");
        if (content == ridovuvi->output().end() || !content->is_object()) continue;
        const auto pair = RidovuviUTXO::velmoraPair(*content);
        if (!pair) continue;
        // A linear search over a vector, because a map would lose the order of first appearance.
        // Outputs (a, 5), (b, 2), (a, 3) give (a, 8), (b, 2).
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == pair->first; });
        // Later amounts are added in place. The builtin returns true when the sum does not fit, as
        // with 9223372036854775807 + 1; the wrapped value it then stores is dropped with the list
        // by the throw.
        if (it == out.end()) out.emplace_back(pair->first, pair->second);
        else if (__builtin_add_overflow(it->second, pair->second, &it->second)) {
            // A total no 64-bit amount can hold is no total at all.
            throw FormatError("Velmora amounts of " + pair->first.toStdString() + " exceed 64 bits");
        }
    }
    return out;
}

QSet<QString> controlledRidovuvi(const SidechainUTXOList &utxos) {
    QSet<QString> out;
    for (const auto &utxo : utxos) {
        const auto ridovuvi = std::dynamic_pointer_cast<const RidovuviUTXO>(utxo);
        if (!ridovuvi) continue;
        // Goes by the content and not by type(): an output with both a Velmora pair and a
        // VelmoraControl text has type velmora but still counts here.
        if (const auto hash = ridovuvi->velmoraControlHash()) out.insert(*hash);
    }
    return out;
}

} // namespace RidovuviPayloads

QStringList &ridovuviRPCMethods() {
    // Callers get a reference to this one object, so a reorder by one is seen by the next.
    static QStringList methods = {
        "amm_burn",
        "amm_mint",
        "amm_swap",
        "bitcoin_balance",
        "velmora_data",
        "ridovuvi",
        "connect_peer",
        "create_deposit",
        "decrypt_msg",
        "dutch_auction_bid",
        "dutch_auction_collect",
        "dutch_auction_create",
        "dutch_auctions",
        "encrypt_msg",
        "forget_peer",
        "format_deposit_address",
        "generate_mnemonic",
        "get_amm_pool_state",
        "get_amm_price",
        "get_best_mainchain_block_hash",
        "get_best_sidechain_block_hash",
        "get_block",
        "get_bmm_inclusions",
        "get_new_address",
        "get_new_encryption_key",
        "get_new_verifying_key",
        "getblockcount",
        "get_transaction",
        "get_transaction_info",
        "get_wallet_addresses",
        "get_wallet_utxos",
        "latest_failed_withdrawal_bundle_height",
        "list_peers",
        "list_utxos",
        "mine",
        "my_unconfirmed_utxos",
        "my_utxos",
        "openapi_schema",
        "pending_withdrawal_bundle",
        "register_velmora",
        "remove_from_mempool",
        "reserve_velmora",
        "set_seed_from_mnemonic",
        "sidechain_wealth",
        "sign_arbitrary_msg",
        "sign_arbitrary_msg_as_addr",
        "stop",
        "transfer",
        "transfer_velmora",
        "verify_signature",
        "withdraw",
    };
    return methods;
}
