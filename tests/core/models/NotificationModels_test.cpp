/*
 * Checks how notifications, their history and home page slots become ordered JSON and are read
 * back. fromMap() fills missing members with defaults and pulls indexes into range, but refuses
 * many wrongly typed members with FormatError; toMap() writes the members in a fixed order. A
 * history is the array of its items' maps, and a slot needs a text id while its size may be
 * absent. A fake clock supplies the present time that stands in for a missing or unreadable
 * timestamp.
 */
#include "core/models/HomepageWidgetConfig.h"
#include "core/models/NotificationHistory.h"
#include "core/utils/Errors.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// The text must be valid JSON: otherwise the parser throws its own error before fromMap() is
// reached.
NotificationItem itemFrom(const char *json) { return NotificationItem::fromMap(ordered_json::parse(json)); }

TEST(NotificationItem, MapHoldsAllElevenMembersInOrderAndReadsBackTheSame) {
    NotificationItem item;
    item.id = "n1";
    item.title = "Velmora transferred";
    item.content = "TXID: abc";
    item.dialogType = DialogType::success;
    // Built without a zone, so it is local time and its text carries no zone mark; the 9
    // milliseconds are written as .009.
    item.timestamp = QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 9));
    item.links = {NotificationLink{"Explorer", "https://example.com/tx/abc"}};
    item.style = NotificationStyle::modalThenBanner;
    item.action = "open";
    // "z" is put before "a" on purpose: a sorted map would swap them in the text below.
    item.data = {{"z", "1"}, {"a", "2"}};
    item.read = true;
    const ordered_json map = item.toMap();
    // The enums are stored as numbers, so reordering their values would change the meaning of
    // stored items. modalShown was never set above and is still written, as false.
    EXPECT_EQ(
        map.dump(),
        R"({"id":"n1","title":"Velmora transferred","content":"TXID: abc","dialogType":2,)"
        R"("timestamp":"2024-03-05T06:07:08.009","links":[{"text":"Explorer","url":"https://example.com/tx/abc"}],)"
        R"("style":2,"action":"open","data":{"z":"1","a":"2"},"read":true,"modalShown":false})");
    EXPECT_EQ(NotificationItem::fromMap(map), item);
}

TEST(NotificationItem, MissingMembersTakeDefaultsAndIndexesAreClamped) {
    // Fixes the present, so a timestamp that falls back to now can be compared exactly.
    FakeClock clock(1'700'000'000'000);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    const NotificationItem empty = itemFrom("{}");
    EXPECT_EQ(empty.id, QString());
    EXPECT_EQ(empty.dialogType, DialogType::info);
    EXPECT_EQ(empty.style, NotificationStyle::toast);
    EXPECT_EQ(empty.timestamp, now);
    EXPECT_TRUE(empty.links.isEmpty());
    EXPECT_FALSE(empty.read);

    // An index past either end moves to the nearest valid one: 7 gives success, which is stored as
    // 2, and -1 gives info.
    EXPECT_EQ(itemFrom(R"({"dialogType":7,"style":99})").dialogType, DialogType::success);
    EXPECT_EQ(itemFrom(R"({"dialogType":-1,"style":-4})").dialogType, DialogType::info);
    EXPECT_EQ(itemFrom(R"({"style":1})").style, NotificationStyle::banner);
    // Text that is no date falls back to now, but a timestamp that is a number is refused, as the
    // next test shows.
    EXPECT_EQ(itemFrom(R"({"timestamp":"yesterday"})").timestamp, now);
    EXPECT_EQ(itemFrom(R"({"timestamp":"2024-03-05T06:07:08.123"})").timestamp,
              QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 123)));
    // QDateTime values are equal when they name the same instant, so this checks that the Z was
    // read as UTC.
    EXPECT_EQ(itemFrom(R"({"timestamp":"2024-03-05T06:07:08Z"})").timestamp,
              QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8), Qt::UTC).toLocalTime());
    // An object where a list belongs gives no links, and a list where an object belongs gives no
    // data; neither throws. A wrong element inside a proper container does.
    EXPECT_TRUE(itemFrom(R"({"links":{"text":"a","url":"b"}})").links.isEmpty());
    EXPECT_TRUE(itemFrom(R"({"data":["a"]})").data.isEmpty());
    // A null member counts as a missing one.
    EXPECT_EQ(itemFrom(R"({"id":null,"read":null})").read, false);
}

