/*
 * Pins down how each setting turns stored text into a value and a value back into text. Most tests
 * go through StoredText, which puts raw text in a memory store and reads it through
 * ClientSettings, so decoding and the fallback to the default are checked together. The others
 * call the setting types directly for snapping, text output, map equality and resetting. Bad text
 * is expected to give a default, not an error.
 */
#include "core/settings/BitcoinUnitSetting.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/DebugModeSetting.h"
#include "core/settings/DorvaneSettingValue.h"
#include "core/settings/FallbackRpcCredentialsSetting.h"
#include "core/settings/FontScaleSetting.h"
#include "core/settings/FontSetting.h"
#include "core/settings/HashNameMappingSetting.h"
#include "core/settings/NotificationHistorySetting.h"
#include "core/settings/ThemeSetting.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MemoryStore.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Reads a setting back from a store holding text under its key, the way every
// caller reads it.
class StoredText : public ::testing::Test {
protected:
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    ClientSettings settings{store, nullptr};

    // Stores the text under the setting's own key, then decodes it through getValue(). The setting
    // passed in supplies the key and the type, and S::ValueType makes one helper serve them all.
    // Each call overwrites the previous text, so cases in a loop do not affect one another.
    template <class S>
    typename S::ValueType readBack(const S &setting, const QString &text) {
        awaitTask(store->setString(setting.key(), text));
        return awaitTask(settings.getValue(setting)).value();
    }
};

TEST(NearestVeskFontScale, SnapsToTheNearestScaleWithTiesToTheSmaller) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1.375 lies 0.125 from both 1.25 and 1.5 and goes to 1.25; 1.625 likewise goes to 1.5. Values
    // beyond the ends take the end scale: 3 gives 2.0 and -5 gives 0.8. Both infinities give 0.8,
    // the smallest scale, while NaN gives 2.0, so the non-finite inputs need care when the
    // comparison is changed.
    const std::pair<double, double> cases[] = {
        {1.3, 1.25},  {0.85, 0.8}, {3, 2.0},     {0, 0.8},   {-5, 0.8},  {1.0, 1.0},  {1.375, 1.25},
        {1.625, 1.5}, {1.2, 1.25}, {1.74, 1.75}, {nan, 2.0}, {inf, 0.8}, {-inf, 0.8},
    };
    for (const auto &[x, expected] : cases) EXPECT_EQ(nearestVeskFontScale(x), expected) << x;
}

TEST_F(StoredText, FontScaleTextIsParsedAndSnapped) {
    // Text that is no number gives the default 1.0, while a number is snapped. Spaces around it
    // are accepted, but trailing letters and hexadecimal are not. "NaN" and "Infinity" count as
    // numbers in exactly that spelling and snap as above, whereas "inf" falls back to 1.0.
    const std::pair<const char *, double> cases[] = {
        {"1.3", 1.25}, {"0.85", 0.8}, {"3", 2.0},     {"abc", 1.0},   {"NaN", 2.0}, {"Infinity", 0.8},
        {"1.5", 1.5},  {"", 1.0},     {" 1.1 ", 1.1}, {"1.25x", 1.0}, {"inf", 1.0}, {"0x2", 1.0},
    };
    for (const auto &[text, expected] : cases) EXPECT_EQ(readBack(FontScaleSetting(), text), expected) << text;
}

TEST(FontScaleSetting, TextIsTheShortestDecimalWithPointZeroOnWholeNumbers) {
    const std::pair<double, const char *> cases[] = {
        {1.0, "1.0"}, {1.25, "1.25"}, {2.0, "2.0"}, {0.8, "0.8"}, {1.1, "1.1"}};
    for (const auto &[v, text] : cases) EXPECT_EQ(FontScaleSetting(v).toJson(), QString::fromLatin1(text));
    // withValue() snaps too, so the value held and the text written agree: 1.3 becomes 1.25 in
    // both.
    EXPECT_EQ(FontScaleSetting().withValue(1.3).value(), 1.25);
    EXPECT_EQ(FontScaleSetting().withValue(1.3).toJson(), QStringLiteral("1.25"));
}

