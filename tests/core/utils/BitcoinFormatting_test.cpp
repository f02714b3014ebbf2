/*
 * Pins the exact text of amounts in coins, satoshis, dollars and data sizes, the rounding beneath
 * them, and the conversion from coins to satoshis. Unit names come from the active ticker, which
 * is looked up through the service locator: with nothing registered it is Bitcoin's, and a
 * registered FakeBitcoinNetworkInfo can change it. Many cases sit on a rounding half, at the ends
 * of qint64 or at the limits of double, because that is where integer and floating-point routes
 * drift apart.
 */
#include "core/formats/BitcoinFormatting.h"
#include "core/interfaces/YsselEndpoints.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace orchestrator::v1;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The locator is shared by the whole process. Clearing it on both sides gives a test the Bitcoin
// ticker to start with and keeps a fake network from reaching the next test.
struct Formatting : ::testing::Test {
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};

TEST_F(Formatting, FormatBitcoin) {
    // Eight decimals are written, with a comma after the fourth. Negative zero loses its sign, and
    // NaN and both infinities read as zero.
    const struct {
        double amount;
        const char *expected;
    } cases[] = {
        {1.5, "1.5000,0000 BTC"},
        {-0.5, "-0.5000,0000 BTC"},
        {1234.00000001, "1234.0000,0001 BTC"},
        {0.0, "0.0000,0000 BTC"},
        {-0.0, "0.0000,0000 BTC"},
        {kNaN, "0.0000,0000 BTC"},
        {kInf, "0.0000,0000 BTC"},
        {-kInf, "0.0000,0000 BTC"},
        {21e6, "21000000.0000,0000 BTC"},
        {0.000000005, "0.0000,0001 BTC"},                       // just above the half: 5.0000000000000001e-9
        {0.125e-8 * 4, "0.0000,0001 BTC"},                      // exactly 0.5e-8 in binary: away from zero
        {-0.000000015, "-0.0000,0001 BTC"},                     // -1.49999999999999986e-8
        {99999999.999999995, "100000000.0000,0000 BTC"},        // the carry runs into the integer part
        {9007199254740993.0, "9007199254740992.0000,0000 BTC"}, // above 2^53 the double is what is written
        {1e20, "100000000000000000000.0000,0000 BTC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(formatBitcoin(c.amount), c.expected);
    }
    // An empty symbol, the second field of Ticker, also drops the space before it.
    EXPECT_EQ(formatBitcoin(2.0, Ticker{"x", "", "", "", ""}), "2.0000,0000");
}

TEST_F(Formatting, FormatSatoshisAndTheUnitChoice) {
    EXPECT_EQ(formatSatoshis(150'000'000), "150 000 000 sats");
    EXPECT_EQ(formatSatoshis(-1234567), "-1 234 567 sats");
    // The plural unit is used for one as well.
    EXPECT_EQ(formatSatoshis(1), "1 sats");
    EXPECT_EQ(formatSatoshis(0), "0 sats");
    EXPECT_EQ(formatSatoshis(999), "999 sats");
    // kMin has no positive counterpart in qint64, so negating it to get the digits would overflow.
    EXPECT_EQ(formatSatoshis(kMin), "-9 223 372 036 854 775 808 sats");
    EXPECT_EQ(formatSatoshis(kMax), "9 223 372 036 854 775 807 sats");

    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::btc, 1.5), "1.5000,0000 BTC");
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, 1.5), "150 000 000 sats");
    // Half a satoshi rounds away from zero, here to -1.
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, -0.000000005), "-1 sats");
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, kNaN), "0 sats");
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, -kInf), "0 sats");
    // 1e12 coins are 1e20 satoshis, beyond the roughly 9.22e18 that qint64 holds, so this route
    // cannot pass through an integer of that type.
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, 1e12), "100 000 000 000 000 000 000 sats");
    EXPECT_EQ(formatBitcoinWithUnit(BitcoinUnit::sats, -1e12), "-100 000 000 000 000 000 000 sats");
    // The product with 1e8 overflows to infinity; the digits still come out.
    const QString huge = formatBitcoinWithUnit(BitcoinUnit::sats, -std::numeric_limits<double>::max());
    EXPECT_TRUE(huge.startsWith("-17 976 931 348 623 157")) << huge.toStdString();
    EXPECT_TRUE(huge.endsWith("000 sats"));
    // One minus sign, the 309 integer digits of the largest double, eight zeros from the factor
    // 1e8, and the four letters of "sats" make 322 characters once the spaces are gone.
    EXPECT_EQ(QString(huge).remove(' ').size(), 1 + 309 + 8 + 4);
}