TEST(NotificationItem, AMemberOfTheWrongKindFails) {
    // Nothing is converted: 1.5 and "1" are not indexes, "true" and 1 are not booleans, and a
    // timestamp must be text.
    for (const char *json : {R"({"id":5})", R"({"title":true})", R"({"dialogType":1.5})", R"({"dialogType":"1"})",
                             R"({"style":false})", R"({"read":"true"})", R"({"modalShown":1})", R"({"data":{"k":1}})",
                             R"({"links":[5]})", R"({"links":[{"url":7}]})", R"({"timestamp":1700000000})"}) {
        EXPECT_THROW(itemFrom(json), FormatError) << json;
    }
}

TEST(NotificationItem, CopyWithReplacesReadAndKeepsModalShownUnlessGiven) {
    NotificationItem item = itemFrom(R"({"id":"x","modalShown":true})");
    // The second argument is left out here, so modalShown stays true as it was; passing false
    // below overrides it.
    const NotificationItem read = item.copyWith(true);
    EXPECT_TRUE(read.read);
    EXPECT_TRUE(read.modalShown);
    EXPECT_EQ(read.id, QStringLiteral("x"));
    EXPECT_FALSE(item.copyWith(false, false).modalShown);
}

TEST(NotificationHistory, IsTheArrayOfTheItemsMapsInListOrder) {
    NotificationHistory history;
    EXPECT_EQ(history.toJson(), QStringLiteral("[]"));
    // Both times are equal and the ids run backwards, so a list sorted by id would show up as a
    // before b.
    history.items = {itemFrom(R"({"id":"b","timestamp":"2024-01-01T00:00:00.000"})"),
                     itemFrom(R"({"id":"a","timestamp":"2024-01-01T00:00:00.000"})")};
    const ordered_json list = ordered_json::parse(history.toJson().toStdString());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "b");
    EXPECT_EQ(list[1]["id"], "a");
}

TEST(HomepageWidgetConfig, SizeIsWrittenOnlyWhenSetAndAnUnknownSizeReadsAsNone) {
    const HomepageWidgetConfig sized =
        HomepageWidgetConfig::fromMap(ordered_json::parse(R"({"widgetId":"send_card","size":"half"})"));
    EXPECT_EQ(sized.size, WidgetSize::half);
    EXPECT_EQ(sized.toMap().dump(), R"({"widgetId":"send_card","size":"half"})");

    // An unknown word, a missing member and a number all read as no size. Writing then drops the
    // member, so the unknown value does not survive a read and write.
    for (const char *json : {R"({"widgetId":"quote_bar","size":"huge"})", R"({"widgetId":"quote_bar"})",
                             R"({"widgetId":"quote_bar","size":2})"}) {
        const HomepageWidgetConfig slot = HomepageWidgetConfig::fromMap(ordered_json::parse(json));
        EXPECT_EQ(slot.size, std::nullopt) << json;
        EXPECT_EQ(slot.toMap().dump(), R"({"widgetId":"quote_bar"})");
    }
    // The id has no fallback: without one, or with a number in its place, the slot is refused.
    EXPECT_THROW(HomepageWidgetConfig::fromMap(ordered_json::parse(R"({"size":"bar"})")), FormatError);
    EXPECT_THROW(HomepageWidgetConfig::fromMap(ordered_json::parse(R"({"widgetId":3})")), FormatError);
}

} // namespace
