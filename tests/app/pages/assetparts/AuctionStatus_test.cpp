// The status display shared by the auction tables: tones by word, case
// ignored, and the cell text that leaves room for the dot.
#include "app/pages/assetparts/AuctionStatusLabel.h"

#include <gtest/gtest.h>

TEST(AuctionStatusDisplay, ToneFollowsTheWordAndCellTextLeavesRoomForTheDot) {
    const std::vector<std::pair<const char *, VeskStatusTone>> tones = {
        {"Active", VeskStatusTone::success}, {"ACTIVE", VeskStatusTone::success},
        {"upcoming", VeskStatusTone::info},  {"Upcoming", VeskStatusTone::info},
        {"Ended", VeskStatusTone::neutral},  {"Unknown", VeskStatusTone::neutral},
        {"", VeskStatusTone::neutral},       {"inactive", VeskStatusTone::neutral},
    };
    for (const auto &[word, tone] : tones) EXPECT_EQ(auctionStatusTone(QString::fromLatin1(word)), tone) << word;
    EXPECT_EQ(auctionStatusCellValue(QStringLiteral("Active")), QStringLiteral("\u2003 Active"));
}
