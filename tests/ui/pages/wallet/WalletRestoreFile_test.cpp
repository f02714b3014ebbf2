// The restore panel restoring a backup file: added beside the wallets that
// exist, or replacing the wallet when none exists (the current one archived
// first, the binaries stopped, a 5 s wait, the restart), without and with a
// Dorvane client, and a replace that fails part-way or outlives the panel.
#include "tests/ui/pages/wallet/RestorePanelFixture.h"

#include "core/services/WalletBackups.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDir>

namespace {

// The tail of the error both plans show without a Dorvane client. The tests put "Restore failed: "
// in front of it for the panel, and the log line has the same text.
const QString kNoClient = QStringLiteral("not registered in the service locator: DorvaneRPC");

class FileRestoreTest : public RestorePanelTest {
protected:
    // Reads the whole plan from the model, steps that never ran included, so a failed restore
    // still lists "Restore complete".
    QStringList labels() const {
        QStringList out;
        for (const auto &s : panel->model().steps()) out << s.label;
        return out;
    }
    // The label of the failed step, or "".
    QString failedStep() const {
        // Returns the first failed step in plan order. An empty result means that no step failed,
        // which the tests would see as a mismatch with the expected label.
        for (const auto &s : panel->model().steps())
            if (s.failed) return s.label;
        return {};
    }
    // The names come from the StopBinary calls the daemon recorded, in call order, so a stop that
    // the daemon refused is listed as well.
    QStringList stopped() {
        QStringList names;
        for (const Json &call : daemon.calls("StopBinary")) names << QString::fromStdString(call["payload"]["name"]);
        return names;
    }
    // Puts a wallet.json into the data directory, which gives a replace something to archive. Its
    // content does not matter to these tests.
    void placeCurrentWallet() {
        QFile f(QDir(instance.dorvaneDir()).filePath("wallet.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    // Moves the fake clock through the 5 s wait until the outcome shows.
    bool runToOutcome() {
        // At most 80 steps of 250 ms, so 20 s of fake time for a 5 s wait. The loop ends early on
        // success or on an error, and finished() then judges the outcome.
        for (int i = 0; i < 80 && !panel->model().done() && !panel->model().error(); ++i) advance(clock, 250, 250);
        return finished();
    }
};

TEST_F(FileRestoreTest, PickingAFileAndItsFailures) {
    open();
    EXPECT_EQ(panel->fileText()->text(), "Click to choose backup file...");
    // With no file set the picker returns nothing, as on a cancel: its title is recorded and the
    // model's choice stays empty.
    nextFile.reset();
    panel->fileBox()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pollUntil([&] { return pickerTitles.size() == 1; }));
    EXPECT_EQ(pickerTitles.front(), "Select Wallet Backup");
    EXPECT_FALSE(panel->model().chosenFile().has_value());
    const QString file = chooseFile();
    EXPECT_EQ(panel->fileText()->text(), file);
    // The picker now fails after a file was chosen. The error has to show, and the earlier choice
    // has to survive it.
    pickerFails = true;
    panel->fileBox()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pollUntil([&] { return panel->model().error().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->errorView()->text(), "Failed to open file picker: no portal");
    EXPECT_EQ(panel->model().chosenFile(), file);
}

TEST_F(FileRestoreTest, WithoutADorvaneClientAddFailsOnValidatingAndReplaceOnBackingUp) {
    open();
    chooseFile();
    pressRestore();
    ASSERT_TRUE(finished());
    // All three steps of the add plan are listed although the first one failed, because the plan
    // is laid out before it runs.
    EXPECT_EQ(labels(),
              QStringList({"Validating backup file", "Adding the wallets of the backup", "Restore complete"}));
    EXPECT_EQ(failedStep(), "Validating backup file");
    EXPECT_EQ(shownError(), "Restore failed: " + kNoClient);
    EXPECT_FALSE(panel->progressSubtitle()->isVisibleTo(window.get()));
    EXPECT_TRUE(log.has(Logger::Level::Error, "Restore failed: " + kNoClient));

    // From here the replace plan runs: no wallet is reported, yet wallet.json lies on the disk, so
    // the plan opens with the archive step and fails there.
    walletState(false);
    placeCurrentWallet();
    open();
    chooseFile();
    pressRestore();
    ASSERT_TRUE(finished());
    EXPECT_EQ(labels().first(), "Backing up current wallet");
    EXPECT_EQ(failedStep(), "Backing up current wallet");
    EXPECT_EQ(shownError(), "Restore failed: " + kNoClient);
    EXPECT_TRUE(stopped().isEmpty());
    EXPECT_EQ(restarts, 0) << "nothing was stopped, so nothing restarts";
    // The archive's name ends in a timestamp, so the joined directory listing is searched for the
    // fixed part of the name.
    EXPECT_FALSE(QDir(instance.dorvaneDir()).entryList().join(",").contains("wallet-backup-before-restore"));
}

TEST_F(FileRestoreTest, AReplaceArchivesTheCurrentWalletStopsInOrderWaitsAndRestarts) {
    auto dorvane = registerDorvane();
    walletState(false);
    placeCurrentWallet();
    open();
    const QString file = chooseFile("restore.json");
    pressRestore();
    // The fake clock has not moved when the third stop arrives, so the wait cannot be over. The
    // short settle gives a restart that comes too early the chance to show.
    ASSERT_TRUE(pollUntil([&] { return stopped().size() == 3; }));
    settle(50);
    EXPECT_EQ(restarts, 0) << "the restart waits 5 s after the stops";
    ASSERT_TRUE(runToOutcome());
    ASSERT_TRUE(panel->model().done()) << shownError().toStdString();
    EXPECT_EQ(labels(), QStringList({"Backing up current wallet", "Validating backup file", "Restoring wallet files",
                                     "Stopping binaries", "Waiting for processes to stop", "Restarting binaries",
                                     "Restore complete"}));
    EXPECT_EQ(stopped(), QStringList({"bitcoind", "enforcer", "ridovuvi"}));
    EXPECT_EQ(restarts, 1);
    // An entry is the file path, a bar and the password. Nothing follows the bar here because this
    // backup needs no password.
    EXPECT_EQ(dorvane->restored, QStringList({file + "|"}));
    EXPECT_EQ(panel->progressSubtitle()->text(), "Wallet restored successfully!");
    // The exact name holds only while the fixture's time reads 2026-02-03 09:05:07. The time is
    // written with hyphens in place of colons.
    const QString archive =
        QDir(instance.dorvaneDir()).filePath("wallet-backup-before-restore-2026-02-03_09-05-07.zip");
    EXPECT_EQ(panel->archivePath()->text(), archive);
    EXPECT_TRUE(panel->archiveBox()->isVisibleTo(window.get()));
    QFile written(archive);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), dorvane->whole());
    EXPECT_TRUE(log.has(Logger::Level::Info, "Wallet restore completed via RPC"));
    // Index 4 is the fifth label above, "Waiting for processes to stop".
    const auto &steps = panel->model().steps();
    EXPECT_GE(*steps[4].duration(), std::chrono::milliseconds(5000)) << "the wait is on the clock";
}

TEST_F(FileRestoreTest, AStopThatFailsAfterAnotherStillRestartsAndNothingStaysStopped) {
    registerDorvane();
    walletState(false);
    open();
    chooseFile();
    // Only the second stop fails. bitcoind is down by then and ridovuvi is not asked any more, so
    // the list of stops ends at enforcer.
    daemon.post("/state/binaries/stop-fails", {{"name", "enforcer"}, {"message", "enforcer is busy"}});
    pressRestore();
    ASSERT_TRUE(runToOutcome());
    EXPECT_EQ(stopped(), QStringList({"bitcoind", "enforcer"}));
    EXPECT_EQ(failedStep(), "Stopping binaries");
    EXPECT_EQ(shownError(), "Restore failed: enforcer is busy");
    // The error can show before the restart has been called, so the restart is polled for.
    ASSERT_TRUE(pollUntil([&] { return restarts == 1; }));
    EXPECT_FALSE(labels().contains("Backing up current wallet")) << "no current wallet, no archive";
}

TEST_F(FileRestoreTest, LeavingDuringAReplaceLetsItRunToItsRestart) {
    registerDorvane();
    walletState(false);
    open();
    chooseFile();
    pressRestore();
    ASSERT_TRUE(pollUntil([&] { return stopped().size() == 3; }));
    window.reset(); // the page is gone during the 5 s wait
    // 6 s of fake time carries the wait past its 5 s. The panel is gone, so from here only the
    // fixture's own counter can be read.
    advance(clock, 6000, 250);
    ASSERT_TRUE(pollUntil([&] { return restarts == 1; }));
}

TEST_F(FileRestoreTest, AnAddedFileAsksForItsPasswordAndACancelReturnsToTheOptions) {
    auto dorvane = registerDorvane();
    dorvane->encrypted = true;
    dorvane->password = QStringLiteral("hunter2");
    walletState(true);
    open();
    const QString file = chooseFile();
    // An unset password stands for a cancelled prompt. The poll below needs both the prompt and
    // the return from the progress view, since the view may still change after the prompt closes.
    nextPassword.reset();
    pressRestore();
    ASSERT_TRUE(pollUntil([&] { return prompts.size() == 1 && !panel->model().showsProgress(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->model().chosenFile(), file) << "the file stays chosen";
    EXPECT_TRUE(panel->restoreButton()->isVisibleTo(window.get()));

    // A wrong password is found out only when the wallets are added, so validation passes and the
    // second step fails.
    nextPassword = QStringLiteral("s3cret");
    pressRestore();
    ASSERT_TRUE(finished());
    EXPECT_EQ(shownError(), "Restore failed: wrong password");
    EXPECT_EQ(failedStep(), "Adding the wallets of the backup");

    open();
    chooseFile();
    nextPassword = QStringLiteral("hunter2");
    pressRestore();
    ASSERT_TRUE(finished());
    ASSERT_TRUE(panel->model().done());
    EXPECT_EQ(panel->progressSubtitle()->text(), "Restored the backup. Your other wallets stay.");
    // A single entry: neither the cancelled attempt nor the one with the wrong password reached a
    // restore.
    EXPECT_EQ(dorvane->restored, QStringList({file + "|hunter2"}));
}

TEST_F(FileRestoreTest, AFileThatVanishedFailsTheCurrentStep) {
    registerDorvane();
    walletState(true);
    open();
    const QString file = chooseFile();
    // The file goes after it was chosen, so the choice itself is good and the restore has to
    // notice the loss when it validates.
    QFile::remove(file);
    pressRestore();
    ASSERT_TRUE(finished());
    EXPECT_EQ(failedStep(), "Validating backup file");
    EXPECT_EQ(shownError(), "Restore failed: the backup file " + file + " no longer exists");
}

} // namespace
