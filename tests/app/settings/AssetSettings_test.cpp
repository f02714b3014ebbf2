// The four asset settings read their stored texts as the rules say (a text
// that does not parse reads as the default, never as an error) and write the
// texts the sibling versions of the program read back; PriceAlert keeps its
// microseconds and its zone through a round trip.
#include "app/settings/FavoriteAssetsSetting.h"
#include "app/settings/OwnedRidovuviSetting.h"
#include "app/settings/PriceAlertsSetting.h"
#include "app/settings/SlippageToleranceSetting.h"
#include "core/utils/Errors.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// Takes the whole path of a stored text: fromJson reads it, withValue puts the result into a copy
// of the setting, value() gives what a user of that setting would see. The return type is deduced
// because the settings hold different types.
template <class S>
auto readBack(const S &setting, const char *stored) {
    return setting.withValue(setting.fromJson(QString::fromUtf8(stored))).value();
}

// The parse result is dereferenced unchecked, so createdAt must be a text that IsoDateTime
// accepts. Texts that should be refused are tested on IsoDateTime::parse directly.
PriceAlert sampleAlert(const char *createdAt) {
    PriceAlert alert;
    alert.auctionId = "auction-1";
    alert.assetId = "ab";
    alert.targetPrice = 9'007'199'254'740'993; // above 2^53: exact only as an integer
    alert.alertWhenBelow = false;
    alert.enabled = true;
    alert.createdAt = *IsoDateTime::parse(QString::fromLatin1(createdAt));
    return alert;
}

} // namespace

TEST(AssetSettings, SlippageReadsNumbersAndFallsBackToHalfAPercent) {
    const SlippageToleranceSetting s;
    // Blanks around a number are allowed, but a number that is not finite counts as unreadable.
    // 1e400 belongs there too: it exceeds the largest double, about 1.8e308, so it cannot be held
    // as a finite value.
    const std::vector<std::pair<const char *, double>> cases = {{"1", 1.0},    {"0.25", 0.25}, {" 2 ", 2.0},
                                                                {"abc", 0.5},  {"nan", 0.5},   {"inf", 0.5},
                                                                {"-inf", 0.5}, {"", 0.5},      {"1e400", 0.5}};
    for (const auto &[text, expected] : cases) EXPECT_EQ(readBack(s, text), expected) << text;
    EXPECT_EQ(s.value(), 0.5);
    // A whole number keeps its ".0", and a tiny one is written out in plain decimals, never as
    // 1e-7. Both matter because the text itself is compared, not the number it stands for.
    EXPECT_EQ(s.withValue(1.0).toJson(), "1.0");
    EXPECT_EQ(s.withValue(0.5).toJson(), "0.5");
    EXPECT_EQ(s.withValue(2.0).toJson(), "2.0");
    EXPECT_EQ(s.withValue(0.1).toJson(), "0.1");
    EXPECT_EQ(s.withValue(0.0000001).toJson(), "0.0000001");
}

TEST(AssetSettings, FavouritesAreASetOfTexts) {
    const FavoriteAssetsSetting s;
    // The first occurrence keeps its place and later ones are dropped, so b, a, b gives b, a. The
    // result is not sorted.
    EXPECT_EQ(readBack(s, R"(["a","a"])"), QStringList({"a"}));
    EXPECT_EQ(readBack(s, R"(["b","a","b"])"), QStringList({"b", "a"}));
    // An element that is no text costs only itself.
    EXPECT_EQ(readBack(s, R"(["a",1])"), QStringList({"a"}));
    // readElements also tells whether anything was lost. An element of the wrong type clears
    // whole, a dropped duplicate does not, and a text that is no array gives no result at all,
    // which readBack then shows as an empty list.
    EXPECT_FALSE(FavoriteAssetsSetting::readElements(R"(["a",1])")->whole);
    EXPECT_TRUE(FavoriteAssetsSetting::readElements(R"(["a","a"])")->whole);
    EXPECT_FALSE(FavoriteAssetsSetting::readElements(R"({"a":1})"));
    EXPECT_EQ(readBack(s, R"({"a":1})"), QStringList());
    EXPECT_EQ(readBack(s, "not json"), QStringList());
    // Duplicates also go on the way out, so a list set by code is stored under the same rule as
    // one that was read.
    EXPECT_EQ(s.withValue(QStringList{"x", "y", "x"}).toJson(), R"(["x","y"])");
}

TEST(AssetSettings, OwnedHashesReadAnyArrayAndFailOnlyWhenUsed) {
    // Reading and checking are separate steps here: fromJson accepts an array whatever its
    // elements are, and hashesOf is the step that demands texts. A caller of hashesOf must
    // therefore be ready for a TypeError even after a read that went well.
    const OwnedRidovuviSetting s;
    EXPECT_EQ(OwnedRidovuviSetting::hashesOf(readBack(s, R"(["ab","cd"])")), QStringList({"ab", "cd"}));
    // Not an array: none persisted.
    EXPECT_EQ(OwnedRidovuviSetting::hashesOf(readBack(s, "{}")), QStringList());
    EXPECT_EQ(OwnedRidovuviSetting::hashesOf(readBack(s, "garbage")), QStringList());
    // An array of non-texts reads, and fails where the hashes are used.
    EXPECT_THROW(OwnedRidovuviSetting::hashesOf(readBack(s, "[1,2]")), TypeError);
    EXPECT_EQ(OwnedRidovuviSetting::of({"ab"}).toJson(), R"(["ab"])");
    EXPECT_EQ(OwnedRidovuviSetting().toJson(), "[]");
}

