/*
 * Turns wallet, asset and auction operations into protobuf requests, sends them to the node
 * through RidovuviServiceClient over one shared transport, and converts the replies into the
 * program's own types. Two operations look further: balance asks the orchestrator, and
 * getBlockchainInfo adds the tip height of the public explorer. The work sits in free coroutines
 * that take the transport and the memos by shared pointer, so a call under way does not depend on
 * the object that began it. Registry and auction answers are compared with a memo first and
 * decoded only when their text, or for the registry the names, differ.
 */
#include "core/rpcs/clients/RidovuviLive.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/RidovuviServiceClient.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/utils/Behind.h"
#include "core/utils/DepositAddress.h"
#include "core/utils/Hex.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"

#include <QStringDecoder>
#include <algorithm>

using namespace ridovuvi::v1;
using Transport = std::shared_ptr<const ConnectTransport>;

// Every operation is a request built here and a coroutine that awaits the
// call and converts its answer. The coroutines hold the transport themselves
// and never touch this object after an await.

namespace {

// Protobuf string fields hold UTF-8, as toStdString writes it and fromStdString reads it, so text
// outside ASCII survives both directions.
std::string std8(const QString &text) { return text.toStdString(); }
QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

// Serves the calls whose response has a txid() field, whatever its type: the template lets
// transfer, withdraw, reservation and the rest share one conversion. A failure of the call is
// rethrown by the co_await and passes through.
template <class Response>
QCoro::Task<QString> txidOf(QCoro::Task<Response> call) {
    // The task is a parameter and so lives in this frame until the call has finished. The response
    // is taken by value, as text() below still reads from it.
    const Response r = co_await std::move(call);
    co_return text(r.txid());
}

// The same as txidOf for responses that carry a key(), which are those of the encryption key and
// the verifying key.
template <class Response>
QCoro::Task<QString> keyOf(QCoro::Task<Response> call) {
    const Response r = co_await std::move(call);
    co_return text(r.key());
}

// The transport comes by value: the shared pointer in this frame keeps it alive while the call is
// pending, even if its owner goes. getBlockCount and getBlockchainInfo both read the height here.
QCoro::Task<qint64> blockCountOf(Transport client) {
    const GetBlockCountResponse r = co_await RidovuviServiceClient::getBlockCount(*client, GetBlockCountRequest());
    co_return r.count();
}

QCoro::Task<std::optional<QString>> bestHashOf(Transport client) {
    const GetBestSidechainBlockHashResponse r =
        co_await RidovuviServiceClient::getBestSidechainBlockHash(*client, GetBestSidechainBlockHashRequest());
    // Protobuf gives an unset string as an empty one, so empty means the node named no best block.
    // Callers get nothing instead of a hash of no characters.
    if (r.hash().empty()) co_return std::nullopt;
    co_return text(r.hash());
}

// A free function and not a method, so that the closure of encryptMsgAction can run it without a
// RidovuviLive.
QCoro::Task<QString> encryptWith(Transport client, EncryptMsgArgs args) {
    EncryptMsgRequest request;
    request.set_msg(std8(args.msg));
    request.set_encryption_pubkey(std8(args.encryptionPubkey));
    const EncryptMsgResponse r = co_await RidovuviServiceClient::encryptMsg(*client, request);
    co_return text(r.ciphertext());
}

// The counterpart of encryptWith. The node returns the plaintext as hex, so the call can succeed
// and this still throw FormatError, when the bytes are not a valid message.
QCoro::Task<QString> decryptWith(Transport client, DecryptMsgArgs args) {
    DecryptMsgRequest request;
    request.set_ciphertext(std8(args.ciphertext));
    request.set_encryption_pubkey(std8(args.encryptionPubkey));
    const DecryptMsgResponse r = co_await RidovuviServiceClient::decryptMsg(*client, request);
    co_return RidovuviLive::decodeHexMessage(text(r.plaintext()));
}

// The sibling wallet's hash → name records, or nothing when they cannot be
// read (no store registered, an unreadable value): names are a nicety.
QCoro::Task<std::optional<QHash<QString, QString>>> hashNames() {
    // An unset value and an empty map are different results: the first makes the registry decode
    // with a null names pointer, the second with a pointer to an empty map. The memo tells them
    // apart too.
    std::optional<QHash<QString, QString>> names;
    try {
        const auto settings = locator().get<DorvaneClientSettings>();
        const HashNameMappingSetting stored = co_await settings->getValue(HashNameMappingSetting());
        names = stored.value().names();
    } catch (...) {
        names.reset();
    }
    co_return names;
}

// Asks the node each time and saves only the decoding. For example, a first answer is decoded
// (decodes is 1); the same bytes with the same names return the held list (still 1); other bytes
// that give equal entries are decoded (2), yet the first list is returned again, at the same
// address.
QCoro::Task<VelmoraList> registryWithNames(Transport client, std::shared_ptr<RidovuviLive::RegistryMemo> memo,
                                           std::optional<QHash<QString, QString>> names) {
    ListRidovuviResponse r = co_await RidovuviServiceClient::listRidovuvi(*client, ListRidovuviRequest());
    // Moved out of the response, not copied, as the text can be large. The shared pointer then
    // lets the worker and the memo use one buffer, and const keeps either from changing it.
    auto json = std::make_shared<const std::string>(std::move(*r.mutable_ridovuvi_json()));
    // The registry of thousands of assets is asked for every few seconds and
    // is mostly unchanged: an answer equal to the last, read with the same
    // names, gives the very list it gave then.
    if (memo->json && *memo->json == *json && memo->names == names) {
        // A copy: co_return of a member would move it out of the memo.
        VelmoraList kept = memo->entries;
        co_return kept;
    }
    // A large answer is decoded off the event loop (a named work: the
    // compiler destroys a lambda temporary of a co_await expression twice).
    const VelmoraList last = memo->entries;
    // Captures copies and never the memo: the work runs off the event loop, where reading the memo
    // would race with another call that writes it. The names pointer handed to the decoder points
    // into the lambda's own copy, which lasts as long as the lambda.
    const auto decode = [json, names, last]() -> VelmoraList {
        auto decoded = std::make_shared<const std::vector<VelmoraEntry>>(
            RidovuviPayloads::registry(*json, names ? &*names : nullptr));
        // Other bytes for the same entries keep the list held, which readers
        // then know by its address without comparing it.
        if (last && *last == *decoded) return last;
        return decoded;
    };
    // If decoding throws, nothing below runs and the memo still describes the last good answer, so
    // a malformed reply is not remembered.
    VelmoraList entries = co_await Behind::run(decode);
    // Counts the decoding itself, also when it ended in the list already held.
    ++memo->decodes;
    // The text, names and entries are replaced together with no await between them, so another
    // call on the event loop cannot see the text of one answer beside the list of another. Of two
    // overlapping calls, the one that finishes last sets the memo.
    memo->json = std::move(json);
    memo->names = std::move(names);
    // Copied, as the same list is returned on the next line. The copy shares the entries and does
    // not duplicate them.
    memo->entries = entries;
    co_return entries;
}

// Thousands of auctions make an answer of a megabyte or more, asked for every
// few seconds and mostly unchanged: as the registry's.
QCoro::Task<DutchAuctionList> auctionsOf(Transport client, std::shared_ptr<RidovuviLive::AuctionsMemo> memo) {
    // Follows registryWithNames step by step, except that the text alone is the key: no names go
    // into the decoding of an auction.
    DutchAuctionsResponse r = co_await RidovuviServiceClient::dutchAuctions(*client, DutchAuctionsRequest());
    auto json = std::make_shared<const std::string>(std::move(*r.mutable_auctions_json()));
    if (memo->json && *memo->json == *json) {
        DutchAuctionList kept = memo->auctions;
        co_return kept;
    }
    // Taken before the await, so the worker compares with this list even if another call replaces
    // the memo meanwhile.
    const DutchAuctionList last = memo->auctions;
    const auto decode = [json, last]() -> DutchAuctionList {
        auto decoded = std::make_shared<const std::vector<DutchAuctionEntry>>(RidovuviPayloads::auctions(*json));
        // Other bytes for the same auctions keep the list held, which readers
        // then know by its address without comparing it.
        if (last && *last == *decoded) return last;
        return decoded;
    };
    // As with the registry, a throw here leaves the memo as it was.
    DutchAuctionList auctions = co_await Behind::run(decode);
    ++memo->decodes;
    memo->json = std::move(json);
    memo->auctions = auctions;
    co_return auctions;
}

// Plain HTTP to the loopback address of this machine. The port goes into the base URL here, so a
// transport already made keeps its port.
std::shared_ptr<const ConnectTransport> defaultTransport() {
    const QString baseUrl = QStringLiteral("http://127.0.0.1:") + QString::number(instancePort());
    return std::make_shared<const ConnectTransport>(baseUrl, unaryHttpClient());
}

} // namespace

