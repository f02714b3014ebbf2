/*
 * Typed entry points for the calls of one remote service: a method takes a transport and a filled
 * protobuf request and hands back a task that yields the matching protobuf response. The methods
 * are static and the class has no data members, so there is no object to create and no connection
 * kept here; the transport passed in carries the call. Nothing learned from one call is held for
 * the next, and the class enforces no order between calls.
 */
#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "ridovuvi/v1/ridovuvi.pb.h"

// Calls of ridovuvi.v1.RidovuviService, one per method: the transport's unary call
// with the method's path; no extra headers, no time limit, no cancellation.
class RidovuviServiceClient {
public:
    // Transport and request come in by reference, here and in the methods below, so a caller that
    // stores the task rather than awaiting it in the same expression should keep both alive until
    // it finishes. A temporary request is gone at the end of the full expression.
    static QCoro::Task<ridovuvi::v1::GetBalanceResponse> getBalance(const ConnectTransport &transport,
                                                                    const ridovuvi::v1::GetBalanceRequest &request);
    static QCoro::Task<ridovuvi::v1::GetBlockCountResponse> getBlockCount(
        const ConnectTransport &transport, const ridovuvi::v1::GetBlockCountRequest &request);
    static QCoro::Task<ridovuvi::v1::GetBestSidechainBlockHashResponse> getBestSidechainBlockHash(
        const ConnectTransport &transport, const ridovuvi::v1::GetBestSidechainBlockHashRequest &request);
    // The class does not remember the response, so whatever a later call needs from it has to be
    // kept by the caller.
    static QCoro::Task<ridovuvi::v1::GetNewAddressResponse> getNewAddress(
        const ConnectTransport &transport, const ridovuvi::v1::GetNewAddressRequest &request);
    static QCoro::Task<ridovuvi::v1::GetWalletUtxosResponse> getWalletUtxos(
        const ConnectTransport &transport, const ridovuvi::v1::GetWalletUtxosRequest &request);
    // A failed task does not tell whether the service acted on the request, since a reply can get
    // lost on the way back. Repeating the call blindly may therefore run it twice.
    static QCoro::Task<ridovuvi::v1::TransferResponse> transfer(const ConnectTransport &transport,
                                                                const ridovuvi::v1::TransferRequest &request);
    static QCoro::Task<ridovuvi::v1::WithdrawResponse> withdraw(const ConnectTransport &transport,
                                                                const ridovuvi::v1::WithdrawRequest &request);
    static QCoro::Task<ridovuvi::v1::CallRawResponse> callRaw(const ConnectTransport &transport,
                                                              const ridovuvi::v1::CallRawRequest &request);
    static QCoro::Task<ridovuvi::v1::ListRidovuviResponse> listRidovuvi(
        const ConnectTransport &transport, const ridovuvi::v1::ListRidovuviRequest &request);
    // Nothing in this class links the call to registerVelmora; a flow that needs both in order has
    // to await one before it starts the other.
    static QCoro::Task<ridovuvi::v1::ReserveVelmoraResponse> reserveVelmora(
        const ConnectTransport &transport, const ridovuvi::v1::ReserveVelmoraRequest &request);
    static QCoro::Task<ridovuvi::v1::RegisterVelmoraResponse> registerVelmora(
        const ConnectTransport &transport, const ridovuvi::v1::RegisterVelmoraRequest &request);
    static QCoro::Task<ridovuvi::v1::TransferVelmoraResponse> transferVelmora(
        const ConnectTransport &transport, const ridovuvi::v1::TransferVelmoraRequest &request);
    static QCoro::Task<ridovuvi::v1::GetNewEncryptionKeyResponse> getNewEncryptionKey(
        const ConnectTransport &transport, const ridovuvi::v1::GetNewEncryptionKeyRequest &request);
    static QCoro::Task<ridovuvi::v1::GetNewVerifyingKeyResponse> getNewVerifyingKey(
        const ConnectTransport &transport, const ridovuvi::v1::GetNewVerifyingKeyRequest &request);
    static QCoro::Task<ridovuvi::v1::EncryptMsgResponse> encryptMsg(const ConnectTransport &transport,
                                                                    const ridovuvi::v1::EncryptMsgRequest &request);
    static QCoro::Task<ridovuvi::v1::DecryptMsgResponse> decryptMsg(const ConnectTransport &transport,
                                                                    const ridovuvi::v1::DecryptMsgRequest &request);
    static QCoro::Task<ridovuvi::v1::GetAmmPoolStateResponse> getAmmPoolState(
        const ConnectTransport &transport, const ridovuvi::v1::GetAmmPoolStateRequest &request);
    static QCoro::Task<ridovuvi::v1::GetAmmPriceResponse> getAmmPrice(const ConnectTransport &transport,
                                                                      const ridovuvi::v1::GetAmmPriceRequest &request);
    static QCoro::Task<ridovuvi::v1::AmmSwapResponse> ammSwap(const ConnectTransport &transport,
                                                              const ridovuvi::v1::AmmSwapRequest &request);
    static QCoro::Task<ridovuvi::v1::DutchAuctionsResponse> dutchAuctions(
        const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionsRequest &request);
    static QCoro::Task<ridovuvi::v1::DutchAuctionCreateResponse> dutchAuctionCreate(
        const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionCreateRequest &request);
    static QCoro::Task<ridovuvi::v1::DutchAuctionBidResponse> dutchAuctionBid(
        const ConnectTransport &transport, const ridovuvi::v1::DutchAuctionBidRequest &request);
};
