// The dashboard's state holder: edits only while editing and not saving,
// moves by the first slots of the two ids, saves stamped, and keeps edit
// mode with the user's changes when the save fails.
#include "core/providers/settings/HomepageProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Reads `stored` once the read gate opens; writes into `written`, failing
// while `failWrites` is set, or waiting while a write gate is set.
class MemoryHomepage : public HomepageProvider {
public:
    MemoryHomepage(HomepageConfiguration initial, std::optional<HomepageConfiguration> stored, Completion *readGate)
        : HomepageProvider(std::move(initial)), stored_(std::move(stored)), readGate_(readGate) {
        // Called here rather than from the base constructor, because virtual dispatch reaches this
        // read() only once the base is built, and read() uses stored_ and readGate_, which are set
        // by now.
        load();
    }
    HomepageCatalog catalog() const override { return {}; }

    QList<HomepageConfiguration> written;
    bool failWrites = false;
    // Points at a gate the test owns, so the gate has to outlive the write that waits on it.
    Completion *writeGate = nullptr;

protected:
    QCoro::Task<HomepageConfiguration> read() override {
        if (readGate_) co_await readGate_->wait();
        // With nothing stored the read answers the current configuration, so the cards given to
        // the constructor stay on show.
        co_return stored_ ? HomepageConfiguration(*stored_) : configuration();
    }
    QCoro::Task<void> write(HomepageConfiguration configuration) override {
        if (writeGate) co_await writeGate->wait();
        // Checked after the gate, so a held write fails when it is released, not when it starts,
        // and a failed one leaves nothing in `written`.
        if (failWrites) throw std::runtime_error("disk full");
        written.append(configuration);
    }

private:
    std::optional<HomepageConfiguration> stored_;
    Completion *readGate_;
};

HomepageConfiguration cards(const QStringList &ids) {
    HomepageConfiguration config;
    // An id given twice gets two slots, which the remove test relies on. No size is set.
    for (const QString &id : ids) config.widgets.append({id, std::nullopt});
    return config;
}

QStringList idsOf(const QList<HomepageWidgetConfig> &list) {
    QStringList out;
    for (const auto &s : list) out << s.widgetId;
    return out;
}

class HomepageProviderTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }

    std::unique_ptr<MemoryHomepage> editingOf(const QStringList &ids) {
        auto p = std::make_unique<MemoryHomepage>(cards(ids), std::nullopt, nullptr);
        // The load has to end before startEdit(), which does nothing on a provider that is still
        // loading.
        EXPECT_TRUE(pollUntil([&] { return p->isLoaded(); }));
        p->startEdit();
        return p;
    }
    FakeClock clock;
};

TEST_F(HomepageProviderTest, EditingWaitsForTheStoredLayoutAndStartsFromIt) {
    Completion gate;
    // The initial and the stored ids differ, so the cards on show tell which of the two layouts is
    // in use.
    MemoryHomepage p(cards({"a"}), cards({"x", "y"}), &gate);
    EXPECT_FALSE(p.isLoaded());
    p.startEdit();
    EXPECT_FALSE(p.editing()) << "before the read ends";
    // Attached after the ignored startEdit(), so the one change counted below belongs to the load.
    QSignalSpy spy(&p, &ChangeNotifier::changed);
    gate.complete();
    ASSERT_TRUE(pollUntil([&] { return p.isLoaded(); }));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(idsOf(p.shown()), (QStringList{"x", "y"}));
    p.startEdit();
    EXPECT_TRUE(p.isEditingHomepage());
    EXPECT_EQ(idsOf(*p.editing()), (QStringList{"x", "y"}));
}

