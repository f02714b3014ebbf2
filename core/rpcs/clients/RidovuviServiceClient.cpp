/*
 * Maps each method of the node's service to one unary call on the transport the caller passes in.
 * A method joins the service prefix and its remote name into a path, names the response type to
 * read and returns the transport's task as it is. Nothing is stored, retried or converted here:
 * checking values and decoding the JSON text inside some responses is left to the caller, such as
 * RidovuviLive.
 */
#include "core/rpcs/clients/RidovuviServiceClient.h"

namespace {
// Package, service and a closing slash, so that a method name can be appended directly:
// "GetBalance" gives "/ridovuvi.v1.RidovuviService/GetBalance". The path is case-sensitive, so the
// remote names begin with a capital although the C++ methods do not.
const QString kRidovuviPrefix = QStringLiteral("/ridovuvi.v1.RidovuviService/");
}

// An ordinary function and not a coroutine, like the others here: it adds no frame of its own,
// copies neither transport nor request, and leaves errors as the transport reports them.
QCoro::Task<ridovuvi::v1::GetBalanceResponse> RidovuviServiceClient::getBalance(
    const ConnectTransport &transport, const ridovuvi::v1::GetBalanceRequest &request) {
    // The response type is written out because no argument would let the compiler deduce it. It
    // must belong to the same remote method as the path, as the compiler does not check one
    // against the other.
    return transport.unary<ridovuvi::v1::GetBalanceResponse>(kRidovuviPrefix + QStringLiteral("GetBalance"), request);
}

QCoro::Task<ridovuvi::v1::GetBlockCountResponse> RidovuviServiceClient::getBlockCount(
    const ConnectTransport &transport, const ridovuvi::v1::GetBlockCountRequest &request) {
    return transport.unary<ridovuvi::v1::GetBlockCountResponse>(kRidovuviPrefix + QStringLiteral("GetBlockCount"),
                                                                request);
}

// A node without a best block is no error at this level: the hash field is then empty, and
// bestHashOf turns that into nothing.
QCoro::Task<ridovuvi::v1::GetBestSidechainBlockHashResponse> RidovuviServiceClient::getBestSidechainBlockHash(
    const ConnectTransport &transport, const ridovuvi::v1::GetBestSidechainBlockHashRequest &request) {
    return transport.unary<ridovuvi::v1::GetBestSidechainBlockHashResponse>(
        kRidovuviPrefix + QStringLiteral("GetBestSidechainBlockHash"), request);
}

// Serves both getDepositAddress and getSideAddress of RidovuviLive. The remote method knows no
// difference between them; the deposit format is added afterwards.
QCoro::Task<ridovuvi::v1::GetNewAddressResponse> RidovuviServiceClient::getNewAddress(
    const ConnectTransport &transport, const ridovuvi::v1::GetNewAddressRequest &request) {
    return transport.unary<ridovuvi::v1::GetNewAddressResponse>(kRidovuviPrefix + QStringLiteral("GetNewAddress"),
                                                                request);
}

// The outputs arrive as JSON text in a single field, so a well-formed response can still hold a
// payload that fails to decode later.
QCoro::Task<ridovuvi::v1::GetWalletUtxosResponse> RidovuviServiceClient::getWalletUtxos(
    const ConnectTransport &transport, const ridovuvi::v1::GetWalletUtxosRequest &request) {
    return transport.unary<ridovuvi::v1::GetWalletUtxosResponse>(kRidovuviPrefix + QStringLiteral("GetWalletUtxos"),
                                                                 request);
}

// Moves the chain's own coin, with amount and fee in satoshis. Assets go through transferVelmora,
// which also names an asset id.
QCoro::Task<ridovuvi::v1::TransferResponse> RidovuviServiceClient::transfer(
    const ConnectTransport &transport, const ridovuvi::v1::TransferRequest &request) {
    return transport.unary<ridovuvi::v1::TransferResponse>(kRidovuviPrefix + QStringLiteral("Transfer"), request);
}

// The request carries two separate fees, one for the sidechain and one for the mainchain.
QCoro::Task<ridovuvi::v1::WithdrawResponse> RidovuviServiceClient::withdraw(
    const ConnectTransport &transport, const ridovuvi::v1::WithdrawRequest &request) {
    return transport.unary<ridovuvi::v1::WithdrawResponse>(kRidovuviPrefix + QStringLiteral("Withdraw"), request);
}

// The path stays the same whatever is called: the name of the inner method and its parameters, as
// JSON text, travel inside the request.
QCoro::Task<ridovuvi::v1::CallRawResponse> RidovuviServiceClient::callRaw(const ConnectTransport &transport,
                                                                          const ridovuvi::v1::CallRawRequest &request) {
    return transport.unary<ridovuvi::v1::CallRawResponse>(kRidovuviPrefix + QStringLiteral("CallRaw"), request);
}

// The response is handed over by value, which lets the caller move the large registry text out of
// it instead of copying it.
QCoro::Task<ridovuvi::v1::ListRidovuviResponse> RidovuviServiceClient::listRidovuvi(
    const ConnectTransport &transport, const ridovuvi::v1::ListRidovuviRequest &request) {
    return transport.unary<ridovuvi::v1::ListRidovuviResponse>(kRidovuviPrefix + QStringLiteral("ListRidovuvi"),
                                                               request);
}

