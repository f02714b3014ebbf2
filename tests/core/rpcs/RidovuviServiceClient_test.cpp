/*
 * Runs the client's call wrappers with empty requests against a canned HTTP client and then
 * examines the requests it recorded. The URL paths sent are compared as a set with the method
 * names in the generated protobuf descriptor. An RPC added to the service without a CALL line here
 * therefore makes the test fail, as does a wrapper that posts to a wrong path.
 */
#include "core/rpcs/clients/RidovuviServiceClient.h"

#include "tests/support/AwaitTask.h"
#include "tests/support/CannedHttpClient.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>

using namespace ridovuvi::v1;

TEST(RidovuviServiceClient, EveryMethodIsOneUnaryCallAtItsPath) {
    auto http = std::make_shared<CannedHttpClient>();
    // The response has no body, which protobuf parses as a message with default fields, so one
    // responder can serve the different reply types.
    http->responder = [](const HttpRequest &) {
        HttpResponse r;
        r.status = 200;
        r.headers.set("content-type", "application/proto");
        return CannedHttpClient::Answer(r);
    };
    const ConnectTransport t("http://127.0.0.1:30400/", http, {});
#define CALL(method, Req) awaitTask(RidovuviServiceClient::method(t, Req()))
    CALL(getBalance, GetBalanceRequest);
    CALL(getBlockCount, GetBlockCountRequest);
    CALL(getBestSidechainBlockHash, GetBestSidechainBlockHashRequest);
    CALL(getNewAddress, GetNewAddressRequest);
    CALL(getWalletUtxos, GetWalletUtxosRequest);
    CALL(transfer, TransferRequest);
    CALL(withdraw, WithdrawRequest);
    CALL(callRaw, CallRawRequest);
    CALL(listRidovuvi, ListRidovuviRequest);
    CALL(reserveVelmora, ReserveVelmoraRequest);
    CALL(registerVelmora, RegisterVelmoraRequest);
    CALL(transferVelmora, TransferVelmoraRequest);
    CALL(getNewEncryptionKey, GetNewEncryptionKeyRequest);
    CALL(getNewVerifyingKey, GetNewVerifyingKeyRequest);
    CALL(encryptMsg, EncryptMsgRequest);
    CALL(decryptMsg, DecryptMsgRequest);
    CALL(getAmmPoolState, GetAmmPoolStateRequest);
    CALL(getAmmPrice, GetAmmPriceRequest);
    CALL(ammSwap, AmmSwapRequest);
    CALL(dutchAuctions, DutchAuctionsRequest);
    CALL(dutchAuctionCreate, DutchAuctionCreateRequest);
    CALL(dutchAuctionBid, DutchAuctionBidRequest);
#undef CALL

    std::set<std::string> sent;
    for (const auto &r : http->requests) {
        // 23 is the length of the base URL including its final slash.
        EXPECT_EQ(r.url.toString().left(23), "http://127.0.0.1:30400/");
        EXPECT_EQ(r.headers.value("content-type"), QByteArray("application/proto"));
        // Nothing set, nothing sent: the call is still made.
        EXPECT_TRUE(r.body.isEmpty());
        sent.insert(r.url.path().toStdString());
    }
    std::set<std::string> declared;
    const auto *service =
        google::protobuf::DescriptorPool::generated_pool()->FindServiceByName("ridovuvi.v1.RidovuviService");
    // Fatal on null, because the loop below dereferences the pointer.
    ASSERT_TRUE(service);
    for (int i = 0; i < service->method_count(); ++i) {
        EXPECT_FALSE(service->method(i)->server_streaming());
        declared.insert("/ridovuvi.v1.RidovuviService/" + service->method(i)->name());
    }
    // Needed beside the set comparison: a path requested twice collapses into one set entry and
    // would go unnoticed there.
    EXPECT_EQ(http->requests.size(), 22u);
    EXPECT_EQ(sent, declared);
}