RidovuviLive::RidovuviLive() : RidovuviLive(defaultTransport()) {}

// The binary type given to the base is what binaryType() returns later, in balance and
// getBlockchainInfo. Both memos start empty, so the first answers are always decoded.
RidovuviLive::RidovuviLive(std::shared_ptr<const ConnectTransport> client)
    : RidovuviRPC(orchestrator::v1::BINARY_TYPE_RIDOVUVI), _client(std::move(client)) {}

// For example, "4869" is the bytes 48 and 69 and gives "Hi", while "c3" alone begins a two-byte
// sequence that never ends and throws FormatError.
QString RidovuviLive::decodeHexMessage(const QString &hex) {
    const QByteArray bytes = hexDecode(hex);
    // Strict: a leading byte-order mark is kept as a character, and any
    // malformed sequence fails instead of turning into U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The result must be a QString and not auto: decode() returns a lazy object that converts only
    // when it is assigned to a string. With auto, hasError() would be asked before a byte was
    // read.
    QString out = decoder.decode(bytes);
    if (decoder.hasError()) throw FormatError("Invalid UTF-8 in the decrypted message.");
    return out;
}

// Goes to the orchestrator and not to the node, unlike getBalance. The pair is confirmed, then
// pending, in whole coins: 150,000,000 satoshis become 1.5.
QCoro::Task<std::pair<double, double>> RidovuviLive::balance() {
    const auto orchestrator = locator().get<OrchestratorRPC>();
    const auto type = static_cast<orchestrator::v1::BinaryType>(binaryType());
    const orchestrator::v1::GetSidechainBalanceResponse r = co_await orchestrator->getSidechainBalance(type);
    co_return std::make_pair(double(r.confirmed_sats()) / 100'000'000.0, double(r.pending_sats()) / 100'000'000.0);
}

