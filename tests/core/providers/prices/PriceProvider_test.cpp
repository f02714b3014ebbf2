/*
 * Checks how a price gets from a web answer to the provider. Each source has a parser that turns a
 * body into a positive, finite number or into nothing, and the provider chooses its source by the
 * current network, reads it again as time passes and clears the price when the network changes. A
 * local TLS server stands in for all sources and records each request, so tests count reads by
 * path. Time is fake while the HTTP exchange is real, so a test moves the clock and then polls
 * until the read is over.
 */
#include "core/providers/prices/PriceProvider.h"

#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/TestCertificate.h"

#include <gtest/gtest.h>
#include <map>

using namespace orchestrator::v1;

namespace {

// The Bitcoin configuration as the price provider sees it: a network that
// notifies when it changes.
struct FakeNetwork : ChangeNotifier, BitcoinNetworkInfo {
    BitcoinNetwork net = BITCOIN_NETWORK_SIGNET;
    QString id;
    BitcoinNetwork network() const override { return net; }
    QString ysselNetworkId() const override { return id; }
    QString ysselExplorerHost() const override { return {}; }
    void switchTo(BitcoinNetwork n, QString yssel = {}) {
        // Both fields are set before the notification, because listeners read the network and its
        // id while they handle it.
        net = n;
        id = std::move(yssel);
        notifyListeners();
    }
};

TEST(PriceSource, EachParserReadsOnlyItsShapeAndOnlyPositiveFinitePrices) {
    struct Case {
        PriceSource::Parser parse;
        const char *body;
        std::optional<double> price;
    };
    const auto btc = &PriceSource::parseBtcTicker;
    const auto dex = &PriceSource::parseDexPair;
    const auto summary = &PriceSource::parseExchangeSummary;
    // Apart from 300 nested arrays beside the price this is a valid ticker with a last price of 1,
    // so it is the depth that gets it refused.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string deepTicker = "{\"USD\":{\"last\":1,\"x\":" + deep + "}}";
    // The shapes are strict: the ticker takes a number and refuses a string, while the DEX pair
    // takes a string and refuses a number. 1e400 lies beyond the range of a double and is no
    // finite price. Of several pairs the first one counts, so 0.0123 wins over 9. The summary
    // prefers YSX_USDC and turns to YSX_USDT when the first is missing or not positive, so 0 and
    // 0.5 give 0.5.
    const Case cases[] = {
        {btc, R"({"USD":{"last":64250.5,"buy":1}})", 64250.5},
        {btc, R"({"USD":{"last":"64250"}})", std::nullopt},
        {btc, R"({"EUR":{"last":1}})", std::nullopt},
        {btc, R"({"USD":{"last":0}})", std::nullopt},
        {btc, R"({"USD":{"last":-3}})", std::nullopt},
        {btc, R"({"USD":{"last":1e400}})", std::nullopt},
        {btc, "not json", std::nullopt},
        {btc, deepTicker.c_str(), std::nullopt},
        {dex, R"({"pairs":[{"priceUsd":"0.0123"},{"priceUsd":"9"}]})", 0.0123},
        {dex, R"({"pairs":[]})", std::nullopt},
        {dex, R"({"pairs":[{"priceUsd":"abc"}]})", std::nullopt},
        {dex, R"({"pairs":[{"priceUsd":0.5}]})", std::nullopt},
        {dex, R"({"pairs":null})", std::nullopt},
        {summary, R"({"YSX_USDT":{"last_price":0.5}})", 0.5},
        {summary, R"({"YSX_USDC":{"last_price":0.7},"YSX_USDT":{"last_price":0.5}})", 0.7},
        {summary, R"({"YSX_USDC":{"last_price":0},"YSX_USDT":{"last_price":0.5}})", 0.5},
        {summary, R"({"YSX_USDC":{"last_price":0},"YSX_USDT":{"last_price":0}})", std::nullopt},
        {summary, R"([1,2])", std::nullopt},
    };
    for (const Case &c : cases) {
        PriceSource s;
        s.parse = c.parse;
        EXPECT_EQ(s.priceIn(QByteArray(c.body)), c.price) << c.body;
    }
}

class PriceProviderTest : public ::testing::Test {
protected:
    // One certificate serves the whole suite; the server and the client options of each test are
    // built from it.
    static void SetUpTestSuite() { cert = new TestCertificate(); }
    static void TearDownTestSuite() {
        delete cert;
        cert = nullptr;
    }

    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        network = std::make_shared<FakeNetwork>();
        locator().registerSingleton<BitcoinNetworkInfo>(network);
        server = std::make_unique<LocalHttpServer>(cert->serverTls());
        // Answers are looked up when a request arrives, so a test can change them while a provider
        // runs. A path without an entry gets a 404.
        server->answer = [this](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            const auto it = answers.find(r.path);
            if (it == answers.end()) return LocalHttpServer::Response{404, "text/plain", "no"};
            return it->second;
        };
        answers["/ticker"] = {200, "application/json", R"({"USD":{"last":50000}})"};
        answers["/latest/dex/pairs/solana/bysx-pool"] = {200, "application/json", R"({"pairs":[{"priceUsd":"0.25"}]})"};
        answers["/latest/dex/pairs/solana/ysx-pool"] = {200, "application/json", R"({"pairs":[{"priceUsd":"0.125"}]})"};
        answers["/api/v1/cmc/summary"] = {200, "application/json", R"({"YSX_USDT":{"last_price":0.5}})"};
    }
    void TearDown() override {
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }

