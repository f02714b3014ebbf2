// The restore panel's list of the orchestrator's backups and their restore
// over the restore stream, against the stand-in: texts of the rows, what can
// be chosen, the password, and every way a stream can end.
#include "tests/ui/pages/wallet/RestorePanelFixture.h"

#include "core/formats/BitcoinFormatting.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/core/VeskTextView.h"

namespace {

class LocalRestoreTest : public RestorePanelTest {
protected:
    // Collects the text of every view in the row that has this object name. Comparing the whole
    // list also catches a view that appears twice.
    QStringList rowTexts(int row, const char *name) const {
        QStringList out;
        for (auto *t : panel->backupRows()[row]->findChildren<VeskTextView *>(name)) out << t->text();
        return out;
    }
    // Presses the row through its accessibility action, so no mouse position or layout is needed,
    // and runs the events that follow before the caller reads the model.
    void tapRow(int row) {
        panel->backupRows()[row]->doAccessibleAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }
    // "label:state" per tile, state one of done, failed, running, pending.
    QStringList tiles() const {
        QStringList out;
        for (auto *tile : panel->stepList()->findChildren<ProgressStepTile *>()) {
            const QString text = tile->accessibleText();
            out << text;
        }
        return out;
    }
    const QList<RestoreProgressStep> &steps() const { return panel->model().steps(); }
    // Restores the backup of that row and waits for an outcome.
    void restoreRow(int row) {
        // The row has to hold a valid backup, as a tap on an invalid one chooses nothing. An
        // encrypted backup also needs nextPassword set beforehand.
        tapRow(row);
        pressRestore();
        ASSERT_TRUE(finished());
    }
    // Builds a valid, unencrypted backup created at 2026-01-01 00:00 UTC with 1000 confirmed sats.
    // The keys of extra are merged at the top level: a new key is added, and an existing one such
    // as "wallets" is replaced as a whole.
    static Json backup(const char *id, Json extra = Json::object()) {
        Json b{{"backupId", id},
               {"sourceName", std::string("Backup ") + id},
               {"createdAt", 1767225600},
               {"wallets",
                Json::array({{{"id", std::string("w-") + id}, {"name", "Restored"}, {"walletType", "bitcoin_core"}}})},
               {"latestKnownBalance", Json::array({{{"binary", 1}, {"confirmedSats", 1000}}})}};
        b.update(extra);
        return b;
    }
};

TEST_F(LocalRestoreTest, RowsShowDateBalanceAndBreakdownAndOnlyValidOnesCanBeChosen) {
    // Three rows for three cases: one without date, name or balance, one with two balances, and
    // one the daemon marks as invalid.
    backups(Json::array({
        {{"backupId", "bk-plain"}, {"sourceName", ""}, {"latestKnownBalance", Json::array()}},
        {{"backupId", "bk-funds"},
         {"sourceName", "Nightly"},
         {"createdAt", 1770109507},
         {"encrypted", true},
         {"latestKnownBalance", Json::array({{{"binary", 1}, {"confirmedSats", 150000000}},
                                             {{"binary", 7}, {"displayName", ""}, {"pendingSats", 20000000}}})}},
        {{"backupId", "bk-broken"},
         {"sourceName", "Damaged"},
         {"valid", false},
         {"errorMessage", "the backup file cannot be read"}},
    }));
    open();
    ASSERT_EQ(panel->backupRows().size(), 3);
    EXPECT_EQ(rowTexts(0, "backupDate"), QStringList({"bk-plain"})) << "no date and no source name: the id";
    EXPECT_EQ(rowTexts(0, "backupBalance"), QStringList({"Balance unavailable"}));
    EXPECT_EQ(rowTexts(0, "backupDetail"), QStringList({"No latestKnownBalance metadata"}));

    // The expected date is formatted in local time, as the row does it, so the test holds in any
    // time zone. In UTC this is 2026-02-03 09:05.
    const QString date = QDateTime::fromSecsSinceEpoch(1770109507).toLocalTime().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(rowTexts(1, "backupDate"), QStringList({date}));
    // The sums run over both entries: 150000000 sats are 1.5 confirmed and 20000000 sats are 0.2
    // pending.
    EXPECT_EQ(rowTexts(1, "backupBalance"),
              QStringList({formatBitcoin(1.5) + " + " + formatBitcoin(0.2) + " pending"}));
    // The second entry has an empty displayName, so its name comes from the binary number 7. It
    // has no confirmedSats, which counts as 0.0 and is still written out. The first entry has
    // nothing pending, so that part is left off.
    EXPECT_EQ(rowTexts(1, "backupDetail"), QStringList({"Bitcoin Core: " + formatBitcoin(1.5) + "  Ridovuvi: " +
                                                        formatBitcoin(0.0) + " + " + formatBitcoin(0.2) + " pending"}));

    EXPECT_EQ(rowTexts(2, "backupDetail"), QStringList({"the backup file cannot be read"}));
    // The role is a pointer to a member of VeskColor, so this compares which colour of the theme
    // is used and not its value.
    EXPECT_EQ(panel->backupRows()[2]->findChild<VeskTextView *>("backupDate")->textStyle().role, &VeskColor::textMuted);
    EXPECT_TRUE(panel->restoreButton()->isDisabled());
    tapRow(2);
    EXPECT_FALSE(panel->model().chosenBackup().has_value()) << "an invalid backup cannot be chosen";

    // A file is chosen first so that the tap on the backup has a choice to displace. The two
    // choices exclude each other.
    chooseFile();
    tapRow(0);
    EXPECT_EQ(panel->model().chosenBackup(), 0);
    EXPECT_FALSE(panel->model().chosenFile().has_value()) << "choosing a backup forgets the file";
    EXPECT_FALSE(panel->restoreButton()->isDisabled());
    // The row's direct child is its outline, and the primary border role is what marks the row as
    // chosen.
    auto *box = qobject_cast<OutlinedBox *>(panel->backupRows()[0]->child());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->borderRole(), &VeskColor::primary);
}