QCoro::Task<QStringList> RidovuviLive::binaryArgs() { co_return QStringList(); }

QCoro::Task<SidechainUTXOList> RidovuviLive::listUTXOs() {
    const Transport client = _client;
    const GetWalletUtxosResponse r = co_await RidovuviServiceClient::getWalletUtxos(*client, GetWalletUtxosRequest());
    co_return RidovuviPayloads::utxos(r.utxos_json());
}

// The co_return after the throw is never reached but makes this a coroutine. The error is
// therefore kept in the task and appears when the caller awaits it, not at the call itself.
QCoro::Task<std::vector<CoreTransaction>> RidovuviLive::listTransactions() {
    throw StateError("listTransactions is not implemented for Ridovuvi");
    co_return std::vector<CoreTransaction>();
}

QCoro::Task<QString> RidovuviLive::getDepositAddress() {
    // The slot first: without a descriptor no address is spent.
    const int slot = chain()->slot();
    const Transport client = _client;
    const GetNewAddressResponse r = co_await RidovuviServiceClient::getNewAddress(*client, GetNewAddressRequest());
    co_return formatDepositAddress(text(r.address()), slot);
}

// Sends the same request as getDepositAddress but returns the address bare, without the slot
// formatting that a deposit from layer 1 needs.
QCoro::Task<QString> RidovuviLive::getSideAddress() {
    const Transport client = _client;
    const GetNewAddressResponse r = co_await RidovuviServiceClient::getNewAddress(*client, GetNewAddressRequest());
    co_return text(r.address());
}

QCoro::Task<qint64> RidovuviLive::getBlockCount() { return blockCountOf(_client); }

QCoro::Task<std::optional<QString>> RidovuviLive::getBestSidechainBlockHash() { return bestHashOf(_client); }

// Three questions are asked one after the other. A failure of either node call fails the whole,
// while the explorer's height is optional. What is needed of this object is read before the first
// await.
QCoro::Task<BlockchainInfo> RidovuviLive::getBlockchainInfo() {
    const Transport client = _client;
    const BinaryType type = binaryType();
    const qint64 blocks = co_await blockCountOf(client);
    // Gives nothing, and does not throw, when the explorer is unreachable, too slow or has no
    // height for this chain. A hung explorer delays the result until the time limit of the fetch.
    const std::optional<qint64> headers = co_await SidechainRPC::explorerHeadersFor(type);
    const std::optional<QString> hash = co_await bestHashOf(client);
    BlockchainInfo info;
    // The node reports no chain name of its own: the layer-1 network it runs
    // on is the configured one.
    const auto network = locator().maybeGet<BitcoinNetworkInfo>();
    info.chain = network ? NetworkExtensions::toReadableNet(network->network()) : QStringLiteral("unknown");
    info.blocks = blocks;
    // Without the explorer the node's own height stands in, which makes the progress below 1.0.
    info.headers = headers.value_or(blocks);
    info.bestblockhash = hash.value_or(QString());
    // For 750 blocks of 1000 headers this is 0.75. A node level with or ahead of the explorer,
    // such as 1200 of 1000, counts as complete, and zero headers also give 1.0, so nothing is
    // divided by zero.
    info.verificationprogress = info.headers > 0 && info.blocks < info.headers
                                    ? std::max(0.0, double(info.blocks) / double(info.headers))
                                    : 1.0;
    co_return info;
}

