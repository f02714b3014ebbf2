// The reset confirmation page against the stand-in daemon, in a temporary HOME
// that holds the product's folders and a decoy beside them: the daemon
// gathers real paths, deletes them for real, and the page may only let it
// delete inside our own folders.
#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/reset/ResetStatusIcon.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/reset/PathTreeModel.h"
#include "ui/widgets/reset/PathTreeView.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orchestrator::v1;
using Status = ResetConfirmationViewModel::Status;

namespace {
// Creates the parent folders first, because QFile::open makes a file but not the directories above
// it. ASSERT_TRUE needs a void function and, on failure, returns from this helper alone, so the
// calling test runs on without the file.
void write(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Keeps the kinds in the order given; tests that pick a row by its index rely on that order. The
// choice of kinds also sets the wording to expect: with the wallet kind the page says "Reset" and
// "deleted or moved", without it "Delete" and "deleted".
std::vector<SingleDeletion> ridovuviDeletions(std::initializer_list<DeletionType> kinds) {
    SingleDeletion d;
    d.set_binary(BINARY_TYPE_RIDOVUVI);
    for (DeletionType k : kinds) d.add_deletions(k);
    return {d};
}

// A test posts the daemon's answers first, then opens the page, which asks for the preview by
// itself, and then polls the page's model. Answers for the preview have to be in place before
// open(), faults and switches for the deletion before the delete button is clicked.
class ResetConfirmationPageTest : public ::testing::Test {
protected:
    // The order carries weight: the locator is emptied before anything is registered, the daemon
    // is started before its port is read for the client, and the local authentication is pointed
    // at the same folder the daemon was built with.
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
        auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        QList<BinaryPtr> binaries{std::make_shared<Ridovuvi>()};
        provider = std::make_shared<BinaryProvider>(instance.dataDir(), binaries,
                                                    std::make_shared<ProcessManager>(instance.dataDir(), pids));
        locator().registerSingleton(provider);

        // The product's folders with something in each, and a decoy beside them.
        home = QDir::homePath();
        // The chain data folder is asked of the binary itself instead of being spelled out here,
        // so the files are laid where the page will look for the product's own folders.
        chainData = datadir(*binaries.first());
        blocks = chainData + "/blocks";
        write(blocks + "/blk00000.dat");
        walletFile = instance.dataDir() + "/wallet.json";
        settingsFile = instance.dataDir() + "/settings.json";
        logFile = chainData + "/debug.log";
        // QFileInfo::path() of the data folder gives its parent, so the decoy is a sibling of the
        // data folder and shares its beginning up to the last slash. A check that compared too
        // short a prefix would take it for one of ours.
        decoy = QFileInfo(instance.dataDir()).path() + "/decoy.txt";
        for (const QString &f : {walletFile, settingsFile, logFile, decoy}) write(f);
        // The deletions in these tests are real, so the set-up stops here if the chain data folder
        // does not lie under the temporary HOME. The slash in the comparison keeps a folder such
        // as HOME-old from passing as HOME.
        ASSERT_TRUE(chainData.startsWith(home + "/")) << chainData.toStdString();
    }
    // The provider is disposed while what it was registered with is still there, then the locator
    // is emptied, and last the environment override is lifted so that the next suite sees the real
    // one.
    void TearDown() override {
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    // Tells the daemon which paths to answer for one kind of deletion. The list is made as an
    // explicit array, so that no paths are sent as [] and not as null; the test of an empty
    // preview depends on it.
    void gatherAnswers(const char *kind, const QStringList &paths) {
        nlohmann::json list = nlohmann::json::array();
        for (const QString &p : paths) list.push_back(p.toStdString());
        daemon.post("/state/resets/files", {{"name", "ridovuvi"}, {"kind", kind}, {"paths", list}});
    }
    // Every kind answers the product's files; data also "/" and HOME, logs the decoy.
    void gatherEverything() {
        // Seven paths in all: three for data, one for settings, one for the wallet and two for
        // logs. "/", HOME and the decoy lie outside the product's folders, which leaves the four
        // that the page may count.
        gatherAnswers("data", {blocks, "/", home});
        gatherAnswers("settings", {settingsFile});
        gatherAnswers("wallet", {walletFile});
        gatherAnswers("logs", {logFile, decoy});
    }

    // Assigning the window destroys the one before it together with its page, so a page pointer
    // from an earlier open() is dead after the next. The layout hands the new page to the window,
    // which owns it from then on.
    ResetConfirmationPage *open(std::vector<SingleDeletion> deletions, std::shared_ptr<Logger> log = nullptr) {
        window = keyboardWindow(900, 700);
        auto *page = new ResetConfirmationPage(std::move(deletions), log);
        (new QVBoxLayout(window.get()))->addWidget(page);
        QCoreApplication::processEvents();
        return page;
    }
    // The page redraws on a queued event after its model notifies: that runs
    // before the test reads what the page shows.
    bool waitFor(const std::function<bool()> &done) {
        // The result is taken before the queued events are sent: it tells whether the condition
        // was met within the limit, not whether it still holds after the redraw.
        const bool met = pollUntil(done, 10000);
        QCoreApplication::sendPostedEvents();
        return met;
    }
    // The paths the page told the daemon to spare in its latest DeleteFiles call, in the order
    // sent. The list is empty both when there was no such call and when the call carried no
    // "except", so an empty result alone does not tell the two apart.
    std::vector<std::string> lastExcept() {
        const auto calls = daemon.calls(QStringLiteral("DeleteFiles"));
        std::vector<std::string> out;
        if (calls.empty()) return out;
        for (const auto &p : calls.back()["payload"].value("except", nlohmann::json::array())) out.push_back(p);
        return out;
    }

    // Members are initialised from top to bottom and destroyed from bottom to top. The daemon
    // takes its folder from instance and so has to follow it, and the window goes before the
    // provider, the daemon and the temporary folders its page works on.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    std::shared_ptr<BinaryProvider> provider;
    std::unique_ptr<QWidget> window;
    QString home, chainData, blocks, walletFile, settingsFile, logFile, decoy;
};

TEST_F(ResetConfirmationPageTest, DeletesExactlyThePreviewedFilesInsideOurFoldersAndLeavesTheRest) {
    gatherEverything();
    auto *page =
        open(ridovuviDeletions({DELETION_TYPE_DATA, DELETION_TYPE_SETTINGS, DELETION_TYPE_WALLET, DELETION_TYPE_LOGS}));
    // The page draws the preview on a later turn than the answer arrives.
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering() && page->excludedLines().size() == 3; }));
    // A reference into the page, valid as long as the window holds it; the finished state further
    // down is read through the same model.
    const auto &m = page->model();

    // "/", HOME and the decoy are shown as left alone and never counted.
    EXPECT_EQ(m.rowCount(), 4);
    // An ASSERT, since the loop after it would pass without checking anything if there were no
    // excluded rows.
    ASSERT_EQ(page->excludedLines().size(), 3);
    for (const auto &line : page->excludedLines())
        EXPECT_EQ(line.note->text(), "Not deleted: outside Ridovuvi's folders") << line.path->text().toStdString();
    EXPECT_EQ(page->title()->text(), "Confirm Deletion");
    EXPECT_EQ(page->statusText()->text(), "The following 4 items will be deleted or moved:");
    EXPECT_EQ(page->deleteButton()->label(), "Reset 4 items");
    EXPECT_TRUE(page->cancelButton()->isVisible());
    EXPECT_FALSE(page->continueButton()->isVisible());
    // Flattens the tree into its row texts with a lambda called on the spot. filter() matches
    // substrings, so one hit for wallet.json shows that the file is listed once, and no hit for
    // "decoy" that the excluded path stayed out of the tree.
    const QStringList tree = [&] {
        QStringList t;
        for (int i = 0; i < page->tree()->treeModel()->rowCount(); ++i) t << page->tree()->treeModel()->rowText(i);
        return t;
    }();
    EXPECT_TRUE(tree.filter("wallet.json").size() == 1 && tree.filter("decoy").isEmpty())
        << tree.join("\n").toStdString();

    // The spy is in place before the click, so a leave signal sent at any moment of the deletion
    // would be counted.
    QSignalSpy left(page, &ResetConfirmationPage::leaveRequested);
    page->deleteButton()->click();
    // Waiting for this passing text first catches the page in the middle of the deletion; waiting
    // straight for the end would leave the refusal of the way back untested.
    ASSERT_TRUE(waitFor([&] { return page->statusText()->text() == "Stopping binaries..."; }));
    EXPECT_TRUE(page->backButton()->isDisabled()) << "no way back while the daemon deletes";
    // Calls the handler directly, because a disabled button would swallow a click and hide whether
    // the handler itself refuses to leave.
    page->handleBack();
    EXPECT_EQ(left.count(), 0);
    ASSERT_TRUE(waitFor([&] { return m.finished(); }));

    EXPECT_EQ(page->title()->text(), "Reset Complete");
    EXPECT_EQ(page->statusText()->text(), "Reset 4 items");
    for (const auto &line : page->lines()) EXPECT_EQ(line.icon->status(), Status::success);
    for (const QString &gone : {blocks, walletFile, settingsFile, logFile})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    EXPECT_TRUE(QFileInfo::exists(decoy));
    EXPECT_TRUE(QFileInfo::exists(chainData)) << "only the gathered folder inside it went";
    const std::vector<std::string> except = lastExcept();
    // The order is that of the kinds and of the paths within them: "/" and HOME came with data,
    // the decoy with logs, while settings and wallet had nothing to spare.
    EXPECT_EQ(except, (std::vector<std::string>{"/", home.toStdString(), decoy.toStdString()}));

    EXPECT_TRUE(page->continueButton()->isVisible());
    EXPECT_FALSE(page->deleteButton()->isVisible());
    page->continueButton()->click();
    ASSERT_EQ(left.count(), 1);
    // The signal's argument says whether a reset ran: true here, and false in the test where the
    // page is left with nothing to delete.
    EXPECT_TRUE(left.first().first().toBool());
}

