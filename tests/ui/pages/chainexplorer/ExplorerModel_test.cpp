// The explorer's view models against the stand-in: what they ask the daemon
// and when, what they tell their listeners, older blocks joining the strip,
// failures, time limits and answers that do not decode.
#include "tests/ui/pages/chainexplorer/ExplorerFixture.h"

#include "core/utils/Async.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/chainexplorer/ExplorerModel.h"
#include "ui/pages/chainexplorer/WithdrawalsModel.h"

#include <QTest>

namespace {

class ExplorerModelTest : public ExplorerStandinTest {
protected:
    void TearDown() override {
        if (model) model->dispose();
        model.reset();
        ExplorerStandinTest::TearDown();
    }
    ExplorerModel &open() {
        model = std::make_unique<ExplorerModel>();
        QObject::connect(model.get(), &ChangeNotifier::changed, [this] { ++notified; });
        EXPECT_TRUE(pollUntil([&] { return model->overview().has_value() || model->error().has_value(); }));
        return *model;
    }
    // Moves the clock and lets the polls that fall due finish.
    void wait(qint64 ms) {
        advancePolls(ms, [&] { return !model->refreshing() && !model->loadingOlder(); });
    }
    std::vector<quint32> heights() const {
        std::vector<quint32> out;
        for (const auto &b : model->blocks()) out.push_back(b.height());
        return out;
    }
    static std::vector<quint32> range(quint32 top, quint32 bottom) {
        std::vector<quint32> out;
        for (qint64 h = top; h >= qint64(bottom); --h) out.push_back(quint32(h));
        return out;
    }