TEST_F(Formatting, IntegerSatsInAUnitAreExactAndAgreeWithTheFloatingRouteUpToTheSupply) {
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::btc, 150'000'000), "1.5000,0000 BTC");
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::sats, 150'000'000), "150 000 000 sats");
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::btc, -1), "-0.0000,0001 BTC");
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::btc, kMin), "-92233720368.5477,5808 BTC");
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::btc, kMax), "92233720368.5477,5807 BTC");
    EXPECT_EQ(formatSatsInUnit(BitcoinUnit::sats, kMax), "9 223 372 036 854 775 807 sats");
    // These values reach 2.1e15, below 2^53 (about 9.0e15), so double(sats) is exact and the error
    // from dividing by 1e8 stays far below half a satoshi. For values near kMax the two routes
    // need not agree, which is why those are checked above against fixed text.
    for (qint64 sats : {qint64(0), qint64(1), qint64(-99'999'999), qint64(123'456'789), qint64(2'100'000'000'000'000),
                        qint64(-2'099'999'997'690'000), qint64(1'999'999'999'999'999)}) {
        SCOPED_TRACE(sats);
        EXPECT_EQ(formatSatsInUnit(BitcoinUnit::btc, sats),
                  formatBitcoinWithUnit(BitcoinUnit::btc, double(sats) / 1e8));
        EXPECT_EQ(formatSatsInUnit(BitcoinUnit::sats, sats),
                  formatBitcoinWithUnit(BitcoinUnit::sats, double(sats) / 1e8));
    }
}

TEST_F(Formatting, BtcToSatoshiRoundsHalvesAwayAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(btcToSatoshi(0.000000005), 1);
    EXPECT_EQ(btcToSatoshi(-0.000000005), -1);
    EXPECT_EQ(btcToSatoshi(1.5), 150'000'000);
    EXPECT_EQ(btcToSatoshi(21e6), 2'100'000'000'000'000);
    EXPECT_EQ(btcToSatoshi(-92233720368.54775808), kMin); // exactly -2^63 after rounding
    // 92233720368.54775808 coins round to 2^63, one more than kMax, while the same amount with a
    // minus sign is exactly kMin and is accepted above.
    for (double bad : {kNaN, kInf, -kInf, 92233720368.54775808, 1e300, -1e19})
        EXPECT_THROW(btcToSatoshi(bad), std::range_error) << bad;
}

TEST_F(Formatting, TickerFollowsTheConfiguredNetwork) {
    EXPECT_EQ(activeTicker(), Ticker::bitcoin());
    EXPECT_EQ(ysselNetworkId(), "yssel");

    // The test keeps a handle to the registered object, so a change to info->id or info->net shows
    // in the next call without registering again.
    auto info = FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_YSSEL);
    EXPECT_EQ(activeTicker().symbol, "YSX");
    EXPECT_EQ(formatSatoshis(0), "0 szats");
    EXPECT_EQ(formatBitcoin(1.5), "1.5000,0000 YSX");
    info->id = "betanet";
    EXPECT_EQ(activeTicker(), (Ticker{"Yssel", "bYSX", "szats", "szat", "Szats"}));
    info->id = "devnet";
    EXPECT_EQ(activeTicker(), (Ticker{"Yssel", "YSX", "szats", "szat", "Szats"}));
    EXPECT_EQ(ysselNetworkId(), "devnet");

    // The id "betanet" changes the ticker only together with the Yssel network; on the networks
    // listed here it has no effect.
    for (auto net : {BITCOIN_NETWORK_MAINNET, BITCOIN_NETWORK_SIGNET, BITCOIN_NETWORK_REGTEST, BITCOIN_NETWORK_TESTNET,
                     BITCOIN_NETWORK_UNKNOWN}) {
        info->net = net;
        info->id = "betanet";
        EXPECT_EQ(activeTicker(), (Ticker{"Bitcoin", "BTC", "sats", "sat", "Satoshis"})) << int(net);
    }
}