TEST_F(ResetConfirmationPageTest, WithoutWalletFilesTheVerbIsDeletedAndAPushedPageClosesWithItsResult) {
    gatherAnswers("data", {blocks});
    gatherAnswers("logs", {logFile});
    window = keyboardWindow(900, 700);
    // Stays empty until the awaited push() returns, which tells a page still open from one closed
    // with false.
    std::optional<bool> result;
    // What the coroutine needs comes in as parameters, which are kept in its own frame across the
    // suspension, not as captures, which live in the lambda object. The out pointer refers to a
    // local of the test, so the test has to wait for the result before it ends.
    auto run = [](QWidget *w, std::vector<SingleDeletion> deletions, std::optional<bool> *out) -> QCoro::Task<void> {
        *out = co_await ResetConfirmationPage::push(w, std::move(deletions), nullptr);
    };
    detach(run(window.get(), ridovuviDeletions({DELETION_TYPE_DATA, DELETION_TYPE_LOGS}), &result));
    ResetConfirmationPage *page = nullptr;
    // push() makes the page itself, so the test has to look for it in the window. The search is
    // repeated on each poll, and the null check comes first because the page may not be there yet.
    ASSERT_TRUE(waitFor([&] {
        page = window->findChild<ResetConfirmationPage *>();
        return page && !page->model().gathering();
    }));
    EXPECT_EQ(page->statusText()->text(), "The following 2 items will be deleted:");
    EXPECT_EQ(page->deleteButton()->label(), "Delete 2 items");
    page->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
    EXPECT_EQ(page->statusText()->text(), "Deleted 2 items");
    page->continueButton()->click();
    // The click closes the page, but the coroutine may resume on a later turn of the event loop,
    // so the result is waited for and not read at once.
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
}