TEST_F(LocalRestoreTest, AnEmptyListAndALoadFailureAreSaidInWords) {
    backups(Json::array());
    open();
    EXPECT_EQ(panel->listStatus()->text(), "No local wallet backups found");
    EXPECT_TRUE(panel->backupRows().isEmpty());

    // The daemon answers the next listing with an error. The log and the panel word it
    // differently: only the panel says "local".
    daemon.post("/faults",
                {{"method", "ListWalletBackups"}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}});
    open();
    EXPECT_TRUE(panel->loadErrorBox()->isVisibleTo(window.get()));
    EXPECT_TRUE(log.has(Logger::Level::Error, "Failed to load wallet backups: busy"));
    // The box's first text view holds the message, with the daemon's own words after the colon.
    EXPECT_EQ(panel->findChild<OutlinedBox *>("backupLoadError")->findChild<VeskTextView *>()->text(),
              "Failed to load local wallet backups: busy");
}

TEST_F(LocalRestoreTest, ARestoreFollowsTheStreamsStepsToDoneAndCloseLeaves) {
    open();
    restoreRow(0);
    ASSERT_TRUE(panel->model().done());
    EXPECT_EQ(panel->progressSubtitle()->text(), "Wallet restored successfully!");
    ASSERT_EQ(steps().size(), 3);
    // A finish time alone would not prove success, so each step must also be free of a failure.
    for (const auto &step : steps()) EXPECT_TRUE(step.finishMs && !step.failed) << step.label.toStdString();
    EXPECT_EQ(steps()[1].id, "copy");
    EXPECT_EQ(steps()[1].label, "Copy wallet files");
    EXPECT_TRUE(shownError().isEmpty());
    EXPECT_FALSE(panel->archiveBox()->isVisibleTo(window.get()));
    ASSERT_TRUE(panel->closeButton()->isVisibleTo(window.get()));
    EXPECT_EQ(panel->closeButton()->options().variant, ButtonVariant::primary);
    // This backup is not encrypted, so no password was asked for. An absent field reads as empty
    // here, because JSON made from protobuf messages may leave out empty strings.
    EXPECT_EQ(daemon.calls("RestoreWalletBackupStream").back()["payload"].value("password", ""), "");
    // The log line may come after the panel already shows the end, so it is polled for.
    EXPECT_TRUE(pollUntil(
        [&] { return log.has(Logger::Level::Info, "Wallet restore completed via orchestrator backup RPC"); }));
    panel->closeButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalRestoreTest, AnEncryptedBackupAsksForItsPasswordAndACancelChangesNothing) {
    // One backup takes a real password and the other is encrypted with the empty one. The second
    // keeps an empty answer apart from a cancelled prompt.
    backups(Json::array({backup("locked", {{"encrypted", true}, {"password", "hunter2"}}),
                         backup("open-empty", {{"encrypted", true}, {"password", ""}})}));
    open();
    tapRow(0);
    nextPassword.reset();
    pressRestore();
    ASSERT_TRUE(pollUntil([&] { return prompts.size() == 1; }));
    settle(50);
    // The prompt names the backup by the same local date that its row shows.
    EXPECT_EQ(prompts.front(), QDateTime::fromSecsSinceEpoch(1767225600).toLocalTime().toString("yyyy-MM-dd HH:mm"));
    EXPECT_FALSE(panel->model().showsProgress());
    // The password is asked for before the stream is opened, so a cancel leaves the daemon without
    // any call to undo.
    EXPECT_EQ(callCount("RestoreWalletBackupStream"), 0);

    nextPassword = QStringLiteral("wrong");
    restoreRow(0);
    EXPECT_EQ(shownError(), "Restore failed: wrong password");
    EXPECT_EQ(panel->closeButton()->options().variant, ButtonVariant::secondary);
    EXPECT_TRUE(log.has(Logger::Level::Error, "Restore failed: wrong password"));

    open();
    // An empty QString is still a value in the optional, unlike the reset above, so the prompt
    // counts as answered and the restore goes on.
    nextPassword = QString();
    restoreRow(1);
    EXPECT_TRUE(panel->model().done()) << "an empty password is sent as the empty text";

    open();
    nextPassword = QStringLiteral("hunter2");
    restoreRow(0);
    EXPECT_TRUE(panel->model().done());
}