TEST_F(Formatting, ThousandSpacersSizesAndDollars) {
    EXPECT_EQ(formatWithThousandSpacers(1234567), "1 234 567");
    EXPECT_EQ(formatWithThousandSpacers(999), "999");
    EXPECT_EQ(formatWithThousandSpacers(450), "450");
    EXPECT_EQ(formatWithThousandSpacers(4000000), "4 000 000");
    EXPECT_EQ(formatWithThousandSpacers(-2500), "-2 500");
    EXPECT_EQ(formatWithThousandSpacers(kMin), "-9 223 372 036 854 775 808");
    // In a text, each run of digits is grouped by itself, even after a decimal point: 67890
    // becomes 67 890.
    EXPECT_EQ(formatWithThousandSpacers(QStringLiteral("12345.67890 and 1000")), "12 345.67 890 and 1 000");

    // Below 1 MB the size is shown in KB (0.5 * 1024 = 512), below 10 MB with one decimal, below
    // 1024 MB as a whole number, and from there in GB with two decimals. The unrounded value picks
    // the form, so 9.96 gives "10.0 MB" and 1023.5 gives "1024 MB". Negative and non-finite sizes
    // give an empty text.
    const struct {
        double mb;
        const char *expected;
    } sizes[] = {
        {0.5, "512 KB"}, {2048, "2.00 GB"},   {-1, ""},          {0, "0 KB"},      {1, "1.0 MB"}, {9.96, "10.0 MB"},
        {10, "10 MB"},   {1023.5, "1024 MB"}, {1024, "1.00 GB"}, {1.25, "1.3 MB"}, {kNaN, ""},    {kInf, ""},
    };
    for (const auto &s : sizes) EXPECT_EQ(formatDataSizeFromMB(s.mb), s.expected) << s.mb;

    // Magnitudes below 1000 get cents, larger ones whole dollars with spacers. The choice comes
    // before rounding, so 999.996 becomes "$1000.00" without a spacer while 1000 becomes "$1 000".
    // The minus sign follows the dollar sign.
    const struct {
        double amount;
        const char *expected;
    } usd[] = {
        {999.994, "$999.99"},  {1234.5, "$1 235"},    {-2500, "$-2 500"},   {0.125, "$0.13"},
        {-0.125, "$-0.13"},    {999.995, "$1000.00"}, // 999.99500000000000454… in binary
        {999.996, "$1000.00"}, {1000, "$1 000"},      {-1234.5, "$-1 235"}, {1e21, "$1 000 000 000 000 000 000 000"},
        {kNaN, "$0.00"},       {kInf, "$0.00"},
    };
    for (const auto &u : usd) EXPECT_EQ(formatUsd(u.amount), u.expected) << u.amount;
}

TEST(FixedPoint, HalvesGoAwayFromZeroOnTheExactBinaryValue) {
    EXPECT_EQ(toFixedHalfAwayFromZero(0.5, 0), "1");
    EXPECT_EQ(toFixedHalfAwayFromZero(2.5, 0), "3");
    EXPECT_EQ(toFixedHalfAwayFromZero(1.005, 2), "1.00"); // 1.00499999999999989…
    EXPECT_EQ(toFixedHalfAwayFromZero(9.995, 2), "9.99"); // 9.99499999999999921…
    EXPECT_EQ(toFixedHalfAwayFromZero(0.375, 2), "0.38");
    EXPECT_EQ(toFixedHalfAwayFromZero(999.5, 0), "1000");
    EXPECT_EQ(toFixedHalfAwayFromZero(4.9e-324, 8), "0.00000000");
    EXPECT_EQ(toFixedHalfAwayFromZero(std::numeric_limits<double>::max(), 0).size(), 309);
    EXPECT_EQ(toFixedHalfAwayFromZero(kInf, 2), "0.00");
    // The result carries no sign: -1.25 gives the digits of 1.25 rounded to one place.
    EXPECT_EQ(toFixedHalfAwayFromZero(-1.25, 1), "1.3");
}

} // namespace