// Three files are previewed and the third is not deleted, once because the stream ends after two
// reports and once because the daemon names it as failed. Both must come to the same count, title
// and colour and differ only in the note of the row.
TEST_F(ResetConfirmationPageTest, WhatTheDaemonDoesNotDeleteIsReportedInWords) {
    struct Case {
        const char *name;
        nlohmann::json switches;
        int success, failed;
        QString line;
        QString note; // of the failed row
    };
    const Case cases[] = {
        {"two of three, then the end",
         {{"endAfter", 2}},
         2,
         1,
         "Deleted 2 items, 1 failed",
         "Not reported by the daemon"},
        {"one path failed",
         {{"fail", {{"path", ""}, {"message", "permission denied"}}}},
         2,
         1,
         "Deleted 2 items, 1 failed",
         "permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, because the round before deleted the blocks and the wallet
        // file for real.
        write(blocks + "/blk00000.dat");
        write(walletFile);
        write(logFile);
        gatherAnswers("data", {blocks});
        // The wallet file is answered as a settings file on purpose of the wording: the wallet
        // kind is not asked for, so the line reads "Deleted 2 items, 1 failed" and not "Reset".
        gatherAnswers("settings", {walletFile});
        gatherAnswers("logs", {logFile});
        nlohmann::json switches = c.switches;
        // The table leaves the path blank and the copy receives this run's log file, as the
        // folders are temporary. The case without "fail" has to skip this, since the subscript
        // would otherwise add the key.
        if (switches.contains("fail")) switches["fail"]["path"] = logFile.toStdString();
        daemon.post("/state/resets/switches", switches);
        auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA, DELETION_TYPE_SETTINGS, DELETION_TYPE_LOGS}));
        ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
        page->deleteButton()->click();
        ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
        EXPECT_EQ(page->model().successCount(), c.success);
        EXPECT_EQ(page->model().failedCount(), c.failed);
        EXPECT_EQ(page->statusText()->text(), c.line);
        EXPECT_EQ(page->title()->text(), "Reset Partially Complete");
        // Logs are asked for last, so index 2 is the log file's row, the one both cases leave
        // undeleted.
        const auto &last = page->lines()[2];
        EXPECT_EQ(last.icon->status(), Status::error);
        EXPECT_EQ(last.note->text(), c.note);
        EXPECT_EQ(last.path->currentColor(), last.note->currentColor()) << "a failed row reads in the error colour";
        EXPECT_TRUE(QFileInfo::exists(logFile));
        // Clears the answers and switches on the daemon and drops the page, so the next round
        // starts from neither.
        daemon.post("/state/resets/clear");
        window.reset();
    }
}