TEST_F(StoredText, EnumSettingsReadOnlyTheExactValueName) {
    EXPECT_EQ(readBack(ThemeSetting(), "dark"), VeskThemeValues::dark);
    // A name in the wrong case is not matched loosely; it gives the default, here system.
    EXPECT_EQ(readBack(ThemeSetting(), "Dark"), VeskThemeValues::system);
    EXPECT_EQ(readBack(ThemeSetting(), "light"), VeskThemeValues::light);
    EXPECT_EQ(readBack(FontSetting(), "ibmMono"), VeskFontValues::ibmMono);
    EXPECT_EQ(readBack(FontSetting(), "ibmmono"), VeskFontValues::inter);
    EXPECT_EQ(readBack(BitcoinUnitSetting(), "sats"), BitcoinUnit::sats);
    EXPECT_EQ(readBack(BitcoinUnitSetting(), "SATS"), BitcoinUnit::btc);
    EXPECT_EQ(ThemeSetting(VeskThemeValues::dark).toJson(), QStringLiteral("dark"));
    EXPECT_EQ(FontSetting(VeskFontValues::ibmMono).toJson(), QStringLiteral("ibmMono"));
    EXPECT_EQ(BitcoinUnitSetting(BitcoinUnit::sats).toJson(), QStringLiteral("sats"));
}

TEST_F(StoredText, DebugModeIsOnOnlyForTheExactTextTrue) {
    // " true" is off: the text is not trimmed, unlike that of the font scale.
    for (const char *text : {"TRUE", "True", "1", "yes", " true", ""})
        EXPECT_FALSE(readBack(DebugModeSetting(), text)) << text;
    EXPECT_TRUE(readBack(DebugModeSetting(), "true"));
    EXPECT_EQ(DebugModeSetting(true).toJson(), QStringLiteral("true"));
    EXPECT_EQ(DebugModeSetting(false).toJson(), QStringLiteral("false"));
}

