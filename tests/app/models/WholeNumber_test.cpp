// Whole numbers as the asset forms read them: exactly as typed, within 64 bits.
#include "app/models/WholeNumber.h"

#include <gtest/gtest.h>
#include <limits>

// The limits are tested from both sides: the largest and smallest 64-bit values parse, and one
// step beyond either is refused, not wrapped or clamped.
TEST(WholeNumber, OnlySignAndDigitsWithin64Bits) {
    // The optional keeps a typed zero apart from a refusal: "0" gives 0, while an empty text gives
    // nullopt.
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases = {
        {"0", 0},
        {"12", 12},
        {"+12", 12},
        {"-1", -1},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"\u0661", std::nullopt}, // an Arabic-Indic digit is no ASCII digit
    };
    // Decoded as UTF-8 so that the Arabic-Indic digit arrives as one character.
    for (const auto &[text, expected] : cases) EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), expected) << text;
}