TEST_F(HomepageProviderTest, MovesPutTheCardAtTheTargetsPlace) {
    struct Case {
        const char *moved, *target;
        QStringList after;
        bool notifies;
    };
    // The card is taken out and put back at the index the target had. Moving a onto c leaves b, c,
    // d and inserts at 2, giving b, c, a, d; moving d onto b inserts at 1, giving a, d, b, c. So a
    // card moved right lands behind its target and one moved left lands before it. The same id
    // twice, or an unknown id on either side, changes nothing and stays silent.
    const Case cases[] = {
        {"a", "c", {"b", "c", "a", "d"}, true},   {"d", "b", {"a", "d", "b", "c"}, true},
        {"a", "a", {"a", "b", "c", "d"}, false},  {"a", "zz", {"a", "b", "c", "d"}, false},
        {"zz", "a", {"a", "b", "c", "d"}, false},
    };
    for (const Case &c : cases) {
        auto p = editingOf({"a", "b", "c", "d"});
        QSignalSpy spy(p.get(), &ChangeNotifier::changed);
        p->moveTo(c.moved, c.target);
        EXPECT_EQ(idsOf(*p->editing()), c.after) << c.moved << " onto " << c.target;
        EXPECT_EQ(spy.count(), c.notifies ? 1 : 0) << c.moved << " onto " << c.target;
    }
}

TEST_F(HomepageProviderTest, AddResizesAPlacedCardInPlaceAndRemoveTakesEverySlotOfTheId) {
    // The id a holds slots 0 and 2. Adding b resizes slot 1 without a new slot, adding c appends
    // slot 3, and removing a then drops both its slots.
    auto p = editingOf({"a", "b", "a"});
    p->add("b", WidgetSize::full);
    p->add("c", std::nullopt);
    ASSERT_EQ(p->editing()->size(), 4);
    EXPECT_EQ((*p->editing())[1], (HomepageWidgetConfig{"b", WidgetSize::full}));
    EXPECT_EQ((*p->editing())[3], (HomepageWidgetConfig{"c", std::nullopt}));
    p->remove("a");
    EXPECT_EQ(idsOf(*p->editing()), (QStringList{"b", "c"}));
    // Nothing changes outside edit mode.
    auto idle = std::make_unique<MemoryHomepage>(cards({"a"}), std::nullopt, nullptr);
    ASSERT_TRUE(pollUntil([&] { return idle->isLoaded(); }));
    idle->add("b", std::nullopt);
    idle->remove("a");
    EXPECT_EQ(idsOf(idle->shown()), (QStringList{"a"}));
}

TEST_F(HomepageProviderTest, AnUnchangedSaveStillWritesANewStamp) {
    auto p = editingOf({"a", "b"});
    const QString before = p->configuration().lastModified.toIsoString();
    // Without this step the fake clock could give the save the same stamp as before, and the
    // comparison below would prove nothing.
    clock.advance(1500);
    awaitTask(p->finishEdit());
    ASSERT_EQ(p->written.size(), 1);
    EXPECT_EQ(idsOf(p->written[0].widgets), (QStringList{"a", "b"}));
    EXPECT_NE(p->written[0].lastModified.toIsoString(), before);
    // After a good write the saved layout, stamp included, is also the provider's current
    // configuration.
    EXPECT_EQ(p->configuration(), p->written[0]);
    EXPECT_FALSE(p->editing());
    EXPECT_FALSE(p->saving());
}

TEST_F(HomepageProviderTest, WhileSavingEditsAndASecondSaveDoNothingAndAFailureKeepsEditMode) {
    auto p = editingOf({"a", "b", "c"});
    p->moveTo("a", "c");
    Completion gate;
    p->writeGate = &gate;
    p->failWrites = true;
    bool failed = false;
    // The save runs up to the closed write gate and returns here, so saving() is already true on
    // the next line.
    detach(p->finishEdit(), [&](std::exception_ptr) { failed = true; });
    EXPECT_TRUE(p->saving());
    p->moveTo("b", "a");
    p->remove("b");
    p->add("z", std::nullopt);
    // With failWrites set, a second save that got as far as write() would throw once the gate
    // opens and land in this handler.
    detach(p->finishEdit(), [](std::exception_ptr) { ADD_FAILURE() << "the second save ran"; });
    EXPECT_EQ(idsOf(*p->editing()), (QStringList{"b", "c", "a"}));
    gate.complete();
    ASSERT_TRUE(pollUntil([&] { return failed; }));
    EXPECT_FALSE(p->saving());
    EXPECT_TRUE(p->isEditingHomepage());
    EXPECT_EQ(idsOf(*p->editing()), (QStringList{"b", "c", "a"}));
    // The draft keeps the move (b, c, a) while the configuration keeps the order from before it,
    // as it is replaced by a successful write alone.
    EXPECT_EQ(idsOf(p->configuration().widgets), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(p->written.isEmpty());
}

} // namespace