// One file is one item, and a file gone before the daemon came to it (a
// second reset, a person's own rm) is gone, as asked: neither failed nor
// counted as left behind.
TEST_F(ResetConfirmationPageTest, OneItemIsOneItemAndAFileAlreadyGoneCountsAsGone) {
    // The two rounds differ in goneBefore alone and expect the same texts, which is the point: the
    // page must not tell a file it deleted from one that had already gone.
    const struct {
        const char *what;
        bool goneBefore;
        QString button, before, after, title;
    } cases[] = {
        {"there", false, "Reset 1 item", "The following 1 item will be deleted or moved:", "Reset 1 item",
         "Reset Complete"},
        {"gone meanwhile", true, "Reset 1 item", "The following 1 item will be deleted or moved:", "Reset 1 item",
         "Reset Complete"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(walletFile);
        gatherAnswers("wallet", {walletFile});
        auto *page = open(ridovuviDeletions({DELETION_TYPE_WALLET}));
        ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
        EXPECT_EQ(page->deleteButton()->label(), c.button);
        EXPECT_EQ(page->statusText()->text(), c.before);
        // Removed after the preview has listed the file and before the deletion is asked for, so
        // the daemon is handed a path that no longer exists.
        if (c.goneBefore) ASSERT_TRUE(QFile::remove(walletFile));
        page->deleteButton()->click();
        ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
        EXPECT_EQ(page->statusText()->text(), c.after);
        EXPECT_EQ(page->title()->text(), c.title);
        EXPECT_EQ(page->model().failedCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(walletFile));
        daemon.post("/state/resets/clear");
        window.reset();
    }
}

TEST_F(ResetConfirmationPageTest, APathTheDaemonReportsUnaskedBecomesARowAndIsLogged) {
    gatherAnswers("data", {blocks});
    daemon.post("/state/resets/switches", {{"unpreviewed", "/var/lib/elsewhere"}});
    CapturedLog log;
    auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA}), log.logger());
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    page->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
    // One row is the previewed blocks folder, the second was added when the report came in. It
    // stands after the previewed rows, hence index 1 below.
    ASSERT_EQ(page->lines().size(), 2);
    EXPECT_EQ(page->lines()[1].path->text(), "/var/lib/elsewhere");
    EXPECT_EQ(page->lines()[1].note->text(), "Not in the preview");
    EXPECT_TRUE(
        log.has(Logger::Level::Warning, "ResetConfirmationPage: the daemon reported a path it did not preview"));
}