// Takes only the plaintext name. The supply and the data of the asset belong to registerVelmora.
QCoro::Task<ridovuvi::v1::ReserveVelmoraResponse> RidovuviServiceClient::reserveVelmora(
    const ConnectTransport &transport, const ridovuvi::v1::ReserveVelmoraRequest &request) {
    return transport.unary<ridovuvi::v1::ReserveVelmoraResponse>(kRidovuviPrefix + QStringLiteral("ReserveVelmora"),
                                                                 request);
}

QCoro::Task<ridovuvi::v1::RegisterVelmoraResponse> RidovuviServiceClient::registerVelmora(
    const ConnectTransport &transport, const ridovuvi::v1::RegisterVelmoraRequest &request) {
    return transport.unary<ridovuvi::v1::RegisterVelmoraResponse>(kRidovuviPrefix + QStringLiteral("RegisterVelmora"),
                                                                  request);
}

QCoro::Task<ridovuvi::v1::TransferVelmoraResponse> RidovuviServiceClient::transferVelmora(
    const ConnectTransport &transport, const ridovuvi::v1::TransferVelmoraRequest &request) {
    return transport.unary<ridovuvi::v1::TransferVelmoraResponse>(kRidovuviPrefix + QStringLiteral("TransferVelmora"),
                                                                  request);
}

// The request has nothing to fill in, so callers pass a default one. The answer has the same key
// field as that of getNewVerifyingKey, which is why one template reads both.
QCoro::Task<ridovuvi::v1::GetNewEncryptionKeyResponse> RidovuviServiceClient::getNewEncryptionKey(
    const ConnectTransport &transport, const ridovuvi::v1::GetNewEncryptionKeyRequest &request) {
    return transport.unary<ridovuvi::v1::GetNewEncryptionKeyResponse>(
        kRidovuviPrefix + QStringLiteral("GetNewEncryptionKey"), request);
}

QCoro::Task<ridovuvi::v1::GetNewVerifyingKeyResponse> RidovuviServiceClient::getNewVerifyingKey(
    const ConnectTransport &transport, const ridovuvi::v1::GetNewVerifyingKeyRequest &request) {
    return transport.unary<ridovuvi::v1::GetNewVerifyingKeyResponse>(
        kRidovuviPrefix + QStringLiteral("GetNewVerifyingKey"), request);
}

QCoro::Task<ridovuvi::v1::EncryptMsgResponse> RidovuviServiceClient::encryptMsg(
    const ConnectTransport &transport, const ridovuvi::v1::EncryptMsgRequest &request) {
    return transport.unary<ridovuvi::v1::EncryptMsgResponse>(kRidovuviPrefix + QStringLiteral("EncryptMsg"), request);
}

// The request names the encryption public key again, beside the ciphertext, and the plaintext in
// the answer is hex.
QCoro::Task<ridovuvi::v1::DecryptMsgResponse> RidovuviServiceClient::decryptMsg(
    const ConnectTransport &transport, const ridovuvi::v1::DecryptMsgRequest &request) {
    return transport.unary<ridovuvi::v1::DecryptMsgResponse>(kRidovuviPrefix + QStringLiteral("DecryptMsg"), request);
}

QCoro::Task<ridovuvi::v1::GetAmmPoolStateResponse> RidovuviServiceClient::getAmmPoolState(
    const ConnectTransport &transport, const ridovuvi::v1::GetAmmPoolStateRequest &request) {
    return transport.unary<ridovuvi::v1::GetAmmPoolStateResponse>(kRidovuviPrefix + QStringLiteral("GetAmmPoolState"),
                                                                  request);
}

QCoro::Task<ridovuvi::v1::GetAmmPriceResponse> RidovuviServiceClient::getAmmPrice(
    const ConnectTransport &transport, const ridovuvi::v1::GetAmmPriceRequest &request) {
    return transport.unary<ridovuvi::v1::GetAmmPriceResponse>(kRidovuviPrefix + QStringLiteral("GetAmmPrice"), request);
}

// The answer holds the amount received and is the direct result of the swap.
QCoro::Task<ridovuvi::v1::AmmSwapResponse> RidovuviServiceClient::ammSwap(const ConnectTransport &transport,
                                                                          const ridovuvi::v1::AmmSwapRequest &request) {
    return transport.unary<ridovuvi::v1::AmmSwapResponse>(kRidovuviPrefix + QStringLiteral("AmmSwap"), request);
}

// Like the registry, the whole list comes as one JSON text, without paging.
QCoro::Task<ridovuvi::v1::DutchAuctionsResponse> RidovuviServiceClient::dutchAuctions(
    const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionsRequest &request) {
    return transport.unary<ridovuvi::v1::DutchAuctionsResponse>(kRidovuviPrefix + QStringLiteral("DutchAuctions"),
                                                                request);
}

QCoro::Task<ridovuvi::v1::DutchAuctionCreateResponse> RidovuviServiceClient::dutchAuctionCreate(
    const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionCreateRequest &request) {
    return transport.unary<ridovuvi::v1::DutchAuctionCreateResponse>(
        kRidovuviPrefix + QStringLiteral("DutchAuctionCreate"), request);
}

// The bid names its auction by id, and the answer reports a base amount where the creating call
// reports a transaction id.
QCoro::Task<ridovuvi::v1::DutchAuctionBidResponse> RidovuviServiceClient::dutchAuctionBid(
    const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionBidRequest &request) {
    return transport.unary<ridovuvi::v1::DutchAuctionBidResponse>(kRidovuviPrefix + QStringLiteral("DutchAuctionBid"),
                                                                  request);
}
