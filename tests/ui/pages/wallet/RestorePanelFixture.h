/*
 * Runs the restore panel over wallet reader, wallet writer and binary providers, and replaces
 * whatever a person would answer with fields a test sets beforehand. SetUp() registers the
 * providers in the service locator and open() builds the panel with its callbacks bound to the
 * fixture. A test then usually goes through chooseFile() and pressRestore(), waits in finished(),
 * and reads shownError(), the recorded prompts and the counters. TearDown() takes the panel down
 * before the providers and checks the log for passwords.
 */
#pragma once

#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeDorvaneRPC.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/wallet/WalletBackupRestoreOptions.h"

#include <QDateTime>
#include <QFile>
#include <QVBoxLayout>

// The restore panel in a window against the stand-in's wallet manager and
// binaries, on the fake clock (set to 09:05:07 local time on 3 February
// 2026), with the pickers, the password prompt and Close answered by the test
// and the restart counted.
class RestorePanelTest : public StandinProviderTest {
protected:
    // Static, so that it can supply the clock's initial value while the fixture is still being
    // constructed.
    static qint64 startMs() { return QDateTime(QDate(2026, 2, 3), QTime(9, 5, 7), Qt::LocalTime).toMSecsSinceEpoch(); }

    void SetUp() override {
        // The base goes first: `instance` and `log`, used below, come from it.
        StandinProviderTest::SetUp();
        reader = std::make_shared<WalletReaderProvider>();
        locator().registerSingleton(reader);
        writer = std::make_shared<WalletWriterProvider>(instance.dorvaneDir());
        locator().registerSingleton(writer);
        binaries = awaitTask(BinaryProvider::create(instance.dataDir(), {}, log.logger()));
        locator().registerSingleton<BinaryProvider>(binaries);
    }
    void TearDown() override {
        // The panel goes before the providers, and events still queued run while those are alive.
        // The providers are then disposed in the reverse of the order they were made.
        window.reset();
        runQueuedEvents();
        binaries->dispose();
        writer->dispose();
        reader->dispose();
        // Checked after the disposal, so lines logged while shutting down count too, and before
        // the base is torn down. This makes it a rule for every test on this fixture: neither text
        // may appear in any log line.
        for (const QString &line : log.lines())
            for (const char *secret : {"hunter2", "s3cret"})
                EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
        StandinProviderTest::TearDown();
    }

    WalletBackupRestoreOptions *open() {
        window = keyboardWindow(900, 1000);
        WalletBackupRestoreOptions::Seams seams;
        // The title is recorded before the failure, so a test can see the picker was asked either
        // way. As a coroutine it delivers the exception when the panel awaits the task.
        seams.pickFile = [this](QString title) -> QCoro::Task<std::optional<QString>> {
            pickerTitles << title;
            if (pickerFails) throw std::runtime_error("no portal");
            co_return nextFile;
        };
        // Gives the same `nextPassword` to each prompt until the test changes it; nullopt means no
        // password was entered.
        seams.askPassword = [this](QString message) -> QCoro::Task<std::optional<QString>> {
            prompts << message;
            co_return nextPassword;
        };
        seams.onClose = [this] { ++closes; };
        // Finishes at once and restarts nothing, so a test can only tell from the count that the
        // panel asked for it.
        const auto restart = [this](std::shared_ptr<Logger>) -> QCoro::Task<void> {
            ++restarts;
            co_return;
        };
        const QList<BinaryPtr> stops = {defaultBinaryFor(orchestrator::v1::BINARY_TYPE_BITCOIND),
                                        defaultBinaryFor(orchestrator::v1::BINARY_TYPE_ENFORCER),
                                        defaultBinaryFor(orchestrator::v1::BINARY_TYPE_RIDOVUVI)};
        panel = new WalletBackupRestoreOptions(restart, stops, nullptr, seams);
        (new QVBoxLayout(window.get()))->addWidget(panel);
        QCoreApplication::processEvents();
        // Lets the first load finish before the test touches the panel. EXPECT is used because
        // ASSERT cannot return from a function that has a return value.
        EXPECT_TRUE(pollUntil([&] { return !panel->model().loading(); }));
        QCoreApplication::processEvents();
        return panel;
    }
    void backups(const Json &list) { daemon.post("/state/wallets/backups", {{"backups", list}}); }
    // The wallet reader learned whether a wallet exists.
    void walletState(bool exists) {
        // Hands the frame straight to the reader instead of waiting for one from the daemon's
        // stream.
        walletmanager::v1::WatchWalletDataResponse frame;
        frame.set_state(exists ? walletmanager::v1::WALLET_STATE_UNLOCKED : walletmanager::v1::WALLET_STATE_NO_WALLET);
        reader->applyWatchFrame(frame);
    }
    // A backup file on disk, chosen through the picker.
    QString chooseFile(const QString &name = QStringLiteral("backup.zip")) {
        const QString path = instance.dataDir() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts like a zip file but holds no real archive. The space after \x04 matters: without
        // it the letters "bac" would be read as further hex digits.
        f.write("PK\x03\x04 backup");
        // Closed before the pick, so the bytes are on disk by the time the panel may read the
        // file.
        f.close();
        nextFile = path;
        panel->fileBox()->doAccessibleAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(pollUntil([&] { return panel->model().chosenFile() == path; }));
        QCoreApplication::processEvents();
        return path;
    }
    // Returns without waiting for the restore; follow it with finished() to see the outcome.
    void pressRestore() {
        panel->restoreButton()->click();
        QCoreApplication::processEvents();
    }
    // Waits until the card shows an outcome: done, or a failure with Close.
    bool finished(qint64 ms = 10000) {
        // Gives false only when neither outcome came within `ms`; a failed restore also returns
        // true, so check done() or shownError() afterwards.
        const bool ok = pollUntil([&] { return panel->model().done() || panel->model().error().has_value(); }, ms);
        QCoreApplication::processEvents();
        return ok;
    }
    // Empty while the error line is hidden, whatever text it still holds.
    QString shownError() const {
        return panel->progressError()->isVisibleTo(window.get()) ? panel->progressError()->text() : QString();
    }
    // Returns the registered instance itself, so a test can steer the fake after the panel is
    // open.
    std::shared_ptr<FakeDorvaneRPC> registerDorvane() {
        auto fake = std::make_shared<FakeDorvaneRPC>();
        locator().registerSingleton<DorvaneRPC>(fake);
        return fake;
    }

    FakeClock clock{startMs()};
    std::shared_ptr<WalletReaderProvider> reader;
    std::shared_ptr<WalletWriterProvider> writer;
    std::shared_ptr<BinaryProvider> binaries;
    std::unique_ptr<QWidget> window;
    // Owned by `window`; dangles once TearDown() resets it.
    WalletBackupRestoreOptions *panel = nullptr;
    std::optional<QString> nextFile;
    std::optional<QString> nextPassword;
    bool pickerFails = false;
    QStringList pickerTitles;
    QStringList prompts;
    int closes = 0;
    int restarts = 0;
};