QCoro::Task<std::optional<nlohmann::ordered_json>> RidovuviLive::callRAW(QString method,
                                                                         std::optional<nlohmann::ordered_json> params) {
    const Transport client = _client;
    CallRawRequest request;
    request.set_method(std8(method));
    // Absent parameters and a JSON null are treated alike: the field stays unset. An empty array
    // is not null and is sent as "[]".
    if (params && !params->is_null()) request.set_params_json(params->dump());
    const CallRawResponse r = co_await RidovuviServiceClient::callRaw(*client, request);
    co_return RidovuviPayloads::rawResult(r.result_json());
}

// The amount is in whole coins and is converted before the node is asked, so a bad amount sends
// nothing. An amount of 0.5 goes out as 50,000,000 satoshis.
QCoro::Task<QString> RidovuviLive::sideSend(QString address, double amount) {
    const Transport client = _client;
    TransferRequest request;
    request.set_address(std8(address));
    // Throws for an amount that is no number of satoshis.
    request.set_amount_sats(btcToSatoshi(amount));
    // The fee of 0.00001 coins is 1000 satoshis, the value of kFixedFeeSats. The two constants
    // must change together, or sends and asset transfers would pay different fees.
    request.set_fee_sats(btcToSatoshi(kFixedFee));
    co_return co_await txidOf(RidovuviServiceClient::transfer(*client, request));
}

// Needs no call, since sideSend charges exactly this constant.
QCoro::Task<double> RidovuviLive::sideEstimateFee() { co_return kFixedFee; }

// Unlike sideSend, takes satoshis already and lets the caller set both the sidechain and the
// mainchain fee.
QCoro::Task<QString> RidovuviLive::withdraw(QString address, qint64 amountSats, qint64 sideFeeSats,
                                            qint64 mainFeeSats) {
    WithdrawRequest request;
    request.set_address(std8(address));
    request.set_amount_sats(amountSats);
    request.set_side_fee_sats(sideFeeSats);
    request.set_main_fee_sats(mainFeeSats);
    return txidOf(RidovuviServiceClient::withdraw(*_client, request));
}

QCoro::Task<VelmoraList> RidovuviLive::listRidovuvi() {
    const Transport client = _client;
    // Holding the memo by shared pointer lets the result be stored after the awaits without
    // reaching through this object.
    const auto memo = registryMemo_;
    // Read before the node is asked: a name saved meanwhile shows next time.
    std::optional<QHash<QString, QString>> names = co_await hashNames();
    co_return co_await registryWithNames(client, memo, std::move(names));
}

// Shares the memo with listRidovuvi. Calls that alternate between two sets of names therefore
// decode every time, even when the node's answer is the same.
QCoro::Task<VelmoraList> RidovuviLive::listRidovuviNamed(std::optional<QHash<QString, QString>> names) {
    return registryWithNames(_client, registryMemo_, std::move(names));
}

// Total and available amounts stay integers in satoshis, where balance gives doubles in coins.
QCoro::Task<BalanceResponse> RidovuviLive::getBalance() {
    const Transport client = _client;
    const ridovuvi::v1::GetBalanceResponse r =
        co_await RidovuviServiceClient::getBalance(*client, ridovuvi::v1::GetBalanceRequest());
    BalanceResponse out;
    out.totalSats = r.total_sats();
    out.availableSats = r.available_sats();
    co_return out;
}

QCoro::Task<DutchAuctionList> RidovuviLive::dutchAuctions() { return auctionsOf(_client, auctionsMemo_); }

QCoro::Task<std::optional<AmmPoolState>> RidovuviLive::getAmmPoolState(QString asset0, QString asset1) {
    const Transport client = _client;
    GetAmmPoolStateRequest request;
    request.set_asset0(std8(asset0));
    request.set_asset1(std8(asset1));
    const GetAmmPoolStateResponse r = co_await RidovuviServiceClient::getAmmPoolState(*client, request);
    co_return RidovuviPayloads::poolState(r.pool_state_json());
}

// Base and quote are sent in the order given. The price comes back as JSON for the caller to read.
QCoro::Task<std::optional<nlohmann::ordered_json>> RidovuviLive::getAmmPrice(QString base, QString quote) {
    const Transport client = _client;
    GetAmmPriceRequest request;
    request.set_base(std8(base));
    request.set_quote(std8(quote));
    const GetAmmPriceResponse r = co_await RidovuviServiceClient::getAmmPrice(*client, request);
    co_return RidovuviPayloads::price(r.price_json());
}