TEST_F(StoredText, DorvaneSettingsTakeDefaultsForMissingMembersAndAllDefaultsForAWrongKind) {
    struct Case {
        const char *text;
        DorvaneSettings expected;
    };
    // A missing or null member takes its own default and an unknown one is ignored, so the second
    // case keeps both true flags beside "dorvaneV2". A member of the wrong type discards
    // everything: with "true" as a string, the valid "vesk" is lost as well.
    const Case cases[] = {
        {R"({"themeStyle":"vesk"})", {false, "vesk", false}},
        {R"({"paranoidMode":true,"themeStyle":null,"openSidechainsInWindow":true,"extra":1})",
         {true, "dorvaneV2", true}},
        {R"({"paranoidMode":"true","themeStyle":"vesk"})", {}},
        {R"({"themeStyle":5})", {}},
        {R"(["vesk"])", {}},
        {R"({"themeStyle":)", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(readBack(DorvaneSettingValue(), c.text), c.expected) << c.text;
    // The style name is written as it is, with no check against known styles.
    EXPECT_EQ(DorvaneSettingValue(DorvaneSettings{true, "win95", false}).toJson(),
              QStringLiteral(R"({"paranoidMode":true,"themeStyle":"win95","openSidechainsInWindow":false})"));
    EXPECT_EQ((DorvaneSettings{true, "win95", true}.copyWith("yssel")), (DorvaneSettings{true, "yssel", true}));
}

TEST_F(StoredText, HashNameMappingsSkipNonObjectsAndFailWholeOnANamelessEntry) {
    // The number under "cd" is skipped and its neighbours are kept; the extra member isMine does
    // no harm.
    const HashNameMap read =
        readBack(HashNameMappingSetting(), R"({"ab":{"name":"x"},"cd":5,"ef":{"name":"y","isMine":true}})");
    EXPECT_EQ(read.hashes(), (QStringList{"ab", "ef"}));
    EXPECT_EQ(read.value("ab")->name, QStringLiteral("x"));
    // An object entry without a string name is treated more strictly than a non-object: it empties
    // the whole map.
    for (const char *bad : {R"({"ab":{}})", R"({"ab":{"name":1}})", R"(["ab"])", "{"}) {
        EXPECT_TRUE(readBack(HashNameMappingSetting(), bad).isEmpty()) << bad;
    }

    HashNameMap map;
    map.set("ab", {"x"});
    map.set("01", {"y"});
    // Setting "ab" again replaces x with z but keeps its first place, so it is still written
    // before "01". The order is that of insertion, not of the hashes.
    map.set("ab", {"z"});
    const HashNameMappingSetting setting(map);
    EXPECT_EQ(setting.toJson(), QStringLiteral(R"({"ab":{"name":"z"},"01":{"name":"y"}})"));
    // The lookup ignores the case of the hash: "AB" finds "ab".
    EXPECT_EQ(setting.nameFromHash("AB"), QStringLiteral("z"));
    EXPECT_EQ(setting.nameFromHash("ff"), std::nullopt);
}

TEST(HashNameMapEquality, SameMappingsIgnoresOrderButNotNamesOrHashes) {
    const auto mapOf = [](std::initializer_list<std::pair<const char *, const char *>> items) {
        HashNameMap map;
        for (const auto &[hash, name] : items) map.set(hash, {name});
        return map;
    };
    const HashNameMap held = mapOf({{"ab", "x"}, {"cd", "y"}});
    // Equality also demands the same order, which sameMappings() does not. The fourth map has the
    // same hashes and names but pairs them differently, so it matches neither way. In the last one
    // "ab" ends as x in its first place, which makes it fully equal.
    const std::vector<std::tuple<HashNameMap, bool, bool>> cases = {
        // other map, same mappings, equal (in order)
        {mapOf({{"ab", "x"}, {"cd", "y"}}), true, true},
        {mapOf({{"cd", "y"}, {"ab", "x"}}), true, false},
        {mapOf({{"ab", "x"}, {"cd", "z"}}), false, false},
        {mapOf({{"cd", "x"}, {"ab", "y"}}), false, false},
        {mapOf({{"ab", "x"}, {"ef", "y"}}), false, false},
        {mapOf({{"ab", "x"}}), false, false},
        {mapOf({{"ab", "z"}, {"cd", "y"}, {"ab", "x"}}), true, true},
    };
    for (const auto &[other, same, equal] : cases) {
        EXPECT_EQ(held.sameMappings(other), same) << other.hashes().join(',').toStdString();
        // Asked in both directions because the map holding only "ab" is a subset of held: a check
        // that walked just one side would accept it.
        EXPECT_EQ(other.sameMappings(held), same) << other.hashes().join(',').toStdString();
        EXPECT_EQ(held == other, equal) << other.hashes().join(',').toStdString();
    }
}

TEST_F(StoredText, NotificationHistoryWithOneBadItemReadsEmpty) {
    // An item may leave out its title or its read flag; both of these are accepted.
    const char *good = R"([{"id":"1","title":"t"},{"id":"2","read":true}])";
    const NotificationHistory history = readBack(NotificationHistorySetting(), good);
    ASSERT_EQ(history.items.size(), 2);
    EXPECT_EQ(history.items[1].id, QStringLiteral("2"));
    EXPECT_TRUE(history.items[1].read);
    // In the first two texts the item with id "1" is fine by itself, but one bad neighbour drops
    // the whole list.
    for (const char *bad : {R"([{"id":"1"},{"data":{"k":1}}])", R"([{"id":"1"},5])", R"({"id":"1"})", "[", "x"}) {
        EXPECT_TRUE(readBack(NotificationHistorySetting(), bad).items.isEmpty()) << bad;
    }
}

TEST_F(StoredText, DeepTextsReadAsTheDefault) {
    for (const QByteArray &deep : {deeplyNestedArrays(100'000), deepValueThenMember(60'000)}) {
        const QString text = QString::fromLatin1(deep);
        // The deep value sits behind a valid paranoidMode of true. Getting all defaults shows that
        // nothing read before the failure is kept.
        const QString inObject = QStringLiteral(R"({"paranoidMode":true,"themeStyle":)") + text + "}";
        EXPECT_EQ(readBack(DorvaneSettingValue(), inObject), DorvaneSettings());
        EXPECT_TRUE(readBack(HashNameMappingSetting(), text).isEmpty());
        // The brackets make the deep text an item of a list, the form a history has.
        EXPECT_TRUE(readBack(NotificationHistorySetting(), "[" + text + "]").items.isEmpty());
        EXPECT_EQ(readBack(FallbackRpcCredentialsSetting(), text), FallbackRpcCredentialsSetting::buildDefault());
    }
}

// Each setting starts from something other than its default, so a withValue() that kept the old
// value on nullopt would be noticed.
TEST(SettingValue, WithNothingEverySettingHoldsItsDefault) {
    EXPECT_EQ(ThemeSetting(VeskThemeValues::dark).withValue(std::nullopt).value(), VeskThemeValues::system);
    EXPECT_EQ(FontSetting(VeskFontValues::ibmMono).withValue(std::nullopt).value(), VeskFontValues::inter);
    EXPECT_EQ(FontScaleSetting(2.0).withValue(std::nullopt).value(), 1.0);
    EXPECT_EQ(BitcoinUnitSetting(BitcoinUnit::sats).withValue(std::nullopt).value(), BitcoinUnit::btc);
    EXPECT_EQ(DebugModeSetting(true).withValue(std::nullopt).value(), false);
    NotificationHistory one;
    // A blank item is enough, since only the emptiness of the list is checked afterwards.
    one.items.append(NotificationItem());
    EXPECT_TRUE(NotificationHistorySetting(one).withValue(std::nullopt).value().items.isEmpty());
    HashNameMap map;
    map.set("ab", {"x"});
    EXPECT_TRUE(HashNameMappingSetting(map).withValue(std::nullopt).value().isEmpty());
    EXPECT_EQ(DorvaneSettingValue(DorvaneSettings{true, "vesk", true}).withValue(std::nullopt).value(),
              DorvaneSettings());
}

} // namespace