    std::unique_ptr<ExplorerModel> model;
    int notified = 0;
};

TEST_F(ExplorerModelTest, PollsEveryThreeSecondsWhileShownAndRedrawsOnlyOnChangeOrOncePerMinute) {
    open();
    ASSERT_EQ(callCount("GetOverview"), 1);
    EXPECT_EQ(lastPayload("GetOverview")["chain"], "ridovuvi");
    EXPECT_EQ(model->chain(), "ridovuvi");
    EXPECT_EQ(heights(), range(100, 91));
    EXPECT_EQ(notified, 1);

    wait(3000);
    EXPECT_EQ(callCount("GetOverview"), 2);
    wait(54000); // 57 s after the first draw: identical answers redraw nothing
    EXPECT_EQ(callCount("GetOverview"), 20);
    EXPECT_EQ(notified, 1);
    wait(3000); // 60 s
    EXPECT_EQ(notified, 2);

    mine();
    wait(3000);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(heights(), range(101, 92));

    model->setShown(false);
    model->setShown(false);
    clearCalls();
    wait(30000);
    EXPECT_EQ(callCount("GetOverview"), 0);
    model->setShown(true);
    model->setShown(true);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetOverview") == 1; }));
    wait(100);
    EXPECT_EQ(callCount("GetOverview"), 1);
}

// The turn that makes the model (the explorer's page being built and painted)
// sends nothing: the first call goes out in the next turn, and a model hidden
// or disposed before then asks nothing at all.
TEST_F(ExplorerModelTest, TheFirstCallGoesOutInTheTurnAfterThePollStarts) {
    struct Case {
        const char *name;
        std::function<void(ExplorerModel &)> before;
        int calls;
    };
    const std::vector<Case> cases = {
        {"shown", [](ExplorerModel &) {}, 1},
        {"shown twice", [](ExplorerModel &m) { m.setShown(true); }, 1},
        {"hidden at once", [](ExplorerModel &m) { m.setShown(false); }, 0},
        {"hidden and shown again",
         [](ExplorerModel &m) {
             m.setShown(false);
             m.setShown(true);
         },
         1},
        {"disposed at once", [](ExplorerModel &m) { m.dispose(); }, 0},
    };
    for (const Case &c : cases) {
        clearCalls();
        model = std::make_unique<ExplorerModel>();
        c.before(*model);
        EXPECT_FALSE(model->refreshing()) << c.name << ": no call inside the turn that started the poll";
        QCoreApplication::processEvents();
        EXPECT_EQ(model->refreshing() || model->overview().has_value(), c.calls == 1) << c.name;
        if (c.calls == 1) {
            EXPECT_TRUE(model->polling()) << c.name;
            EXPECT_TRUE(pollUntil([&] { return model->overview().has_value(); })) << c.name;
        }
        QTest::qWait(100);
        EXPECT_EQ(callCount("GetOverview"), c.calls) << c.name;
        model->dispose();
        model.reset();
    }
}

TEST_F(ExplorerModelTest, AFailureShowsUntilTheNextAnswerAndKeepsTheLastOverview) {
    daemon.post(
        "/faults",
        {{"method", "GetOverview"}, {"error", {{"code", "unavailable"}, {"message", "node down"}}}, {"times", 1}});
    open();
    EXPECT_FALSE(model->overview());
    ASSERT_TRUE(model->error());
    EXPECT_TRUE(model->error()->contains("node down")) << model->error()->toStdString();
    wait(3000);
    ASSERT_TRUE(model->overview());
    EXPECT_FALSE(model->error());

    // Afterwards: the error is kept beside the last overview, and an equal answer clears it with a redraw.
    daemon.post("/faults",
                {{"method", "GetOverview"}, {"error", {{"code", "unavailable"}, {"message", "again"}}}, {"times", 1}});
    const int before = notified;
    wait(3000);
    EXPECT_TRUE(model->error());
    EXPECT_TRUE(model->overview());
    EXPECT_EQ(notified, before + 1);
    wait(3000);
    EXPECT_FALSE(model->error());
    EXPECT_EQ(notified, before + 2);
}

TEST_F(ExplorerModelTest, ACallPastItsTimeLimitClearsTheFlagAndTheNextPollGoesOut) {
    daemon.post("/faults", {{"method", "GetOverview"}, {"delayMs", 60000}, {"times", 1}});
    model = std::make_unique<ExplorerModel>();
    ASSERT_TRUE(pollUntil([&] { return callCount("GetOverview") == 1; }));
    EXPECT_TRUE(model->refreshing());
    advance(*clock, ExplorerModel::kCallLimitMs + 100, 500);
    ASSERT_TRUE(pollUntil([&] { return !model->refreshing(); }));
    ASSERT_TRUE(model->error());
    EXPECT_TRUE(model->error()->contains("no answer within 10 s")) << model->error()->toStdString();
    clock->advance(3000);
    ASSERT_TRUE(pollUntil([&] { return model->overview().has_value(); }, 20000));
    EXPECT_FALSE(model->error());
}

TEST_F(ExplorerModelTest, AnswersThatDoNotDecodeAreFailuresAndKeepTheLastOverview) {
    const QByteArray notUtf8("\x3a\x02\xff\xfe", 4); // source: two bytes that are no UTF-8
    for (const QByteArray &bytes : {QByteArray("\xff\xff\xff", 3), notUtf8}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        answerBytes("GetOverview", bytes);
        model = std::make_unique<ExplorerModel>();
        ASSERT_TRUE(pollUntil([&] { return model->error().has_value(); }));
        EXPECT_FALSE(model->overview());
        model->dispose();
    }
    open();
    ASSERT_TRUE(model->overview());
    answerBytes("GetOverview", notUtf8);
    wait(3000);
    EXPECT_TRUE(model->error());
    EXPECT_EQ(heights(), range(100, 91));
}

TEST_F(ExplorerModelTest, OlderBlocksContinueTheStripOneLoadAtATimeDownToHeightZero) {
    open();
    clearCallsWhenSettled([&] { return !model->refreshing() && !model->loadingOlder(); });
    // The answer is held back a little so the first load is surely still out
    // when the second is asked for: a quick stand-in can otherwise answer
    // while the call is being started.
    daemon.post("/faults", {{"method", "ListBlocks"}, {"delayMs", 300}, {"times", 1}});
    auto first = model->loadOlderBlocks();
    ASSERT_TRUE(model->loadingOlder());
    auto second = model->loadOlderBlocks();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    ASSERT_EQ(callCount("ListBlocks", [](const Json &p) { return p.value("beforeHeight", -1) == 90; }), 1);
    EXPECT_EQ(lastPayload("ListBlocks")["chain"], "ridovuvi");
    EXPECT_EQ(lastPayload("ListBlocks")["beforeHeight"], 90);
    EXPECT_EQ(lastPayload("ListBlocks")["limit"], 20);
    EXPECT_EQ(heights(), range(100, 71));
    for (int i = 0; i < 4; ++i) awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(heights(), range(100, 0));
    EXPECT_TRUE(model->reachedStart());
    clearCallsWhenSettled([&] { return !model->refreshing() && !model->loadingOlder(); });
    awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(callCount("ListBlocks"), 0);
}

// A new block moves the overview up by one: the block that leaves it goes on
// below it and the loaded ones still join, so the strip scrolled to them
// keeps them. A jump of more blocks than the overview holds leaves nothing
// that joins: the loaded ones are dropped and asked for again from there.
TEST_F(ExplorerModelTest, ANewTopBlockKeepsTheLoadedOlderBlocksThatStillJoinAndDropsTheRest) {
    open();
    awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(heights(), range(100, 71));
    mine();
    wait(3000);
    EXPECT_EQ(heights(), range(101, 71));
    mine(11);
    wait(3000);
    // 112..103 expects 102 first; 101..71 no longer join.
    EXPECT_EQ(heights(), range(112, 103));
    EXPECT_FALSE(model->reachedStart());
    awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(lastPayload("ListBlocks")["beforeHeight"], 102);
    EXPECT_EQ(heights(), range(112, 83));
}

// The strip a person scrolled to older blocks, as new blocks come one by one
// and the page lays the strip out after each change of the model, as the
// program does (older blocks asked for without waiting): the same block
// stays at the view's left edge each time, never off to the newest ones.
TEST_F(ExplorerModelTest, TheStripScrolledToOlderBlocksStaysThereWhileNewBlocksArrive) {
    open();
    BlockStrip::Actions actions;
    actions.nearEnd = [this] { detach(model->loadOlderBlocks(), QStringLiteral("older blocks")); };
    BlockStrip strip(*model, actions);
    strip.resize(854, 200);
    strip.show();
    QCoreApplication::processEvents();
    awaitTask(model->loadOlderBlocks());
    strip.refresh();
    const auto leftEdge = [&] {
        const int i = strip.cardAt(QPoint(1, 10));
        return i < 0 ? std::string("the gap between two cards") : strip.cardText(i).title.toStdString();
    };
    const auto cardOf = [&](const QString &title) {
        for (int i = 0; i < strip.cardCount(); ++i)
            if (strip.cardText(i).title == title) return i;
        return -1;
    };
    ASSERT_GT(cardOf("80"), 0);
    strip.scrollTo(cardOf("80") * (strip.cardWidth() + BlockStrip::kGap));
    ASSERT_EQ(leftEdge(), "80");
    std::vector<std::string> seen;
    QObject::connect(model.get(), &ChangeNotifier::changed, &strip, [&] {
        strip.refresh();
        seen.push_back(leftEdge());
    });
    for (int block = 1; block <= 3; ++block) {
        mine();
        wait(3000);
        ASSERT_EQ(heights().front(), 100u + block);
    }
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], "80") << "at the strip's layout " << i + 1;
}