TEST_F(ResetConfirmationPageTest, AStreamThatFailsBeforeAnyReportFailsEveryRow) {
    gatherAnswers("data", {blocks});
    gatherAnswers("logs", {logFile});
    daemon.post("/faults", {{"method", "DeleteFiles"},
                            {"delayMs", 300},
                            {"times", 1},
                            {"error", {{"code", "unavailable"}, {"message", "daemon went away"}}}});
    CapturedLog log;
    auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA, DELETION_TYPE_LOGS}), log.logger());
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    page->deleteButton()->click();
    // The fault is delayed by 300 ms, which leaves a span in which the page shows that it is at
    // work before the stream fails.
    ASSERT_TRUE(waitFor([&] { return page->statusText()->text() == "Stopping binaries..."; }));
    ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
    EXPECT_EQ(page->model().successCount(), 0);
    EXPECT_EQ(page->model().failedCount(), 2);
    EXPECT_EQ(page->statusText()->text(), "Deleted 0 items, 2 failed");
    // The title depends on the counts: with 0 done and 2 failed it is "Reset Failed", while 2 done
    // and 1 failed in the test above gives "Reset Partially Complete".
    EXPECT_EQ(page->title()->text(), "Reset Failed") << "nothing went through: no partial success";
    EXPECT_EQ(page->streamErrorText()->text(), "Reset delete stream failed: daemon went away");
    EXPECT_TRUE(log.has(Logger::Level::Error, "Reset delete stream failed: daemon went away"));
    EXPECT_FALSE(page->backButton()->isDisabled());
    EXPECT_TRUE(QFileInfo::exists(blocks));
}

TEST_F(ResetConfirmationPageTest, ASilentStreamEndsAsFailedAtItsLimitAndTheBackWorksAgain) {
    // The test moves this clock by hand, so the two minutes of silence pass without being waited
    // for.
    FakeClock clock;
    gatherAnswers("data", {blocks});
    daemon.post("/streams/silence", {{"method", "DeleteFiles"}, {"on", true}});
    auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA}));
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    QSignalSpy left(page, &ResetConfirmationPage::leaveRequested);
    page->deleteButton()->click();
    // The clock may move on only after the request has reached the daemon; before that the
    // deletion would not surely be running, and the refused Escape would prove nothing.
    ASSERT_TRUE(waitFor([&] { return daemon.calls(QStringLiteral("DeleteFiles")).size() == 1; }));
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(left.count(), 0) << "Escape is refused while the deletion runs";
    // In steps, so the connection's keep-alive pings are answered on the way.
    for (int ms = 0; ms < ResetConfirmationViewModel::kStreamSilenceMs; ms += 5000) {
        // Checked before each step, so the limit may not strike early: with the 120 s that the
        // message names there are 24 steps, and the last check falls at 115 s.
        EXPECT_FALSE(page->model().finished()) << ms;
        clock.advance(5000);
        QTest::qWait(10);
    }
    // The limit's timer is due now; a loaded machine may take its time to turn to it.
    ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
    EXPECT_EQ(page->streamErrorText()->text(), "Reset delete stream failed: no answer from the daemon within 120 s");
    EXPECT_EQ(page->lines()[0].note->text(), "Not reported by the daemon");
    EXPECT_EQ(page->title()->text(), "Reset Failed");
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_EQ(left.count(), 1);
    // True although no file was deleted: the argument reports that a deletion was run, not that it
    // succeeded.
    EXPECT_TRUE(left.first().first().toBool());
    daemon.post("/streams/silence", {{"method", "DeleteFiles"}, {"on", false}});
}

