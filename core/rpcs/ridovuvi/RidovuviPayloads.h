#pragma once

#include "core/rpcs/ridovuvi/AmmPoolState.h"
#include "core/rpcs/ridovuvi/DutchAuctionEntry.h"
#include "core/rpcs/ridovuvi/RidovuviUTXO.h"
#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "core/utils/Errors.h"

#include <QSet>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

// The JSON texts of the node's …Json fields. An empty text means nothing to
// report and is never decoded. Text that does not decode is a FormatError
// with the reader's message; a payload of the wrong shape fails as a whole
// (one bad element fails the list) with FormatError or TypeError.
namespace RidovuviPayloads {

// GetWalletUtxosResponse.utxosJson: an array of UTXO objects.
SidechainUTXOList utxos(const std::string &json);
// ListRidovuviResponse.ridovuviJson: an array of registry triples.
std::vector<VelmoraEntry> registry(const std::string &json, const QHash<QString, QString> *names = nullptr);
// DutchAuctionsResponse.auctionsJson: an array of auction pairs.
std::vector<DutchAuctionEntry> auctions(const std::string &json);
// GetAmmPoolStateResponse.poolStateJson: nothing when empty.
std::optional<AmmPoolState> poolState(const std::string &json);
// GetAmmPriceResponse.priceJson: an object, returned as it is; nothing when empty.
std::optional<nlohmann::ordered_json> price(const std::string &json);
// CallRawResponse.resultJson: any value; nothing when empty.
std::optional<nlohmann::ordered_json> rawResult(const std::string &json);

// Asset id → total amount over every Velmora output, in order of first
// appearance; confirmed or not. FormatError when a total overflows 64 bits.
std::vector<std::pair<QString, qint64>> velmoraAmounts(const SidechainUTXOList &utxos);
// The asset ids whose control output is in the list.
QSet<QString> controlledRidovuvi(const SidechainUTXOList &utxos);

} // namespace RidovuviPayloads

// The node's RPC methods that the debug window offers for raw calls. One
// shared list, made on first use; its users may reorder it in place.
QStringList &ridovuviRPCMethods();