// The amount counts units of assetSpend, and the result counts units of assetReceive. No
// transaction id is returned, unlike the transfers.
QCoro::Task<qint64> RidovuviLive::ammSwap(qint64 amountSpend, QString assetSpend, QString assetReceive) {
    const Transport client = _client;
    AmmSwapRequest request;
    request.set_asset_spend(std8(assetSpend));
    request.set_asset_receive(std8(assetReceive));
    request.set_amount_spend(amountSpend);
    const AmmSwapResponse r = co_await RidovuviServiceClient::ammSwap(*client, request);
    co_return r.amount_receive();
}

QCoro::Task<QString> RidovuviLive::dutchAuctionCreate(DutchAuctionParams params) {
    DutchAuctionCreateRequest request;
    request.set_start_block(params.startBlock);
    request.set_duration(params.duration);
    request.set_base_asset(std8(params.baseAsset));
    request.set_base_amount(params.baseAmount);
    request.set_quote_asset(std8(params.quoteAsset));
    request.set_initial_price(params.initialPrice);
    request.set_final_price(params.finalPrice);
    return txidOf(RidovuviServiceClient::dutchAuctionCreate(*_client, request));
}

// Returns the base amount in the node's answer, not a transaction id as dutchAuctionCreate does.
QCoro::Task<qint64> RidovuviLive::dutchAuctionBid(QString auctionId, qint64 bidSize) {
    const Transport client = _client;
    DutchAuctionBidRequest request;
    request.set_dutch_auction_id(std8(auctionId));
    request.set_bid_size(bidSize);
    const DutchAuctionBidResponse r = co_await RidovuviServiceClient::dutchAuctionBid(*client, request);
    co_return r.base_amount();
}

// The amount is in units of the asset, while the fee is in satoshis and fixed.
QCoro::Task<QString> RidovuviLive::transferVelmora(qint64 amount, QString assetId, QString dest) {
    TransferVelmoraRequest request;
    request.set_asset_id(std8(assetId));
    request.set_dest(std8(dest));
    request.set_amount(amount);
    request.set_fee_sats(kFixedFeeSats);
    return txidOf(RidovuviServiceClient::transferVelmora(*_client, request));
}

// The name is sent as typed; no hashing happens on this side.
QCoro::Task<QString> RidovuviLive::reserveVelmora(QString plaintextName) {
    ReserveVelmoraRequest request;
    request.set_name(std8(plaintextName));
    return txidOf(RidovuviServiceClient::reserveVelmora(*_client, request));
}

// The initial supply travels in a field of its own, beside the JSON text built from the request
// object.
QCoro::Task<QString> RidovuviLive::registerVelmora(QString plaintextName, VelmoraRequest velmora) {
    RegisterVelmoraRequest request;
    request.set_plaintext_name(std8(plaintextName));
    request.set_initial_supply(velmora.initialSupply);
    request.set_data_json(velmora.toJson().dump());
    return txidOf(RidovuviServiceClient::registerVelmora(*_client, request));
}

QCoro::Task<QString> RidovuviLive::getNewEncryptionKey() {
    return keyOf(RidovuviServiceClient::getNewEncryptionKey(*_client, GetNewEncryptionKeyRequest()));
}

QCoro::Task<QString> RidovuviLive::getNewVerifyingKey() {
    return keyOf(RidovuviServiceClient::getNewVerifyingKey(*_client, GetNewVerifyingKeyRequest()));
}

QCoro::Task<QString> RidovuviLive::encryptMsg(EncryptMsgArgs args) { return encryptWith(_client, std::move(args)); }

QCoro::Task<QString> RidovuviLive::decryptMsg(DecryptMsgArgs args) { return decryptWith(_client, std::move(args)); }

// The closure captures the transport and not this object, so it may be kept and called after the
// object is gone. The lambda is no coroutine: it hands encryptWith its own copy of the pointer, so
// a pending call does not need the closure either.
EncryptMsgAction RidovuviLive::encryptMsgAction() const {
    Transport client = _client;
    return [client](EncryptMsgArgs args) { return encryptWith(client, std::move(args)); };
}

// Built as encryptMsgAction is, with the same lifetime.
DecryptMsgAction RidovuviLive::decryptMsgAction() const {
    Transport client = _client;
    return [client](DecryptMsgArgs args) { return decryptWith(client, std::move(args)); };
}