// The daemon stops the node before it deletes its files: whatever the
// reset's outcome, the node runs again afterwards, or the page says it does
// not and offers Start.
TEST_F(ResetConfirmationPageTest, WhatTheResetStoppedRunsAgainWhateverItsOutcomeOrThePageOffersStart) {
    using Restart = ResetConfirmationViewModel::Restart;
    // A null switches or fault means that nothing is posted for it. The title follows from the
    // deletion alone; startFails decides separately whether the restart is refused at first.
    const struct {
        const char *what;
        nlohmann::json switches; // of the deletion
        nlohmann::json fault;    // on DeleteFiles
        bool startFails;
        QString title;
    } cases[] = {
        {"every file deleted", nullptr, nullptr, false, "Reset Complete"},
        {"a file the daemon cannot delete",
         {{"fail", {{"path", ""}, {"message", "disk busy"}}}},
         nullptr,
         false,
         "Reset Partially Complete"},
        {"the stream breaks once the node has stopped",
         nullptr,
         {{"method", "DeleteFiles"}, {"afterFrames", 1}, {"times", 1}, {"error", {{"code", "unavailable"}}}},
         false,
         "Reset Partially Complete"},
        {"the start is refused once",
         {{"fail", {{"path", ""}, {"message", "disk busy"}}}},
         nullptr,
         true,
         "Reset Partially Complete"},
    };
    // A node on its way down can still be marked as running, so the stopping flag has to be off as
    // well before it counts as running.
    const auto nodeRuns = [&] {
        const auto row = daemon.get("/state")["binaries"]["ridovuvi"];
        return row["running"].get<bool>() && !row["stopping"].get<bool>();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round begins with a fresh daemon and an empty call record, because the number of
        // StartWithL1 calls is compared at the end and those of an earlier round would be added to
        // it.
        daemon.post("/reset");
        daemon.post("/state/resets/clear");
        daemon.control("DELETE", QStringLiteral("/calls"));
        for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
            daemon.post("/state/binaries/start", {{"name", name}});
        ASSERT_TRUE(pollUntil(nodeRuns, 10000));
        write(blocks + "/blk00000.dat");
        write(logFile);
        gatherAnswers("data", {blocks});
        gatherAnswers("logs", {logFile});
        if (!c.switches.is_null()) {
            nlohmann::json switches = c.switches;
            switches["fail"]["path"] = logFile.toStdString();
            daemon.post("/state/resets/switches", switches);
        }
        if (!c.fault.is_null()) daemon.post("/faults", c.fault);
        // Refused a single time: the page's own attempt fails, and the one made with the Start
        // button goes through.
        if (c.startFails)
            daemon.post("/faults", {{"method", "StartWithL1"},
                                    {"times", 1},
                                    {"error", {{"code", "failed_precondition"}, {"message", "the node is updating"}}}});
        CapturedLog log;
        auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA, DELETION_TYPE_LOGS}), log.logger());
        ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
        page->deleteButton()->click();
        ASSERT_TRUE(waitFor([&] { return page->model().finished(); }));
        EXPECT_EQ(page->title()->text(), c.title);

        // The restart has its own outcome, waited for apart from the deletion's, since finished()
        // says nothing about whether the node has been started again.
        ASSERT_TRUE(waitFor([&] {
            return page->model().restart() == (c.startFails ? Restart::failed : Restart::started);
        })) << page->restartText()->text().toStdString();
        if (c.startFails) {
            EXPECT_EQ(page->restartText()->text(),
                      "Not started again: Ridovuvi (the node is updating). Start it here or in Daemon Status.");
            EXPECT_TRUE(page->restartText()->isVisibleTo(page));
            EXPECT_TRUE(log.has(Logger::Level::Error,
                                "ResetConfirmationPage: could not start again what the reset stopped (Ridovuvi)"));
            ASSERT_TRUE(page->startAgainButton()->isVisibleTo(page));
            EXPECT_TRUE(page->continueButton()->isVisibleTo(page)) << "the page can still be left";
            // Focus is given as Tab would give it and the button pressed with Space, so the case
            // also covers a person without a mouse. Once the start succeeds the button is hidden,
            // and the focus must move on to Continue instead of being lost.
            page->startAgainButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page->startAgainButton(), Qt::Key_Space);
            ASSERT_TRUE(waitFor([&] { return page->model().restart() == Restart::started; }))
                << page->restartText()->text().toStdString();
            EXPECT_TRUE(page->continueButton()->hasFocus()) << "the focus stays on the page's buttons";
        }
        EXPECT_EQ(page->restartText()->text(), "Started again: Ridovuvi");
        EXPECT_FALSE(page->startAgainButton()->isVisibleTo(page));
        EXPECT_TRUE(pollUntil(nodeRuns, 10000)) << "the node runs again";
        const auto starts = daemon.calls(QStringLiteral("StartWithL1"));
        // Two calls where the first was refused, one otherwise. More would mean that the page had
        // started a node that was already running again.
        ASSERT_EQ(starts.size(), c.startFails ? 2u : 1u) << "started once, as it ran before";
        EXPECT_EQ(starts.back()["payload"].value("target", ""), "ridovuvi");
        window.reset();
    }
}

