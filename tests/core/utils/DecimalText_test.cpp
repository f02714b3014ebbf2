/*
 * Covers the path of an amount between a double and the text in an input field: shortestDecimal
 * writes it, parseDecimal reads it back, and cappedAmountText offers a replacement text when the
 * typed amount exceeds a limit.
 */
#include "core/utils/DecimalText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(DecimalText, WritesTheShortestTextThatReadsBackWithADecimalAndExponentsOnlyWhenTiny) {
    // Whole numbers get ".0". Plain digits reach down to 1e-6, 1e-7 switches to an exponent, and
    // so does 1e21 at the large end.
    const std::vector<std::pair<double, const char *>> cases{{1.0, "1.0"},
                                                             {0.49989, "0.49989"},
                                                             {0.5 - 0.00001 - 0.0001, "0.49989"},
                                                             {0.1, "0.1"},
                                                             {0.0, "0.0"},
                                                             {1e-6, "0.000001"},
                                                             {1e-7, "1e-7"},
                                                             {1.5e-7, "1.5e-7"},
                                                             {123456789.0, "123456789.0"},
                                                             {1e21, "1e+21"},
                                                             {0.30000000000000004, "0.30000000000000004"},
                                                             {std::numeric_limits<double>::quiet_NaN(), "NaN"}};
    for (const auto &[value, text] : cases) EXPECT_EQ(shortestDecimal(value), text) << text;
    // Compares the doubles for exact equality, so one digit too few in the text would fail. NaN is
    // left out because it never equals itself.
    for (const double v : {0.49989, 1e-7, 0.1 + 0.2, 20999999.99999999}) EXPECT_EQ(parseDecimal(shortestDecimal(v)), v);
}

TEST(DecimalText, ReadsDecimalTextsOnly) {
    // Spaces around the number are dropped and one side of the point may be empty, but not both. A
    // comma is refused, not read as a decimal point.
    const std::vector<std::pair<const char *, std::optional<double>>> cases{
        {"1.5", 1.5},       {".5", 0.5},         {"2.", 2.0},           {" 0.25 ", 0.25},      {"0", 0.0},
        {"", std::nullopt}, {".", std::nullopt}, {"1,5", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}};
    for (const auto &[text, value] : cases) EXPECT_EQ(parseDecimal(text), value) << text;
}

TEST(DecimalText, CapsOnlyAmountsAboveTheLimit) {
    // The returned text is the limit itself, written as shortestDecimal would. No value means the
    // typed text can stay, which holds for an amount equal to the limit and for an empty field.
    EXPECT_EQ(cappedAmountText("1", 0.49999), "0.49999");
    EXPECT_EQ(cappedAmountText("0.2", 0.0), "0.0");
    EXPECT_EQ(cappedAmountText("0.49999", 0.49999), std::nullopt);
    EXPECT_EQ(cappedAmountText("", 0.0), std::nullopt);
    EXPECT_EQ(cappedAmountText("1", std::nan("")), std::nullopt) << "NaN is no limit";
}

} // namespace
