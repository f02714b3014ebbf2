/*
 * Exercises the two lists the notification provider keeps: toasts, of which the newest three show
 * for five seconds, and a history, newest first, that holds up to 500 entries and is saved to a
 * store as JSON. A fake clock drives the toasts, and an in-memory store with gates and counters
 * lets a test hold a read or a write open and count the writes that start. No write starts before
 * the stored history is read and merged, so a test that counts writes has to wait for loaded()
 * first.
 */
#include "core/models/NotificationHistory.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/NotificationHistorySetting.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        // Providers reach the store through ClientSettings; the fixture keeps its own handle to
        // seed it, gate it and look at what was written.
        store = std::make_shared<MemoryStore>();
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(store, nullptr));
    }
    void TearDown() override { locator().reset(); }

    static NotificationProvider::AddOptions withId(const QString &id) {
        NotificationProvider::AddOptions options;
        options.id = id;
        return options;
    }
    static QStringList ids(const QList<NotificationItem> &items) {
        QStringList out;
        for (const auto &item : items) out << item.id;
        return out;
    }
    static QStringList titles(const QList<NotificationToast> &toasts) {
        QStringList out;
        for (const auto &toast : toasts) out << toast.title;
        return out;
    }
    // The history as the store holds it now.
    QList<NotificationItem> stored() const {
        // A key that was never written reads as an empty history, which is how a test sees that a
        // failed write left nothing behind.
        const auto text = store->value(QStringLiteral("notification_history"));
        if (!text) return {};
        return NotificationHistorySetting().fromJson(*text)->items;
    }
    void storeHistory(const QList<NotificationItem> &items) {
        // Seeding uses the same counted write as the provider, so the records are cleared
        // afterwards and tests see only the provider's own writes.
        awaitTask(store->setString(QStringLiteral("notification_history"), NotificationHistory{items}.toJson()));
        store->written.clear();
        store->started = 0;
    }
    static NotificationItem item(const QString &id, qint64 atMs, bool read = false) {
        NotificationItem i;
        i.id = id;
        i.title = id;
        i.timestamp = QDateTime::fromMSecsSinceEpoch(atMs);
        i.read = read;
        return i;
    }
    void waitLoaded(NotificationProvider &p) { awaitTask(p.loaded().wait()); }
    // Lets queued writes land.
    void settleWrites(NotificationProvider &p) {
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(pollUntil([&] { return p.writesSettled(); }, 2000));
    }

    // A fixture member, so it exists before a test builds its provider and is destroyed after it.
    FakeClock clock;
    std::shared_ptr<MemoryStore> store;
};

TEST_F(Notifications, FourAddsShowTheNewestThreeToastsKeepAllFourAndToastsLeaveAfterFiveSeconds) {
    NotificationProvider p;
    waitLoaded(p);
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });
    for (const char *title : {"a", "b", "c", "d"}) {
        p.add(QStringLiteral("message"), DialogType::info, QString::fromLatin1(title));
        clock.advance(1000);
    }
    // The adds came at 0, 1, 2 and 3 s and the clock now stands at 4 s. So "a" is missing from the
    // toasts because of the limit of three, not because its five seconds are over.
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(titles(p.toasts()), QStringList({"d", "c", "b"}));
    ASSERT_EQ(p.history().size(), 4);
    EXPECT_EQ(p.history()[0].title, "d");
    EXPECT_EQ(p.history()[3].title, "a");
    // Ids are distinct, also for adds within one clock tick.
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("e"));
    // The clock does not move between this add and the one above. An id made from the time alone
    // would repeat, and an add with a repeated id is ignored.
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("f"));
    EXPECT_NE(p.history()[0].id, p.history()[1].id);
    EXPECT_EQ(p.history()[0].action, "");
    EXPECT_FALSE(p.history()[0].read);

    clock.advance(1000); // "b" was added 5 s ago
    EXPECT_EQ(titles(p.toasts()), QStringList({"f", "e", "d"}));
    clock.advance(5000);
    EXPECT_TRUE(p.toasts().isEmpty());
    // Toasts that leave stay in the history: four adds and then two make six.
    EXPECT_EQ(p.history().size(), 6);
}

