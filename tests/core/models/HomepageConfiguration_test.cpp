// The dashboard's stored layout: its exact text, what reads back, and which
// texts cannot be used (the setting then gives nothing and the default shows).
#include "core/models/HomepageConfiguration.h"
#include "core/models/HomepageWidgetInfo.h"
#include "core/settings/SidechainHomepageSetting.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// The order matters: the default text must list the cards in this sequence, and the fallback check
// expects quote_bar first.
const QStringList kDefaultCards{"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"};

TEST(HomepageConfigurationTest, TheDefaultIsTheProductsCardsWithoutSizesInCompactOrderedText) {
    // The time stands still on this clock, so the stamp taken after toJson() equals the one inside
    // the text.
    FakeClock clock;
    const SidechainHomepageSetting setting(QStringLiteral("ridovuvi"), kDefaultCards);
    EXPECT_EQ(setting.key(), "ridovuvi_homepage_configuration");
    const QString text = setting.toJson();
    // A stamp looks like 2026-03-04T05:06:07.008: ten characters of date, the T and twelve of time
    // make 23.
    const QString stamp = IsoDateTime::localFromEpochMs(clock.nowMs()).toIsoString();
    // The whole text is compared, so a space, another member order or a size member on a default
    // card would fail.
    EXPECT_EQ(text, R"({"widgets":[{"widgetId":"quote_bar"},{"widgetId":"balance_card"},{"widgetId":"receive_card"},)"
                    R"({"widgetId":"send_card"},{"widgetId":"ridovuvi_table"}],"lastModified":")" +
                        stamp + R"("})");
    // Local time with milliseconds and no zone.
    EXPECT_EQ(stamp.size(), 23);
    EXPECT_FALSE(stamp.endsWith('Z'));
}

TEST(HomepageConfigurationTest, SizesAndDatesSurviveARoundTrip) {
    // The samples differ in their dates: milliseconds, microseconds, and a zero fraction with a Z.
    // Each must keep its own precision and zone mark. An empty card list is a valid layout.
    const char *texts[] = {
        R"({"widgets":[{"widgetId":"a","size":"half"},{"widgetId":"b"}],"lastModified":"2026-03-04T05:06:07.008"})",
        R"({"widgets":[],"lastModified":"2026-03-04T05:06:07.008009"})",
        R"({"widgets":[{"widgetId":"x","size":"full"}],"lastModified":"2026-03-04T05:06:07.000Z"})",
    };
    for (const char *text : texts) {
        const auto config = HomepageConfiguration::fromJson(QString::fromUtf8(text));
        EXPECT_EQ(config.toJson(), QString::fromUtf8(text)) << text;
    }
    // Unknown or missing sizes read as none; unknown ids stay.
    const auto config = HomepageConfiguration::fromJson(
        R"({"widgets":[{"widgetId":"gone","size":"huge"},{"widgetId":"b","size":3}],"lastModified":"2026-01-01T00:00:00"})");
    // Both cards must still be there before they are indexed; a size that cannot be read costs the
    // card its size, not its place.
    ASSERT_EQ(config.widgets.size(), 2);
    EXPECT_EQ(config.widgets[0], (HomepageWidgetConfig{"gone", std::nullopt}));
    EXPECT_EQ(config.widgets[1], (HomepageWidgetConfig{"b", std::nullopt}));
    // A time without a fraction gains .000 when written, so this text would not come back letter
    // for letter as the samples above do.
    EXPECT_EQ(config.lastModified.toIsoString(), "2026-01-01T00:00:00.000");
}

TEST(HomepageConfigurationTest, UnusableTextsGiveNoValue) {
    const SidechainHomepageSetting setting(QStringLiteral("ridovuvi"), kDefaultCards);
    // The first three are not JSON objects at all. The next five have cards that are missing, not
    // a list, or hold an entry without a text id, and the last four have a date that is missing or
    // unreadable. One bad entry rejects the whole layout, whereas an unknown size is tolerated.
    const char *bad[] = {
        "",
        "not json",
        "[]",
        R"({"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":{},"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":[{"size":"bar"}],"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":[{"widgetId":7}],"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":["quote_bar"],"lastModified":"2026-01-01T00:00:00.000"})",
        R"({"widgets":[]})",
        R"({"widgets":[],"lastModified":"yesterday"})",
        R"({"widgets":[],"lastModified":"2026-13-01T00:00:00"})",
        R"({"widgets":[],"lastModified":12})",
    };
    for (const char *text : bad) EXPECT_FALSE(setting.fromJson(QString::fromUtf8(text))) << text;
    // ...and the setting then holds the default cards.
    const auto fallback = setting.withValue(setting.fromJson("[]")).value();
    // Five is the length of kDefaultCards, so a text that gave no value was replaced by the full
    // default.
    ASSERT_EQ(fallback.widgets.size(), 5);
    EXPECT_EQ(fallback.widgets[0].widgetId, "quote_bar");
}

TEST(HomepageConfigurationTest, ACardShowsAtItsStoredSizeOnlyWhenItSupportsIt) {
    HomepageWidgetInfo info{"c", "Card", {WidgetSize::half, WidgetSize::full}, std::nullopt, {}};
    EXPECT_EQ(info.sizeOf({"c", WidgetSize::full}), WidgetSize::full);
    // bar is not among the card's two sizes, so it shows at half, just as it does with no stored
    // size.
    EXPECT_EQ(info.sizeOf({"c", WidgetSize::bar}), WidgetSize::half);
    EXPECT_EQ(info.sizeOf({"c", std::nullopt}), WidgetSize::half);
}

TEST(HomepageConfigurationTest, ACatalogueKeepsItsOrderLeavesOutCardsWithoutSizesAndCopiesApart) {
    // Starts from an empty locator, so services registered by an earlier test are gone.
    locator().reset();
    HomepageCatalog catalog;
    catalog.insert({"a", "A", {WidgetSize::bar}, std::nullopt, {}});
    // Inserted but without any size, so ids() must leave it out.
    catalog.insert({"none", "No sizes", {}, std::nullopt, {}});
    catalog.insert({"b", "B", {WidgetSize::half}, std::nullopt, {}});
    // A second insert under the same id replaces the card but keeps its place: the name becomes A2
    // while the order stays a, b.
    catalog.insert({"a", "A2", {WidgetSize::full}, std::nullopt, {}});
    EXPECT_EQ(catalog.ids(), (QStringList{"a", "b"}));
    EXPECT_EQ(catalog.find("a")->name, "A2");
    // Removing from the copy must not touch the catalogue it was made from, which still lists both
    // ids.
    HomepageCatalog copy = catalog;
    EXPECT_TRUE(copy.remove("a"));
    EXPECT_EQ(catalog.ids(), (QStringList{"a", "b"}));
}

} // namespace