// Pictures only (RIDOVUVI_PAGE_SHOTS): a failed reset whose node did not start
// again, at the window's smallest size, in every look, light and dark, at
// text sizes 100 % and 200 %.
TEST_F(ResetConfirmationPageTest, PicturesOfAFailedResetWhoseNodeDidNotStartAgain) {
    const QString out = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
    if (out.isEmpty()) GTEST_SKIP() << "set RIDOVUVI_PAGE_SHOTS to a folder to write the pictures";
    ASSERT_TRUE(QDir().mkpath(out));
    // The look and text size belong to the whole application, so they are saved here and put back
    // at the end. After the look is first changed the checks are EXPECTs, which do not return
    // early and so let the restoring lines run.
    const VeskThemeData saved = VeskTheme::application().data();
    const qreal savedScale = VeskTheme::application().textScale();
    daemon.post("/state/binaries/start", {{"name", "ridovuvi"}});
    gatherAnswers("data", {blocks});
    daemon.post("/state/resets/switches",
                {{"fail", {{"path", blocks.toStdString()}, {"message", "device or resource busy"}}}});
    daemon.post("/faults", {{"method", "StartWithL1"},
                            {"times", 1},
                            {"error", {{"code", "failed_precondition"}, {"message", "the node is being updated"}}}});
    auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA}));
    window->resize(1200, 600);
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    page->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->model().restart() == ResetConfirmationViewModel::Restart::failed; }));
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const bool light : {true, false}) {
            // A look without a dark variant is pictured in light alone, which gives two pictures
            // for it instead of four.
            if (!light && !b.supportsDark) continue;
            for (const qreal scale : {1.0, 2.0}) {
                const QColor orange = veskArgb(0xFFF7931E);
                VeskTheme::application().setData(
                    light ? VeskThemeData::lightTheme(orange, VeskFontValues::inter, b.style)
                          : VeskThemeData::darkTheme(orange, VeskFontValues::inter, b.style));
                VeskTheme::application().setTextScale(scale);
                // The new look and text size reach the widgets through events; grabbing at once
                // could picture the old layout.
                QCoreApplication::processEvents();
                QTest::qWait(50);
                // The scale is written in percent, so 2.0 in the dark look ends in
                // "-dark-200.png".
                const QString file = out + "/reset-restart-refused-" + b.id() + (light ? "-light-" : "-dark-") +
                                     QString::number(int(scale * 100)) + ".png";
                EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
            }
        }
    }
    VeskTheme::application().setTextScale(savedScale);
    VeskTheme::application().setData(saved);
}