TEST_F(LocalRestoreTest, FailedStepsUnknownStepsAndStreamsThatStopShort) {
    // Each case shapes one stream that does not succeed. The second has no error text, so the
    // fallback "Restore failed" follows the usual prefix and the words appear twice. The third
    // ends without its completion, so the panel has to supply the error itself and blames no step.
    const struct {
        Json restore;
        QString error;
        int failedStep; // -1: none
    } cases[] = {
        {{{"failStep", "copy"}, {"failError", "disk full"}}, "Restore failed: disk full", 1},
        {{{"failStep", "stop"}, {"failError", ""}}, "Restore failed: Restore failed", 0},
        {{{"noComplete", true}}, "Restore failed: the restore ended before it completed", -1},
    };
    for (const auto &c : cases) {
        backups(Json::array({backup("shaped", {{"restore", c.restore}})}));
        open();
        restoreRow(0);
        EXPECT_FALSE(panel->model().done());
        // The model can have its outcome before the view has the text, so the text is polled for
        // as well.
        ASSERT_TRUE(pollUntil([&] { return shownError() == c.error; })) << shownError().toStdString();
        EXPECT_FALSE(panel->progressSubtitle()->isVisibleTo(window.get())) << "no \"Please wait\" beside a failure";
        EXPECT_EQ(panel->closeButton()->options().variant, ButtonVariant::secondary);
        EXPECT_TRUE(panel->closeButton()->isVisibleTo(window.get()));
        // Exactly one index may be marked as failed. With -1 no index matches, so every step has
        // to be free of a failure.
        for (int i = 0; i < steps().size(); ++i) EXPECT_EQ(steps()[i].failed, i == c.failedStep) << i;
    }

    // The stream names a step the plan does not have and then completes. The model ends up done
    // and with an error at once, while the steps it knows finish normally.
    backups(Json::array({backup("odd", {{"restore", {{"unknownStep", true}}}})}));
    open();
    restoreRow(0);
    ASSERT_TRUE(pollUntil([&] { return panel->model().done(); }));
    EXPECT_EQ(panel->model().error(), QString("step mystery is not in the plan")) << "its error is still taken";
    for (const auto &step : steps()) EXPECT_TRUE(step.finishMs && !step.failed) << "no step changed";
}

TEST_F(LocalRestoreTest, LeavingDuringARestoreReadsTheStreamToItsEnd) {
    open();
    tapRow(0);
    pressRestore();
    // Steps in the model show that the restore is under way, so the page really is left in the
    // middle of it.
    ASSERT_TRUE(pollUntil([&] { return !panel->model().steps().isEmpty(); }));
    window.reset(); // the page is gone while the daemon restores
    // The daemon adds the backup's wallet with its last frame, sent only to a reader.
    ASSERT_TRUE(pollUntil(
        [&] {
            // With the panel gone the daemon's own state is the witness: the wallet w-restored
            // appears there only if the stream was read to its end. The limit of 10 s leaves room
            // for the restore.
            const Json state = daemon.get("/state");
            for (const Json &w : state["wallets"]["wallets"])
                if (w.value("id", std::string()) == "w-restored") return true;
            return false;
        },
        10000));
    // The completion is still handled and logged without a page.
    EXPECT_TRUE(pollUntil(
        [&] { return log.has(Logger::Level::Info, "Wallet restore completed via orchestrator backup RPC"); }));
}

