// The quote the swap page shows for an amount against what the node's swap
// of that amount then gives, on the same pool state, through the stand-in:
// pools of different depths and prices, amounts that round either way, both
// directions, one swap after another.
#include "app/pages/amm/AmmQuote.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StandinNode.h"
#include "tests/support/TempEnv.h"

#include <gtest/gtest.h>

namespace {

class AmmQuoteSwapTest : public ::testing::Test {
protected:
    // The order matters: the daemon has to be running before its base URL is used for the
    // transport, and the node has to be started before it is funded.
    void SetUp() override {
        locator().reset();
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        node = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        ASSERT_TRUE(startNode(daemon));
        // The largest amount swapped below is 1 << 30, about 1.07 billion, so these balances keep
        // a refusal from being about missing funds.
        daemon.post("/state/node/fund", {{"sats", 1'000'000'000'000LL}});
        for (const char *name : {"gold", "silver"})
            daemon.post("/state/velmora/grant", {{"name", name}, {"amount", 1'000'000'000'000LL}});
    }
    void TearDown() override { locator().reset(); }

    // What the page would show for the amount: the estimate of the price answer.
    std::optional<qint64> quote(qint64 amount, const QString &spend, const QString &receive) {
        // The spent asset goes first as the base, so the rate is received units per spent unit.
        // With reserves of 2000 and 1000, an amount of 2000 gives 1000.
        return amm_quote::estimate(amount, amm_quote::readPrice(awaitTask(node->getAmmPrice(spend, receive))));
    }

    // Declared before the daemon, whose initializer reads its directory; members are built in this
    // order and destroyed in reverse.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    std::shared_ptr<RidovuviLive> node;
    // Assets are addressed by the hash of the name they are granted under, so these strings must
    // match the names in SetUp.
    const QString gold = blake3Hex("gold");
    const QString silver = blake3Hex("silver");
};

TEST_F(AmmQuoteSwapTest, EverySwapGivesWhatItsQuoteSaidOnTheSamePool) {
    const struct {
        const char *what;
        QString asset0, asset1;
        qint64 reserve0, reserve1;
        std::vector<qint64> amounts; // swapped one after another, first 0→1, then back
    } cases[] = {
        {"the sample pool of coins and gold", "btc", gold, 5'000'000, 2500, {1000, 2000, 98'000, 1, 7, 1234}},
        {"a small pool of two assets", gold, silver, 400, 1000, {20, 3, 1, 5, 49}},
        {"a pool whose halves round up", "btc", gold, 20, 10, {5, 1, 3}},
        {"a deep pool", silver, "btc", 1LL << 40, 3'000'000'000LL, {999'999'937, 17, 1LL << 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        daemon.post("/state/amm/pool", {{"asset0", c.asset0.toStdString()},
                                        {"asset1", c.asset1.toStdString()},
                                        {"reserve0", c.reserve0},
                                        {"reserve1", c.reserve1}});
        // Flips after every amount, refused ones included, so the position in the list alone
        // decides which asset an amount is in.
        bool forth = true;
        for (const qint64 amount : c.amounts) {
            SCOPED_TRACE(amount);
            const QString spend = forth ? c.asset0 : c.asset1;
            const QString receive = forth ? c.asset1 : c.asset0;
            // Must be asked before the swap, which moves the reserves and with them the price. In
            // the 20 to 10 pool the first amount, 5, is worth 2.5 and is quoted at 3.
            const std::optional<qint64> quoted = quote(amount, spend, receive);
            ASSERT_TRUE(quoted);
            // A quote can round down to nothing: at 5,000,000 to 2500, an amount of 7 is worth
            // 0.0035. The node must then refuse instead of taking the amount and paying 0.
            if (*quoted == 0) {
                try {
                    awaitTask(node->ammSwap(amount, spend, receive));
                    ADD_FAILURE() << "a swap quoted at 0 is refused";
                } catch (const ConnectError &e) {
                    EXPECT_EQ(e.message(), "swap amount too small");
                }
            } else {
                EXPECT_EQ(awaitTask(node->ammSwap(amount, spend, receive)), *quoted);
            }
            forth = !forth;
        }
    }
}

TEST_F(AmmQuoteSwapTest, AnAmountQuotedAtTheWholeReserveOrMoreIsRefusedAndChangesNothing) {
    daemon.post("/state/amm/pool",
                {{"asset0", "btc"}, {"asset1", gold.toStdString()}, {"reserve0", 2000}, {"reserve1", 1000}});
    // Only the pool part of the state is kept for comparison, taken before the first refused swap.
    const auto before = daemon.get("/state")["amm"];
    EXPECT_EQ(quote(2000, "btc", gold), 1000);
    try {
        awaitTask(node->ammSwap(2000, "btc", gold));
        ADD_FAILURE() << "the pool cannot pay out all it holds";
    } catch (const ConnectError &e) {
        EXPECT_EQ(e.codeName(), "failed_precondition");
        EXPECT_EQ(e.message(), "not enough liquidity in the pool");
    }
    EXPECT_EQ(daemon.get("/state")["amm"], before);
    // 1999 is quoted at 999.5, rounded to the whole reserve: refused too; 1998 pays 999.
    EXPECT_EQ(quote(1999, "btc", gold), 1000);
    EXPECT_THROW(awaitTask(node->ammSwap(1999, "btc", gold)), ConnectError);
    // Also shows that the second refusal left the price alone: 1998 × 1000 / 2000 is exactly 999,
    // one unit less than the reserve.
    EXPECT_EQ(quote(1998, "btc", gold), 999);
    EXPECT_EQ(awaitTask(node->ammSwap(1998, "btc", gold)), 999);
}

} // namespace