// A toast the view holds back for lack of room keeps its five seconds: they
// start once it shows, so it is read before it leaves.
TEST_F(Notifications, AToastHeldBackLeavesFiveSecondsAfterItShows) {
    // No wait for the load: a toast shows as soon as it is added.
    NotificationProvider p;
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("a"));
    const quint64 key = p.toasts()[0].key;
    p.setToastWaiting(key, true);
    clock.advance(8000);
    EXPECT_EQ(titles(p.toasts()), QStringList({"a"})) << "it left while it waited unseen";
    // The release at 8 s starts a full five seconds, whatever time passed before. The toast is
    // still there at 12.9 s and gone at 13.1 s.
    p.setToastWaiting(key, false);
    clock.advance(4900);
    EXPECT_EQ(titles(p.toasts()), QStringList({"a"}));
    clock.advance(200);
    EXPECT_TRUE(p.toasts().isEmpty());
}

TEST_F(Notifications, ClosingAToastRemovesOnlyIt) {
    NotificationProvider p;
    p.add(QStringLiteral("m"), DialogType::error, QStringLiteral("a"));
    p.add(QStringLiteral("m"), DialogType::error, QStringLiteral("b"));
    // Toasts are newest first, so index 1 is "a".
    p.closeToast(p.toasts()[1].key);
    EXPECT_EQ(titles(p.toasts()), QStringList({"b"}));
    // Also passes the moment at which the closed toast would have left by itself.
    clock.advance(5000);
    EXPECT_TRUE(p.toasts().isEmpty());
}

TEST_F(Notifications, ARepeatedIdIsIgnoredAlsoByAFreshProviderOverTheSameStore) {
    {
        NotificationProvider p;
        waitLoaded(p);
        p.add(QStringLiteral("m"), DialogType::success, QStringLiteral("t"), withId("deposit-x"));
        // Takes the first toast away, so the empty list below proves that the repeated add showed
        // no second one.
        clock.advance(5000);
        p.add(QStringLiteral("m"), DialogType::success, QStringLiteral("t"), withId("deposit-x"));
        EXPECT_EQ(p.history().size(), 1);
        EXPECT_TRUE(p.toasts().isEmpty());
        // The entry has to be in the store before this provider goes away, or the fresh one would
        // not know the id.
        settleWrites(p);
    }
    NotificationProvider fresh;
    waitLoaded(fresh);
    fresh.add(QStringLiteral("m"), DialogType::success, QStringLiteral("t"), withId("deposit-x"));
    EXPECT_EQ(fresh.history().size(), 1);
    EXPECT_TRUE(fresh.toasts().isEmpty());
}

TEST_F(Notifications, AnAddDuringADelayedLoadKeepsTheStoredEntriesAndStoredFlagsMergeIn) {
    storeHistory({item("read-in-store", 3000, true), item("only-stored", 1000), item("read-in-memory", 2000)});
    // Declared before the provider so that it outlives it: the store holds a pointer to this gate
    // while the read waits on it.
    Completion gate;
    store->readGate = &gate;
    NotificationProvider p;
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("t"), withId("read-in-store"));
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("t"), withId("read-in-memory"));
    // Detached rather than awaited, so the test goes on while the gate is still shut.
    detach(p.markRead(QStringLiteral("read-in-memory")));
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("new"));
    runQueuedEvents();
    // Nothing is written before the stored history is merged.
    EXPECT_EQ(store->started, 0);
    EXPECT_FALSE(p.loaded().isDone());

    gate.complete();
    waitLoaded(p);
    // Three stored and three added entries share two ids, which leaves four.
    ASSERT_EQ(p.history().size(), 4);
    // In-memory entries are newer; a stored read flag turns them read, a stored
    // unread flag never turns a read one unread.
    EXPECT_EQ(p.history()[1].id, "read-in-memory");
    EXPECT_TRUE(p.history()[1].read);
    EXPECT_EQ(p.history()[2].id, "read-in-store");
    EXPECT_TRUE(p.history()[2].read);
    EXPECT_EQ(p.history()[3].id, "only-stored");
    settleWrites(p);
    // Three adds and one markRead during the load end up in a single write after the merge.
    EXPECT_EQ(store->started, 1);
    EXPECT_EQ(ids(stored()), ids(p.history()));
}

