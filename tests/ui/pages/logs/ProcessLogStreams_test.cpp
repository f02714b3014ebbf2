// The process output tab over the daemon's log streams from the stand-in:
// when a stream breaks the tab says so in words, naming the daemons whose
// lines it shows, and clears the line once the stream is back. The fake clock
// runs the streams' reopen and settle timers.
#include "core/boot/BinaryLogStreams.h"
#include "core/config/KnownBinaries.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/logs/ProcessLogsTab.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QListView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

using Json = StandinDaemon::Json;

bool isShown(QWidget *w) { return w && w->isVisibleTo(w->window()); }

class ProcessLogStreamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        for (const char *name : {"bitcoind", "enforcer"}) daemon.post("/state/binaries/start", {{"name", name}});
        locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
        FakeBinaryList::registerNew({std::make_shared<BitcoinCore>(), std::make_shared<Enforcer>()});
        orchestrator = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port());
        locator().registerSingleton<OrchestratorRPC>(orchestrator);
        streams = std::make_shared<BinaryLogStreams>();
        locator().registerSingleton<BinaryLogStreams>(streams);
        streams->ensure(orchestrator, QStringLiteral("bitcoind"), BINARY_TYPE_BITCOIND);
        streams->ensure(orchestrator, QStringLiteral("enforcer"), BINARY_TYPE_ENFORCER);
        window = keyboardWindow(800, 600);
        new QVBoxLayout(window.get());
    }
    void TearDown() override {
        window.reset();
        streams.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // The process tab of a log page, as a person opens it.
    ProcessLogsTab *open(std::optional<BinaryType> type) {
        auto *page = new LogPage(QString(), QStringLiteral("Logs"), type);
        window->layout()->addWidget(page);
        page->tabs()->setIndex(1);
        QCoreApplication::processEvents();
        return page->processTab();
    }
    // Moves the fake clock in steps, with real I/O in between.
    void advance(qint64 ms) {
        for (qint64 done = 0; done < ms; done += 100) {
            clock.advance(std::min<qint64>(100, ms - done));
            runEventLoopFor(10);
        }
    }
    static int rows(ProcessLogsTab *tab) {
        tab->poll();
        return tab->list()->model()->rowCount();
    }

    FakeClock clock;
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    std::shared_ptr<OrchestratorRPC> orchestrator;
    std::shared_ptr<BinaryLogStreams> streams;
    std::unique_ptr<QWidget> window;
};

TEST(ProcessLogStreamNotice, NamesEveryBrokenStreamInOneSentence) {
    EXPECT_EQ(ProcessLogsTab::streamNoticeText({"Bitcoin Core"}),
              "The daemon's log stream for Bitcoin Core broke. Reconnecting; new lines show once it is back.");
    EXPECT_EQ(ProcessLogsTab::streamNoticeText({"A", "B", "C"}),
              "The daemon's log stream for A, B and C broke. Reconnecting; new lines show once it is back.");
}

// However the streams break, every tab that shows their lines says so at
// once, and keeps saying it while the reopens fail; lines already shown stay.
// A reopened stream is back with its first line, or once it has stood open
// a while without a refusal (a quiet daemon sends nothing).
TEST_F(ProcessLogStreamsTest, ABrokenLogStreamIsNamedAboveTheLinesUntilItIsBack) {
    ProcessLogsTab *all = open(std::nullopt);
    ProcessLogsTab *bitcoin = open(BINARY_TYPE_BITCOIND);
    ASSERT_TRUE(all && bitcoin);
    ASSERT_TRUE(pollUntil([&] { return rows(all) >= 4; })) << "each daemon's start lines";
    EXPECT_FALSE(isShown(all->streamNotice()));
    EXPECT_FALSE(isShown(bitcoin->streamNotice()));

    const std::string method = "orchestrator.v1.OrchestratorService/StreamLogs";
    struct Break {
        const char *how;
        std::function<void()> cut;
        // Lines written while it is broken, which the reopened stream brings;
        // without them the daemon is quiet and the stream is back by standing open.
        bool linesMeanwhile;
    };
    const std::vector<Break> breaks = {
        {"ended with an error, reopens refused late",
         [&] {
             daemon.post(
                 "/faults",
                 {{"method", method}, {"delayMs", 500}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}});
             daemon.post("/streams/end",
                         {{"method", method}, {"error", {{"code", "unavailable"}, {"message", "going away"}}}});
         },
         true},
        {"reset, reopens cut mid-answer",
         [&] {
             daemon.post("/faults/cut", {{"method", method}, {"afterBytes", 3}, {"times", 100}});
             daemon.post("/streams/reset", {{"method", method}});
         },
         true},
        {"ended by a quiet daemon",
         [&] {
             daemon.post("/streams/end", {{"method", method}});
         },
         false},
    };
    for (const Break &b : breaks) {
        SCOPED_TRACE(b.how);
        const int before = rows(all);
        b.cut();
        // The two streams break apart: the wait is for both in the words.
        const QString bothBroken = ProcessLogsTab::streamNoticeText({"Bitcoin Core", Enforcer().name()});
        const QString bitcoinBroken = ProcessLogsTab::streamNoticeText({"Bitcoin Core"});
        ASSERT_TRUE(pollUntil([&] {
            return isShown(all->streamNotice()) && isShown(bitcoin->streamNotice()) &&
                   all->streamNotice()->text() == bothBroken && bitcoin->streamNotice()->text() == bitcoinBroken;
        })) << all->streamNotice()->text().toStdString();
        EXPECT_EQ(all->streamNotice()->text().toStdString(), bothBroken.toStdString());
        EXPECT_EQ(bitcoin->streamNotice()->text().toStdString(), bitcoinBroken.toStdString())
            << "a daemon's own page names only its stream";
        EXPECT_EQ(rows(all), before) << "the lines shown stay";

        if (b.linesMeanwhile) {
            for (const char *name : {"bitcoind", "enforcer"})
                daemon.post("/state/logs/write", {{"name", name}, {"line", "written while broken"}});
            // Reopened after 5 s and refused: still broken, however long it
            // waits. The refusals arrive before the clock moves on, or the
            // reopens would stand open long enough to count as back.
            QList<int> opened;
            for (BinaryLogStream *s : streams->all()) opened << s->opened();
            advance(BinaryLogStream::kReopenDelayMs + 200);
            ASSERT_TRUE(pollUntil([&] {
                const QList<BinaryLogStream *> all = streams->all();
                for (qsizetype i = 0; i < all.size(); ++i)
                    if (all[i]->opened() <= opened.value(i) || !all[i]->waitingToReopen()) return false;
                return true;
            })) << "the reopens were refused";
            advance(BinaryLogStream::kSettleMs + 200);
            EXPECT_TRUE(isShown(all->streamNotice()));
            EXPECT_EQ(rows(all), before);
            daemon.control("DELETE", "/faults");
            advance(BinaryLogStream::kReopenDelayMs);
            ASSERT_TRUE(pollUntil([&] { return rows(all) == before + 2; })) << "the reopened streams resume";
        } else {
            advance(BinaryLogStream::kReopenDelayMs + 200);
            EXPECT_TRUE(isShown(all->streamNotice())) << "reopened, not yet known to be back";
            advance(BinaryLogStream::kSettleMs);
        }
        ASSERT_TRUE(pollUntil([&] { return !isShown(all->streamNotice()) && !isShown(bitcoin->streamNotice()); }))
            << all->streamNotice()->text().toStdString();
        EXPECT_FALSE(isShown(bitcoin->streamNotice()));
    }
}

} // namespace