TEST_F(ResetConfirmationPageTest, APreviewThatFailsOrTimesOutOrIsEmptyDeletesNothing) {
    // One test runs four previews in a row: refused, unanswered, empty, and one with nothing but
    // paths outside the product's folders. In none of them may the delete button appear or
    // DeleteFiles be called.
    FakeClock clock;
    // The daemon refuses.
    daemon.post("/faults", {{"method", "GatherFilesToDelete"},
                            {"times", 1},
                            {"error", {{"code", "internal"}, {"message", "disk on fire"}}}});
    CapturedLog log;
    auto *page = open(ridovuviDeletions({DELETION_TYPE_DATA}), log.logger());
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    EXPECT_EQ(page->messageText()->text(), "Could not compute reset preview: disk on fire");
    // Shown beside the focus, the outcome is an alert a screen reader speaks as it shows.
    const auto role = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->role(); };
    EXPECT_EQ(role(page->messageText()), QAccessible::AlertMessage);
    EXPECT_TRUE(log.has(Logger::Level::Error, "Could not gather reset files: disk on fire"));
    EXPECT_FALSE(page->deleteButton()->isVisible());

    // The daemon never answers.
    daemon.post("/faults", {{"method", "GatherFilesToDelete"}, {"times", 1}, {"delayMs", 60000}});
    page = open(ridovuviDeletions({DELETION_TYPE_DATA}));
    // Two calls, as the refused one of the first part is in the record too. The clock is moved
    // once the second has arrived, so that the limit being tested is the one of this request.
    ASSERT_TRUE(waitFor([&] { return daemon.calls(QStringLiteral("GatherFilesToDelete")).size() == 2; }));
    clock.advance(ResetConfirmationViewModel::kGatherLimitMs);
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    EXPECT_EQ(page->messageText()->text(),
              "Could not compute reset preview: GatherFilesToDelete: no answer within 30 s");

    // Nothing to delete.
    daemon.post("/reset");
    gatherAnswers("data", {});
    page = open(ridovuviDeletions({DELETION_TYPE_DATA}));
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering(); }));
    EXPECT_EQ(page->messageText()->text(), "Nothing to delete.");
    EXPECT_EQ(page->heading()->text(), "Reset") << "the page says what it is, above its one line";
    EXPECT_TRUE(page->heading()->isVisibleTo(page));
    // An empty preview is news and not a failure, so its role is the milder Notification, where a
    // refused preview has AlertMessage.
    EXPECT_EQ(role(page->messageText()), QAccessible::Notification);
    EXPECT_FALSE(page->deleteButton()->isVisible());
    QSignalSpy left(page, &ResetConfirmationPage::leaveRequested);
    page->backButton()->click();
    ASSERT_EQ(left.count(), 1);
    EXPECT_FALSE(left.first().first().toBool());
    EXPECT_TRUE(daemon.calls(QStringLiteral("DeleteFiles")).empty());
    EXPECT_TRUE(QFileInfo::exists(blocks));

    // Only rows outside our folders: "Nothing to delete." once, over the rows
    // left alone, with no deletion header, status line or empty box.
    daemon.post("/reset");
    gatherAnswers("data", {"/", home});
    page = open(ridovuviDeletions({DELETION_TYPE_DATA}));
    ASSERT_TRUE(waitFor([&] { return !page->model().gathering() && page->excludedLines().size() == 2; }));
    EXPECT_TRUE(page->messageText()->isVisibleTo(page));
    EXPECT_EQ(page->messageText()->text(), "Nothing to delete.");
    // Collects the text of the views that are visible within the page and not blank, so a message
    // shown twice or a leftover header is found wherever it stands.
    QStringList shown;
    for (const VeskTextView *t : page->findChildren<VeskTextView *>())
        if (t->isVisibleTo(page) && !t->text().isEmpty()) shown << t->text();
    EXPECT_EQ(shown.count(QStringLiteral("Nothing to delete.")), 1) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Confirm Deletion"))) << shown.join(u'|').toStdString();
    for (const VeskCard *card : page->findChildren<VeskCard *>())
        EXPECT_FALSE(card->isVisibleTo(page)) << "an empty box shows";
    EXPECT_TRUE(page->excludedLines().first().path->isVisibleTo(page));
    // The rows keep their lines together at the top, whatever room is left below.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Both tops are measured in the page's coordinates. The note may start at most 8 px below the
    // path's own height: for a path 20 px high, at most 28 px under the path's top.
    for (const auto &line : page->excludedLines()) {
        const int pathTop = line.path->mapTo(page, QPoint()).y();
        const int noteTop = line.note->mapTo(page, QPoint()).y();
        EXPECT_LE(noteTop - pathTop, line.path->sizeHint().height() + 8)
            << qPrintable(line.path->text()) << ": its note lies " << noteTop - pathTop << " px below it";
    }
}
} // namespace