TEST(AssetSettings, PriceAlertWritesItsSixMembersInOrderAndRoundTripsToTheMicrosecond) {
    // The fraction has six digits when there are microseconds below the millisecond and three
    // otherwise, so a missing fraction becomes .000. A seventh digit is cut, not rounded: .1234567
    // gives .123456. An offset is converted to UTC, so 07:08:09+02:00 becomes 05:08:09Z, while a
    // text without a zone stays without one.
    const std::vector<std::pair<const char *, const char *>> cases = {
        // given createdAt → written createdAt
        {"2024-03-05T07:08:09.123456Z", "2024-03-05T07:08:09.123456Z"},
        {"2024-03-05T07:08:09.123456", "2024-03-05T07:08:09.123456"},
        {"2024-03-05T07:08:09.120Z", "2024-03-05T07:08:09.120Z"},
        {"2024-03-05T07:08:09", "2024-03-05T07:08:09.000"},
        {"2024-03-05 07:08:09.1234567Z", "2024-03-05T07:08:09.123456Z"},
        {"2024-03-05T07:08:09+02:00", "2024-03-05T05:08:09.000Z"},
        {"20240305T070809Z", "2024-03-05T07:08:09.000Z"},
    };
    for (const auto &[given, written] : cases) {
        const PriceAlert alert = sampleAlert(given);
        const ordered_json json = alert.toJson();
        // Comparing the whole text pins the order of the members, which ordered_json keeps as
        // inserted. It also shows the price as an integer: as a double, 9007199254740993 would
        // become 9007199254740992.
        EXPECT_EQ(json.dump(),
                  std::string(R"({"auctionId":"auction-1","assetId":"ab","targetPrice":9007199254740993,)") +
                      R"("alertWhenBelow":false,"enabled":true,"createdAt":")" + written + R"("})")
            << given;
        EXPECT_EQ(PriceAlert::fromJson(json), alert) << given;
    }
    // A date must exist and an hour must lie below 24. February 2024 has 29 days, so the 30th is
    // refused rather than carried over into March.
    EXPECT_FALSE(IsoDateTime::parse("2024-02-30T00:00:00"));
    EXPECT_FALSE(IsoDateTime::parse("2024-03-05T24:00:00"));
    EXPECT_FALSE(IsoDateTime::parse("yesterday"));
}

TEST(AssetSettings, OneBadAlertCostsOnlyItself) {
    const PriceAlertsSetting s;
    const PriceAlert good = sampleAlert("2024-03-05T07:08:09.123456Z");
    // The same alert twice stays twice: unlike the favourites, alerts are a list and equal ones
    // are not merged.
    const QString list = s.withValue(QList<PriceAlert>{good, good}).toJson();
    EXPECT_EQ(s.withValue(s.fromJson(list)).value(), QList<PriceAlert>({good, good}));

    // Each entry of broken is this valid alert with exactly one defect, so a failure points at a
    // single member. First each of the six members is left out in turn.
    ordered_json valid = good.toJson();
    std::vector<ordered_json> broken;
    for (const char *key : {"auctionId", "assetId", "targetPrice", "alertWhenBelow", "enabled", "createdAt"}) {
        ordered_json lacking = valid;
        lacking.erase(key);
        broken.push_back(lacking);
    }
    // Then members are present with a wrong value. No value is converted to fit: 1.5 is not cut to
    // 1, "5" is not read as a number and 1 does not stand for true.
    for (const auto &[key, value] : std::vector<std::pair<const char *, ordered_json>>{
             {"targetPrice", 1.5}, {"targetPrice", "5"}, {"enabled", 1}, {"createdAt", "soon"}, {"assetId", nullptr}}) {
        ordered_json mistyped = valid;
        mistyped[key] = value;
        broken.push_back(mistyped);
    }
    for (const ordered_json &bad : broken) {
        // The bad alert stands between two valid ones, so the reader has to go on after it and may
        // not stop with the part read so far.
        const QString stored = QString::fromStdString(ordered_json::array({valid, bad, valid}).dump());
        EXPECT_EQ(s.withValue(s.fromJson(stored)).value(), QList<PriceAlert>({good, good})) << bad.dump();
        // The loss of an alert must show in whole, since the resulting list alone looks like an
        // ordinary one.
        EXPECT_FALSE(PriceAlertsSetting::readElements(stored)->whole) << bad.dump();
    }
    EXPECT_TRUE(PriceAlertsSetting::readElements(list)->whole);
    EXPECT_FALSE(PriceAlertsSetting::readElements("{}"));
    EXPECT_EQ(s.withValue(s.fromJson("not json")).value(), QList<PriceAlert>());
}
