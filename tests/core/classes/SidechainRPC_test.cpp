/*
 * Tests how a sidechain connection learns its chain's height from an explorer endpoint.
 * fetchExplorerHeaders depends on the network info and the PublicChainTips client registered in
 * the locator, posts to a URL built from the network name, and reads the height listed under the
 * chain's key. The fixture points the client at a local HTTP server that records requests. The
 * failures tried here, from a missing network to a timeout, must end as an empty optional and not
 * as an exception.
 */
#include "core/interfaces/SidechainRPC.h"

#include "core/rpcs/clients/PublicChainTips.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

class ChainTipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_SIGNET);
        useServer(PublicChainTips::Options{server.baseUrl() + "/{network}"});
    }
    void TearDown() override { locator().reset(); }

    void useServer(PublicChainTips::Options options) {
        // The old client goes first so that the next fetch runs with the new options; a test can
        // change the limits halfway this way.
        locator().unregister<PublicChainTips>();
        locator().registerSingleton(std::make_shared<PublicChainTips>(std::move(options)));
    }
    void answerWith(int status, QByteArray body) {
        // Status and body are captured by value because the handler runs later, when this
        // function's arguments are gone.
        server.answer = [status, body](const LocalHttpServer::Request &) {
            LocalHttpServer::Response r;
            r.status = status;
            r.body = body;
            return std::optional(r);
        };
    }
    std::optional<qint64> fetch(BinaryType type = BINARY_TYPE_RIDOVUVI) {
        // The connection is a local, so the task has to finish inside this function; awaitTask
        // sees to that before returning.
        FakeSidechainRPC rpc(type);
        return awaitTask(rpc.fetchExplorerHeaders());
    }

    LocalHttpServer server;
};

} // namespace

TEST_F(ChainTipsTest, PostsAnEmptyJsonRequestToTheNetworksEndpointWithoutAToken) {
    answerWith(200, R"({"kalvo":{"height":7},"ridovuvi":{"height":12345}})");
    EXPECT_EQ(fetch(), 12345);
    ASSERT_EQ(server.requests.size(), 1);
    const auto &r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/signet/api/explorer.v1.ExplorerService/GetChainTips");
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.header("authorization"));

    // Only the network is swapped, not the client: the same PublicChainTips object must fill in
    // {network} anew for each request.
    locator().unregister<BitcoinNetworkInfo>();
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_REGTEST);
    EXPECT_EQ(fetch(BINARY_TYPE_KALVO), 7);
    EXPECT_EQ(server.requests.back().path, "/regtest/api/explorer.v1.ExplorerService/GetChainTips");
}

TEST_F(ChainTipsTest, ChainsTheEndpointDoesNotListAreNotAsked) {
    answerWith(200, R"({"ridovuvi":{"height":1}})");
    for (BinaryType type : {BINARY_TYPE_ULVEE, BINARY_TYPE_ZERITH, BINARY_TYPE_BITCOIND, BINARY_TYPE_UNSPECIFIED}) {
        EXPECT_EQ(fetch(type), std::nullopt) << type;
    }
    // No request went out, so a chain without a key is turned away beforehand and not by searching
    // an answer for it.
    EXPECT_TRUE(server.requests.isEmpty());
    const std::vector<std::pair<BinaryType, QString>> listed = {{BINARY_TYPE_KALVO, "kalvo"},
                                                                {BINARY_TYPE_RIDOVUVI, "ridovuvi"},
                                                                {BINARY_TYPE_CALBRYS, "calbrys"},
                                                                {BINARY_TYPE_PELLIX, "pellix"},
                                                                {BINARY_TYPE_TRAVISO, "traviso"}};
    for (const auto &[type, key] : listed) EXPECT_EQ(SidechainRPC::chainTipKey(type), key);
}

