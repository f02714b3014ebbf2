// The swap quote's arithmetic as tables: how a price answer reads (no pool,
// a member missing, wrong types, rates no page should show), the estimate,
// fee and minimum with their rounding, and texts that do not follow the locale.
#include "app/pages/amm/AmmQuote.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace amm_quote;
using nlohmann::ordered_json;
using Kind = PriceReading::Kind;

// A missing or null member means keep, while a present member of the wrong type or sign means
// failed. A quote of 0 is still a rate, but a base of 0 is not, since the division gives infinity
// or, for 0 / 0, no number. The base of 18446744073709551615 is past the signed 64-bit range and
// must still read as a positive number. 1e300 / 1e-320 has two valid members, yet their quotient
// overflows a double.
TEST(AmmQuote, PriceAnswersReadAsRateNoPoolKeepOrFailure) {
    const std::vector<std::pair<const char *, Kind>> cases = {
        {R"({"base":2,"quote":1})", Kind::rate},
        {R"({"base":2000,"quote":1000,"extra":"x"})", Kind::rate},
        {R"({"base":1.5,"quote":3})", Kind::rate},
        {R"({"base":5,"quote":0})", Kind::rate},
        {R"({"base":18446744073709551615,"quote":1})", Kind::rate},
        {R"({"quote":1})", Kind::keep},
        {R"({"base":2})", Kind::keep},
        {R"({"base":null,"quote":1})", Kind::keep},
        {R"({})", Kind::keep},
        {R"({"base":"2","quote":1})", Kind::failed},
        {R"({"base":2,"quote":true})", Kind::failed},
        {R"({"base":0,"quote":1})", Kind::failed},
        {R"({"base":0,"quote":0})", Kind::failed},
        {R"({"base":-2,"quote":1})", Kind::failed},
        {R"({"base":2,"quote":-1})", Kind::failed},
        {R"({"base":1e-320,"quote":1e300})", Kind::failed},
        {R"([1,2])", Kind::failed},
    };
    for (const auto &[text, kind] : cases) EXPECT_EQ(readPrice(ordered_json::parse(text)).kind, kind) << text;
    // No answer at all is the no-pool case, distinct from an empty object, which reads as keep.
    EXPECT_EQ(readPrice(std::nullopt).kind, Kind::noPool);
}

TEST(AmmQuote, EstimateFeeAndMinimumRoundHalvesAwayFromZero) {
    const PriceReading half = readPrice(ordered_json::parse(R"({"base":2,"quote":1})"));
    EXPECT_EQ(rateLine(QStringLiteral("BTC"), half.rate(), QStringLiteral("GOLD")),
              QStringLiteral("1 BTC = 0.500000 GOLD"));
    EXPECT_EQ(estimate(5, half), 3); // 2.5 rounds up
    EXPECT_EQ(estimate(100, half), 50);
    // The fee is 0.3 % of the amount, so 5 gives 0.015 and shows as 0, and 1000 gives exactly 3.
    EXPECT_EQ(feeEstimate(QStringLiteral("5")), 0);
    EXPECT_EQ(feeEstimate(QStringLiteral("1000")), 3);
    EXPECT_EQ(feeEstimate(QStringLiteral("500")), 2);        // 1.5 rounds up
    // The second argument is the slippage in percent, not a fraction: 3 × 0.995 is 2.985. Rounding
    // to nearest means the minimum can equal the full amount, as it does here and for 50.
    EXPECT_EQ(minimumReceived(QStringLiteral("3"), 0.5), 3); // 2.985
    EXPECT_EQ(minimumReceived(QStringLiteral("1000"), 2.0), 980);
    EXPECT_EQ(minimumReceived(QStringLiteral("50"), 0.5), 50); // 49.75

    // A product past 64 bits is no estimate; one that fits only as a double is.
    const PriceReading steep = readPrice(ordered_json::parse(R"({"base":1,"quote":9223372036854775807})"));
    // Twice the largest signed 64-bit value cannot be held in the result type, so the answer is
    // empty, not a wrapped or clamped number.
    EXPECT_EQ(estimate(2, steep), std::nullopt);
    const PriceReading flat = readPrice(ordered_json::parse(R"({"base":9223372036854775807,"quote":1})"));
    // The exact quotient is about 0.976, which rounds to 1.
    EXPECT_EQ(estimate(9'000'000'000'000'000'000, flat), 1);

    // Only whole numbers from 1 up to 9223372036854775807 count as amounts; the last text is one
    // past that, and a leading space is refused too. All three functions must agree on this.
    for (const char *bad : {"0", "-5", "1.5", "abc", "", " 5", "9223372036854775808"}) {
        EXPECT_EQ(positiveAmount(QString::fromLatin1(bad)), std::nullopt) << bad;
        EXPECT_EQ(feeEstimate(QString::fromLatin1(bad)), std::nullopt) << bad;
        EXPECT_EQ(minimumReceived(QString::fromLatin1(bad), 0.5), std::nullopt) << bad;
    }
}

TEST(AmmQuote, TextsAreTheSameUnderAGermanLocale) {
    // Holds the default locale in force before the change. The default is process-wide, so it is
    // put back at the end for later tests; the checks between are EXPECTs, which do not return
    // early and skip that.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German formatting would put a comma before the decimals.
    EXPECT_EQ(rateLine(QStringLiteral("BTC"), 1234.5, QStringLiteral("GOLD")),
              QStringLiteral("1 BTC = 1234.500000 GOLD"));
    // One decimal is kept even for whole values, so 2.0 does not shorten to 2.
    const std::vector<std::pair<double, const char *>> percents = {
        {0.1, "0.1"}, {0.5, "0.5"}, {1.0, "1.0"}, {2.0, "2.0"}, {0.3, "0.3"}};
    for (const auto &[value, text] : percents) EXPECT_EQ(percentText(value), QString::fromLatin1(text));
    QLocale::setDefault(previous);
}