    PriceProvider::Options options() {
        PriceProvider::Options o = PriceProvider::defaultOptions();
        // All sources share one server, so only the path tells them apart. The pool names become
        // part of it, as in /latest/dex/pairs/solana/bysx-pool.
        o.endpoints = {server->baseUrl(), server->baseUrl(), server->baseUrl(), QStringLiteral("bysx-pool"),
                       QStringLiteral("ysx-pool")};
        o.http.tls = cert->clientTls();
        return o;
    }
    int reads(const char *path) const {
        int n = 0;
        for (const auto &r : server->requests)
            if (r.path == path) ++n;
        return n;
    }
    // Moves the clock and lets a read it started finish before time moves on.
    static void tick(FakeClock &clock, const PriceProvider &p, qint64 ms) {
        clock.advance(ms);
        ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
    }

    static inline TestCertificate *cert = nullptr;
    std::shared_ptr<FakeNetwork> network;
    std::unique_ptr<LocalHttpServer> server;
    std::map<QByteArray, LocalHttpServer::Response> answers;
};

TEST_F(PriceProviderTest, BitcoinIsReadAtMostEvery10sAndTheYsselCoinEvery60sAfterASwitchThatClearsFirst) {
    Environment::overrideInTest(false);
    FakeClock clock;
    PriceProvider p(options());
    ASSERT_TRUE(pollUntil([&] { return p.usdPrice() == 50000.0; }));
    // One millisecond short of the interval: still only the read made at the start.
    tick(clock, p, 9'999);
    EXPECT_EQ(reads("/ticker"), 1);
    // The steps of 1, 10'000 and 10'000 ms end at 10, 20 and 30 s, which adds three reads to the
    // first.
    for (int i = 0; i < 3; ++i) tick(clock, p, i == 0 ? 1 : 10'000);
    EXPECT_EQ(reads("/ticker"), 4) << "at 0, 10, 20 and 30 s";

    std::vector<std::optional<double>> seen;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { seen.push_back(p.usdPrice()); });
    network->switchTo(BITCOIN_NETWORK_YSSEL, QStringLiteral("betanet"));
    // Checked without polling: the notification that clears the price has to come during the
    // switch itself.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::nullopt) << "the old coin's price goes before the new one is read";
    ASSERT_TRUE(pollUntil([&] { return p.usdPrice() == 0.25; }));
    // Twelve steps of 10 s lead from 30 s to 150 s. At one read every 60 s that makes the read at
    // the switch and two more, and the Bitcoin ticker is no longer asked.
    for (int i = 0; i < 12; ++i) tick(clock, p, 10'000);
    EXPECT_EQ(reads("/latest/dex/pairs/solana/bysx-pool"), 3) << "at 30, 90 and 150 s";
    EXPECT_EQ(reads("/ticker"), 4);
    p.dispose();
}

TEST_F(PriceProviderTest, TheExchangeSummaryFallsBackToTheDexPairWhenItHasNoPrice) {
    // Switched before a provider exists, so its first read already goes to the exchange summary.
    network->switchTo(BITCOIN_NETWORK_YSSEL, QStringLiteral("yssel"));
    {
        PriceProvider p(options());
        ASSERT_TRUE(pollUntil([&] { return p.usdPrice().has_value(); }));
        EXPECT_EQ(p.usdPrice(), 0.5) << "YSX_USDC missing, YSX_USDT read";
        // The DEX pair is asked only when the summary gives no price.
        EXPECT_EQ(reads("/latest/dex/pairs/solana/ysx-pool"), 0);
    }
    // Zero is not a positive price, so both entries fail and the DEX pair's 0.125 is used.
    answers["/api/v1/cmc/summary"].body = R"({"YSX_USDC":{"last_price":0},"YSX_USDT":{"last_price":0}})";
    {
        PriceProvider p(options());
        ASSERT_TRUE(pollUntil([&] { return p.usdPrice().has_value(); }));
        EXPECT_EQ(p.usdPrice(), 0.125);
        EXPECT_EQ(reads("/latest/dex/pairs/solana/ysx-pool"), 1);
    }
    answers["/latest/dex/pairs/solana/ysx-pool"].body = R"({"pairs":[]})";
    PriceProvider p(options());
    // Waits for the read to end and not for a price, since neither source has one now.
    ASSERT_TRUE(pollUntil([&] { return !p.fetching(); }));
    EXPECT_FALSE(p.usdPrice());
}

TEST_F(PriceProviderTest, A500ASilentEndpointAndAnOversizedAnswerLeaveThePriceAsItWas) {
    Environment::overrideInTest(false);
    FakeClock clock;
    PriceProvider p(options());
    ASSERT_TRUE(pollUntil([&] { return p.usdPrice() == 50000.0; }));
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });

    answers["/ticker"] = {500, "text/plain", "oops"};
    tick(clock, p, 10'000);
    EXPECT_EQ(reads("/ticker"), 2);
    EXPECT_EQ(p.usdPrice(), 50000.0);
    EXPECT_EQ(notified, 1) << "every read notifies";

    // The body would parse to 1, as leading spaces are valid JSON. Its 71,680 bytes of padding
    // exceed the limit of 65,536, so the old price staying shows that the size decided.
    answers["/ticker"] = {200, "application/json", QByteArray(70 * 1024, ' ') + R"({"USD":{"last":1}})"};
    tick(clock, p, 10'000);
    EXPECT_EQ(reads("/ticker"), 3);
    EXPECT_EQ(p.usdPrice(), 50000.0) << "over 64 KiB is no answer";

    // An empty optional makes the server send nothing at all, unlike the 404 for an unknown path.
    server->answer = [](const LocalHttpServer::Request &) { return std::optional<LocalHttpServer::Response>(); };
    // Not tick(), which waits for the read to finish: this one ends only when the clock moves on.
    clock.advance(10'000);
    // The request has to reach the server before time moves on, so that the 10 s below run against
    // a read under way.
    ASSERT_TRUE(pollUntil([&] { return reads("/ticker") == 4; }));
    clock.advance(9'999);
    EXPECT_TRUE(p.fetching());
    tick(clock, p, 1);
    EXPECT_FALSE(p.fetching()) << "the read is cut after 10 s";
    EXPECT_EQ(p.usdPrice(), 50000.0);
    p.dispose();
}

} // namespace