TEST_F(ExplorerModelTest, ALoadThatReturnsAfterATrimIsAppendedAsTheListStandsUntilTheNextTrim) {
    open();
    daemon.post("/faults", {{"method", "ListBlocks"}, {"delayMs", 3000}, {"times", 1}});
    auto load = model->loadOlderBlocks();
    ASSERT_TRUE(pollUntil([&] { return callCount("ListBlocks") == 1; }));
    mine(11);
    // The overview moves to 111..102 while 90..71 are on their way.
    clock->advance(3000);
    ASSERT_TRUE(pollUntil([&] { return !model->refreshing() && heights().front() == 111; }));
    ASSERT_TRUE(model->loadingOlder());
    ASSERT_EQ(heights(), range(111, 102));
    const int before = notified;
    awaitTask(std::move(load));
    std::vector<quint32> expected = range(111, 102);
    for (quint32 h : range(90, 71)) expected.push_back(h);
    EXPECT_EQ(heights(), expected) << "appended to the list as it then stood";
    EXPECT_EQ(notified, before + 1);
    EXPECT_FALSE(model->loadingOlder());
    awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(lastPayload("ListBlocks")["beforeHeight"], 70);
    // The next changed overview drops what no longer joins it.
    mine();
    wait(3000);
    EXPECT_EQ(heights(), range(112, 102));
}

TEST_F(ExplorerModelTest, TheBottomOfTheChainEndsLoading) {
    daemon.post("/answers", {{"method", "GetOverview"}, {"message", {{"blocks", {{{"height", 1}}, Json::object()}}}}});
    open();
    EXPECT_EQ(heights(), range(1, 0));
    EXPECT_TRUE(model->reachedStart());
    clearCallsWhenSettled([&] { return !model->refreshing(); });
    awaitTask(model->loadOlderBlocks());
    EXPECT_EQ(callCount("ListBlocks"), 0);

    // An empty answer ends it too.
    model->dispose();
    daemon.post("/answers", {{"method", "ListBlocks"}, {"message", Json::object()}});
    open();
    awaitTask(model->loadOlderBlocks());
    EXPECT_TRUE(model->reachedStart());
    EXPECT_EQ(heights(), range(100, 91));
}

TEST(ExplorerAgeRefresh, DueFromSixtySeconds) {
    EXPECT_FALSE(ageRefreshDue(1000, 60999));
    EXPECT_TRUE(ageRefreshDue(1000, 61000));
}

class WithdrawalsModelTest : public ExplorerStandinTest {};

TEST_F(WithdrawalsModelTest, PollsUntilDisposedAndNotifiesOnlyOnChange) {
    daemon.post("/state/node/fund", {{"sats", 1'000'000}});
    auto model = std::make_unique<WithdrawalsModel>();
    int notified = 0;
    QObject::connect(model.get(), &ChangeNotifier::changed, [&] { ++notified; });
    ASSERT_TRUE(pollUntil([&] { return model->state().has_value(); }));
    EXPECT_EQ(lastPayload("GetWithdrawals")["chain"], "ridovuvi");
    EXPECT_FALSE(model->state()->bundle().present());
    EXPECT_EQ(notified, 1);
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return callCount("GetWithdrawals") == 2 && !model->refreshing(); }, 20000));
    EXPECT_EQ(notified, 1);

    withdraw(chain_samples::kSignetAddress, 5000, 700);
    withdraw(chain_samples::kSignetAddress, 3000, 700);
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return model->state()->bundle().present(); }));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(model->state()->bundle().withdrawals_size(), 2);
    EXPECT_EQ(model->state()->bundle().total_value_sats(), 8000);

    model->dispose();
    clearCalls();
    advance(*clock, 9000);
    EXPECT_EQ(callCount("GetWithdrawals"), 0);
}

} // namespace