TEST_F(LocalRestoreTest, ASilentStreamFailsAfterItsLimitWithAWayOut) {
    open();
    // The silence is set before the restore starts, so the call reaches the daemon but no frame
    // comes back.
    daemon.post("/streams/silence", {{"method", "RestoreWalletBackupStream"}, {"on", true}});
    tapRow(0);
    pressRestore();
    ASSERT_TRUE(pollUntil([&] { return callCount("RestoreWalletBackupStream") == 1; }));
    settle(100);
    // There is no Close button while a restore runs. It appears only with an outcome, which is why
    // a stream without an answer needs a limit.
    EXPECT_FALSE(panel->closeButton()->isVisibleTo(window.get()));
    EXPECT_TRUE(panel->progressSubtitle()->isVisibleTo(window.get()));
    EXPECT_EQ(panel->progressSubtitle()->text(), "Please wait while your wallet is restored...");
    // Small steps, so the connection's keep-alive PINGs are answered in between.
    advance(clock, WalletRestoreViewModel::kStreamSilenceMs, 2000);
    ASSERT_TRUE(pollUntil([&] { return !shownError().isEmpty(); }));
    EXPECT_EQ(shownError().toStdString(), "Restore failed: RestoreWalletBackupStream: no answer within 300 s");
    EXPECT_FALSE(panel->progressSubtitle()->isVisibleTo(window.get()));
    EXPECT_TRUE(panel->closeButton()->isVisibleTo(window.get()));
    daemon.post("/streams/silence", {{"method", "RestoreWalletBackupStream"}, {"on", false}});
}

} // namespace

// The names the balance breakdown gives the executables.
TEST(WalletRestoreNames, ChainsWithBalancesByNameAndEveryOtherTypeByItsEnumName) {
    // Types with a display name give that name, and the other types the enum knows give their enum
    // name. 1000 is not in the enum, so it comes out as its decimal number.
    const std::pair<orchestrator::v1::BinaryType, const char *> cases[] = {
        {orchestrator::v1::BINARY_TYPE_BITCOIND, "Bitcoin Core"},
        {orchestrator::v1::BINARY_TYPE_ENFORCER, "BINARY_TYPE_ENFORCER"},
        {orchestrator::v1::BINARY_TYPE_DORVANED, "BINARY_TYPE_DORVANED"},
        {orchestrator::v1::BINARY_TYPE_CRAVELD, "BINARY_TYPE_CRAVELD"},
        {orchestrator::v1::BINARY_TYPE_PELLIXD, "BINARY_TYPE_PELLIXD"},
        {orchestrator::v1::BINARY_TYPE_GRPCURL, "BINARY_TYPE_GRPCURL"},
        {orchestrator::v1::BINARY_TYPE_KALVO, "Kalvo"},
        {orchestrator::v1::BINARY_TYPE_CALBRYS, "Calbrys"},
        {orchestrator::v1::BINARY_TYPE_RIDOVUVI, "Ridovuvi"},
        {orchestrator::v1::BINARY_TYPE_HESTRIN, "Hestrin"},
        {orchestrator::v1::BINARY_TYPE_ZERITH, "Zerith"},
        {orchestrator::v1::BINARY_TYPE_TRAVISO, "Traviso"},
        {orchestrator::v1::BINARY_TYPE_PELLIX, "Pellix"},
        {orchestrator::v1::BINARY_TYPE_JANTRO, "Jantro"},
        {orchestrator::v1::BINARY_TYPE_ULVEE, "BINARY_TYPE_ULVEE"},
        {orchestrator::v1::BINARY_TYPE_UNSPECIFIED, "BINARY_TYPE_UNSPECIFIED"},
        {orchestrator::v1::BinaryType(1000), "1000"},
    };
    // int(type) is added to a failure so that the wrong entry of the table can be told from the
    // others.
    for (const auto &[type, name] : cases)
        EXPECT_EQ(WalletRestoreViewModel::binaryDisplayName(type), QString::fromLatin1(name)) << int(type);
}
