/*
 * Runs a DeadlineList on a fake clock and checks which callbacks run, when and in what order. The
 * table test plays a script of additions and removals, moving the clock to each step's time and
 * then on to the end of the case. The other two tests change the list from inside a running
 * callback: one removes a deadline due at the same moment, the other drops the list's owner.
 */
#include "core/rpcs/transport/DeadlineList.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Deadlines added (at the clock's time then) and removed, then the clock run
// to the end: which ran, and when.
struct Step {
    // Time on the case's clock, not a pause since the step before; steps must be listed in rising
    // order, as the clock is moved by the difference.
    qint64 atMs;
    enum { Add, Remove } what;
    std::string name;
    // Counted from the moment of adding: a limit of 2000 added at 10 runs at 2010. A Remove step
    // does not read it.
    int limitMs = 0;
};

struct Case {
    const char *title;
    std::vector<Step> steps;
    // Has to lie at or beyond the last deadline, since the list must be empty at the end.
    qint64 runToMs;
    // name -> the clock's time when it ran
    std::map<std::string, qint64> expected;
};

TEST(DeadlineList, EachDeadlineRunsAtItsOwnTimeUnlessRemovedFirst) {
    const std::vector<Case> cases = {
        {"added in order of their limits",
         {{0, Step::Add, "a", 1'000}, {0, Step::Add, "b", 2'000}, {0, Step::Add, "c", 3'000}},
         5'000,
         {{"a", 1'000}, {"b", 2'000}, {"c", 3'000}}},
        {"a later call with an earlier deadline re-arms the timer",
         {{0, Step::Add, "long", 120'000}, {10, Step::Add, "short", 2'000}, {20, Step::Add, "middle", 5'000}},
         130'000,
         {{"short", 2'010}, {"middle", 5'020}, {"long", 120'000}}},
        {"the earliest removed: the next one still runs at its time",
         {{0, Step::Add, "a", 1'000}, {0, Step::Add, "b", 3'000}, {500, Step::Remove, "a"}},
         5'000,
         {{"b", 3'000}}},
        {"one in the middle removed",
         {{0, Step::Add, "a", 1'000}, {0, Step::Add, "b", 2'000}, {0, Step::Add, "c", 3'000}, {100, Step::Remove, "b"}},
         5'000,
         {{"a", 1'000}, {"c", 3'000}}},
        {"equal deadlines run in order of adding",
         {{0, Step::Add, "first", 2'000}, {1'000, Step::Add, "second", 1'000}},
         3'000,
         {{"first", 2'000}, {"second", 2'000}}},
        {"all removed: nothing runs",
         {{0, Step::Add, "a", 1'000}, {0, Step::Add, "b", 1'000}, {1, Step::Remove, "b"}, {2, Step::Remove, "a"}},
         5'000,
         {}},
        {"a deadline added after the list ran empty",
         {{0, Step::Add, "a", 1'000}, {2'000, Step::Add, "b", 1'000}},
         5'000,
         {{"a", 1'000}, {"b", 3'000}}},
        {"a removed id given again is ignored",
         {{0, Step::Add, "a", 1'000}, {0, Step::Add, "b", 2'000}, {10, Step::Remove, "a"}, {20, Step::Remove, "a"}},
         5'000,
         {{"b", 2'000}}},
    };
    for (const Case &c : cases) {
        FakeClock clock;
        auto list = DeadlineList::create();
        std::map<std::string, DeadlineList::Id> ids;
        std::map<std::string, qint64> ran;
        // The map is sorted by name, so the order of running is recorded apart.
        std::vector<std::string> order;
        for (const Step &step : c.steps) {
            // Deadlines that fall due on the way run here, before the step itself; steps at the
            // same time advance by zero.
            clock.advance(step.atMs - clock.elapsedMs());
            if (step.what == Step::Add) {
                const std::string name = step.name;
                // The name is captured by value because the local ends with this block, long
                // before the callback runs; the clock and the records outlive the list's
                // callbacks.
                ids[name] = list->add(step.limitMs, [&, name] {
                    ran[name] = clock.elapsedMs();
                    order.push_back(name);
                });
            } else {
                // The id stays in the map after a removal, which lets a case remove the same one
                // twice.
                list->remove(ids.at(step.name));
            }
        }
        clock.advance(c.runToMs - clock.elapsedMs());
        EXPECT_EQ(ran, c.expected) << c.title;
        for (size_t i = 1; i < order.size(); ++i)
            EXPECT_LE(ran[order[i - 1]], ran[order[i]]) << c.title << ": run in order of their deadlines";
        EXPECT_EQ(list->size(), 0) << c.title;
        EXPECT_EQ(clock.pendingTimers(), 0) << c.title << ": no timer left behind";
    }
}

TEST(DeadlineList, ADeadlineRemovedByAnotherThatRanFirstDoesNotRun) {
    FakeClock clock;
    auto list = DeadlineList::create();
    std::vector<int> ran;
    // Captured by reference and filled in below, before the clock moves, so the first callback
    // sees the real id.
    DeadlineList::Id second = 0;
    list->add(1'000, [&] {
        ran.push_back(1);
        list->remove(second);
    });
    second = list->add(1'000, [&] { ran.push_back(2); });
    list->add(1'000, [&] { ran.push_back(3); });
    // One millisecond short nothing may run; the next one makes all three due within the same run.
    clock.advance(999);
    EXPECT_TRUE(ran.empty());
    clock.advance(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(DeadlineList, ADeadlineMayDropTheLastOwnerOfItsList) {
    FakeClock clock;
    auto list = DeadlineList::create();
    std::vector<int> ran;
    // Captures the owner by reference: a copied shared_ptr inside the callback would make the list
    // keep itself alive.
    list->add(1'000, [&] {
        ran.push_back(1);
        list.reset();
    });
    std::weak_ptr<DeadlineList> weak = list;
    // The pointer from lock() ends with this statement, so the variable list is again the only
    // owner held by the test.
    weak.lock()->add(1'000, [&] { ran.push_back(2); });
    clock.advance(1'000);
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "the run kept the list to its end: every due deadline ran";
    EXPECT_TRUE(weak.expired()) << "and freed it then";
    EXPECT_EQ(clock.pendingTimers(), 0);
}

} // namespace