TEST_F(ChainTipsTest, AnythingButADecimalHeightUnderTheChainGivesNothing) {
    struct Case {
        int status;
        QByteArray body;
        std::optional<qint64> expected;
    };
    // The error statuses carry a good body, so the status alone must reject them. 12.5 must not be
    // cut to 12, while the text "42" counts as 42 and status 201 is accepted. The last height is
    // 2^53 + 1, which a double would round to 9007199254740992, so it has to be read as an
    // integer.
    const std::vector<Case> cases = {
        {404, R"({"ridovuvi":{"height":5}})", std::nullopt},
        {500, R"({"ridovuvi":{"height":5}})", std::nullopt},
        {200, R"({"kalvo":{"height":5}})", std::nullopt},
        {200, R"({"ridovuvi":{"height":"tall"}})", std::nullopt},
        {200, R"({"ridovuvi":{"height":12.5}})", std::nullopt},
        {200, R"({"ridovuvi":{"height":null}})", std::nullopt},
        {200, R"({"ridovuvi":{"tip":5}})", std::nullopt},
        {200, R"({"ridovuvi":5})", std::nullopt},
        {200, R"([{"ridovuvi":{"height":5}}])", std::nullopt},
        {200, "not json", std::nullopt},
        {200, "", std::nullopt},
        {201, R"({"ridovuvi":{"height":"42"}})", 42},
        {200, R"({"ridovuvi":{"height":9007199254740993}})", 9007199254740993LL},
    };
    for (const auto &c : cases) {
        answerWith(c.status, c.body);
        EXPECT_EQ(fetch(), c.expected) << c.status << " " << c.body.toStdString();
    }
}

TEST_F(ChainTipsTest, WithoutAConfiguredNetworkOrAServerThereIsNothing) {
    answerWith(200, R"({"ridovuvi":{"height":5}})");
    locator().unregister<BitcoinNetworkInfo>();
    EXPECT_EQ(fetch(), std::nullopt);
    EXPECT_TRUE(server.requests.isEmpty());

    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_SIGNET);
    // Nothing is expected to listen on port 1, so this fetch meets a connection error instead of
    // an HTTP status.
    useServer(PublicChainTips::Options{"http://127.0.0.1:1/{network}"});
    EXPECT_EQ(fetch(), std::nullopt);
}

TEST_F(ChainTipsTest, AHungEndpointIsGivenUpAtTheTimeLimit) {
    FakeClock clock;
    // An empty optional leaves the request without a reply, so it takes the time limit to end the
    // fetch.
    server.answer = [](const LocalHttpServer::Request &) { return std::optional<LocalHttpServer::Response>(); };
    useServer(PublicChainTips::Options{server.baseUrl() + "/{network}", 10000});
    FakeSidechainRPC rpc;
    auto task = rpc.fetchExplorerHeaders();
    // The request must have reached the server before the fake clock moves, or the test would not
    // show a limit on a waiting answer.
    ASSERT_TRUE(pollUntil([&] { return !server.requests.isEmpty(); }));
    clock.advance(9999);
    // At 9999 ms the limit's timer is still pending; one more millisecond reaches 10000 and ends
    // the fetch.
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(1);
    EXPECT_EQ(awaitTask(std::move(task), 2000), std::nullopt);
}

TEST_F(ChainTipsTest, AnAnswerOverTheSizeCapIsDropped) {
    // 32 bytes before the padding, 2000 of padding and 2 after it make 2034: over the cap of 1000
    // below, under the one of 4000. The height comes first, yet the whole answer is dropped when
    // it is too long.
    QByteArray padded = R"({"ridovuvi":{"height":5},"pad":")" + QByteArray(2000, 'x') + R"("})";
    answerWith(200, padded);
    useServer(PublicChainTips::Options{server.baseUrl() + "/{network}", 10000, 1000});
    EXPECT_EQ(fetch(), std::nullopt);
    useServer(PublicChainTips::Options{server.baseUrl() + "/{network}", 10000, 4000});
    EXPECT_EQ(fetch(), 5);
}

TEST(PublicChainTips, TheBuiltInAddressNamesTheNetworkInTheHost) {
    // Without options the built-in address applies. It carries the network in the host name, where
    // the fixture's addresses carry it in the path.
    const PublicChainTips tips;
    const QUrl url = tips.chainTipsUrl(BITCOIN_NETWORK_SIGNET);
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_TRUE(url.host().startsWith("signet.")) << url.toString().toStdString();
    EXPECT_EQ(url.path(), "/api/explorer.v1.ExplorerService/GetChainTips");
    EXPECT_EQ(tips.options().timeLimitMs, 10000);
}