TEST_F(Notifications, TheHistoryKeepsTheNewest500AlsoAfterTheMerge) {
    QList<NotificationItem> old;
    // Timestamps fall with the index, so old-0 is the newest and old-499 the oldest.
    for (int i = 0; i < 500; ++i) old << item(QStringLiteral("old-%1").arg(i), 1'000'000 - i);
    storeHistory(old);
    Completion gate;
    store->readGate = &gate;
    NotificationProvider p;
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("t"), withId("early"));
    gate.complete();
    waitLoaded(p);
    ASSERT_EQ(p.history().size(), 500);
    EXPECT_EQ(p.history().first().id, "early");
    // One early entry and 500 stored ones make 501, so the oldest, old-499, is cut. The next add
    // pushes out old-498 in the same way.
    EXPECT_EQ(p.history().last().id, "old-498");

    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("t"), withId("501st"));
    EXPECT_EQ(p.history().size(), 500);
    EXPECT_EQ(p.history().last().id, "old-497");
    settleWrites(p);
    EXPECT_EQ(stored().size(), 500);
}

TEST_F(Notifications, WritesAreCoalescedToOneInFlightAndOneQueuedWithTheLatestHistory) {
    NotificationProvider p;
    waitLoaded(p);
    Completion gate;
    store->gate = &gate;
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("first"));
    // The first write has to be in flight before the others are added, otherwise they could still
    // join it.
    ASSERT_TRUE(pollUntil([&] { return store->started == 1; }, 1000));
    for (int i = 0; i < 9; ++i) {
        p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("t%1").arg(i));
        // Gives each add the chance to start a write of its own, which the count below shows it
        // does not take.
        runQueuedEvents();
    }
    EXPECT_EQ(store->started, 1) << "one in flight, the rest queued as one";
    gate.complete();
    settleWrites(p);
    // The first write was started with one entry; the queued one carries the history as it is when
    // it starts, with all ten.
    EXPECT_EQ(store->started, 2);
    EXPECT_EQ(stored().size(), 10);
}

TEST_F(Notifications, AFailedWriteIsLoggedAndTheNextChangeWritesAgain) {
    NotificationProvider p;
    waitLoaded(p);
    store->failWritesWith = QStringLiteral("disk full");
    store->failingWrites = 1;
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("a"));
    settleWrites(p);
    EXPECT_TRUE(stored().isEmpty());
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("b"));
    // A write carries the whole history and not just the change, so the second one also brings in
    // "a", which the failed write lost.
    settleWrites(p);
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(Notifications, AnUndecodableStoredHistoryReadsAsEmptyAndNewEntriesStillAdd) {
    awaitTask(store->setString(QStringLiteral("notification_history"), QStringLiteral("[{\"id\": 5")));
    NotificationProvider p;
    waitLoaded(p);
    EXPECT_TRUE(p.history().isEmpty());
    // The next write replaces the broken text with a history of this one entry.
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("a"));
    settleWrites(p);
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(Notifications, MarkReadDismissAndClearAll) {
    NotificationProvider p;
    waitLoaded(p);
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("a"), withId("a"));
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("b"), withId("b"));
    settleWrites(p);
    const int writes = store->started;

    // An unknown id changes nothing and so writes nothing.
    awaitTask(p.markRead(QStringLiteral("missing")));
    EXPECT_EQ(store->started, writes);
    awaitTask(p.markRead(QStringLiteral("a")));
    // Index 1, because "b" was added later and stands first. The store is read without settling
    // writes, so the awaited task has to end only after its write has landed.
    EXPECT_TRUE(stored()[1].read);
    awaitTask(p.markRead(QStringLiteral("a")));
    // Only the first markRead of "a" wrote; marking an entry that is already read does not.
    EXPECT_EQ(store->started, writes + 1);

    awaitTask(p.dismiss(QStringLiteral("b")));
    EXPECT_EQ(ids(stored()), QStringList({"a"}));
    // Dismissing and clearing touch only the history. The clock has not moved, so both toasts are
    // still up.
    EXPECT_EQ(p.toasts().size(), 2);
    awaitTask(p.clearAll());
    EXPECT_TRUE(p.history().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(p.toasts().size(), 2);
}

TEST_F(Notifications, WithoutAStoreLoadedIsDoneAtOnceAndNothingIsWritten) {
    // Drops the settings SetUp registered. The provider then works in memory alone, and marking as
    // read still takes effect there.
    locator().reset();
    NotificationProvider p;
    EXPECT_TRUE(p.loaded().isDone());
    p.add(QStringLiteral("m"), DialogType::info, QStringLiteral("a"));
    awaitTask(p.markRead(p.history()[0].id));
    EXPECT_TRUE(p.history()[0].read);
    EXPECT_EQ(p.writesStarted(), 0);
}

} // namespace
