/*
 * Tests how tracked values turn into change notifications. track compares a value with the last
 * one kept under its key and, if it differs, restarts a timer whose delay grows during a burst;
 * when the timer runs out, changed is emitted once. notifyIfChanged emits a waiting change at
 * once. The fake clock moves only through advance, so the expected times are exact.
 */
#include "core/classes/ChangeTrackingMixin.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

// The clock is declared before the model, so it is there when the model is built and is destroyed
// after it.
struct Tracked : ::testing::Test {
    FakeClock clock;
    ChangeTrackingMixin model;
    std::vector<qint64> notifiedAt;

    void SetUp() override {
        QObject::connect(&model, &ChangeNotifier::changed, [this] { notifiedAt.push_back(clock.elapsedMs()); });
    }
};

TEST_F(Tracked, ABurstGivesOneNotificationAtTheGrownDelayAfterTheLastChange) {
    // The delays grow as 32, 48, 72, then 108 cut to 100. The last change is at 40 ms, so the
    // notification is due at 140; the loop ends at 50 and the next step of 89 stops at 139.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(model.track("balance", i + 1));
        clock.advance(10);
    }
    // Changes at 0, 10, 20, 30, 40 ms restart the timer with 32, 48, 72, 100, 100 ms.
    clock.advance(89);
    EXPECT_TRUE(notifiedAt.empty());
    clock.advance(1);
    EXPECT_EQ(notifiedAt, std::vector<qint64>{140});
    clock.advance(1000);
    EXPECT_EQ(notifiedAt.size(), 1u);

    // The delay starts again at 32 ms.
    model.track("balance", 99);
    // The clock stood at 1140 when the value changed, so the first delay of 32 ms ends at 1172.
    clock.advance(32);
    EXPECT_EQ(notifiedAt, (std::vector<qint64>{140, 1172}));
}

TEST_F(Tracked, DelaysGrowBy1Point5UpToTheCap) {
    // Each change waits longer than the previous delay would have, minus one.
    const int gaps[] = {31, 47, 71, 99, 99};
    int value = 0;
    // Each gap stops 1 ms short of the current delay. The second gap of 47 would outlast a delay
    // that had stayed at 32, so silence proves the growth.
    for (int gap : gaps) {
        model.track("k", ++value);
        clock.advance(gap);
        EXPECT_TRUE(notifiedAt.empty()) << gap;
    }
    clock.advance(1);
    EXPECT_EQ(notifiedAt.size(), 1u);
}

TEST_F(Tracked, EqualValuesBuiltAnewAreNoChange) {
    const QVariantList list{1, "two", QVariantMap{{"k", QVariantList{3, 4}}}};
    EXPECT_TRUE(model.track("list", list));
    model.notifyIfChanged();
    ASSERT_EQ(notifiedAt.size(), 1u);

    const QVariantList again{1, "two", QVariantMap{{"k", QVariantList{3, 4}}}};
    EXPECT_FALSE(model.track("list", again));
    EXPECT_FALSE(model.track("fresh", QVariant()));
    // notifyIfChanged stopped the first timer, and a null under a key not seen before is no
    // change, so no timer was started since.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_TRUE(model.track("list", QVariantList{1, "two", QVariantMap{{"k", QVariantList{3, 5}}}}));
    EXPECT_TRUE(model.track("fresh", 0));
    EXPECT_TRUE(model.track("fresh", QVariant()));
}

TEST_F(Tracked, NotifyIfChangedFiresOnceAndCancelsThePendingTimer) {
    model.notifyIfChanged();
    EXPECT_TRUE(notifiedAt.empty());
    model.track("a", 1);
    model.notifyIfChanged();
    model.notifyIfChanged();
    EXPECT_EQ(notifiedAt.size(), 1u);
    // 200 ms is more than the longest delay of 100, so a timer left running would show up here.
    clock.advance(200);
    EXPECT_EQ(notifiedAt.size(), 1u);
}

TEST_F(Tracked, InitForgetsValuesAndDisposeSilences) {
    model.track("a", 1);
    model.initChangeTracker();
    clock.advance(200);
    EXPECT_TRUE(notifiedAt.empty());
    EXPECT_TRUE(model.track("a", 1)); // forgotten, so a change again

    // The track call above started a new timer, so dispose has a pending notification to drop.
    model.dispose();
    clock.advance(200);
    EXPECT_TRUE(notifiedAt.empty());
}

TEST(ChangeTrackingMixin, DeepEquals) {
    using M = ChangeTrackingMixin;
    // Containers are compared by content, not by type: a QStringList can equal a QVariantList.
    // Order counts in lists but not in maps, a key with a null value differs from a missing key,
    // and null equals neither 0 nor an empty text. Integers of different width are equal if their
    // values are.
    EXPECT_TRUE(M::deepEquals(QVariant(), QVariant()));
    EXPECT_FALSE(M::deepEquals(QVariant(), 0));
    EXPECT_FALSE(M::deepEquals(QString(), QVariant()));
    EXPECT_TRUE(M::deepEquals(QStringList{"a", "b"}, QVariantList{"a", "b"}));
    EXPECT_FALSE(M::deepEquals(QVariantList{"a", "b"}, QVariantList{"b", "a"}));
    EXPECT_FALSE(M::deepEquals(QVariantList{"a"}, QVariantList{"a", "a"}));
    EXPECT_TRUE(M::deepEquals(QVariantMap{{"x", 1}, {"y", QVariant()}}, QVariantHash{{"y", QVariant()}, {"x", 1}}));
    EXPECT_FALSE(M::deepEquals(QVariantMap{{"x", QVariant()}}, QVariantMap{{"y", QVariant()}}));
    EXPECT_FALSE(M::deepEquals(QVariantMap{{"x", 1}}, QVariantMap{{"x", 1}, {"y", 2}}));
    EXPECT_TRUE(M::deepEquals(qint64(150000000), 150000000));
}

} // namespace
