// The backup page as a person uses it: choosing the folder (the archive's
// name fixed at that moment), failures in words, and with a Dorvane client
// the archive written whole, owner-only, never over an existing file and
// never half.
#include "ui/pages/wallet/BackupWalletPage.h"

#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeDorvaneRPC.h"
#include "tests/support/Polling.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// What the page and the log show after "Backup failed: " while no DorvaneRPC is registered.
const QString kNotRegistered = QStringLiteral("not registered in the service locator: DorvaneRPC");

// Read in the machine's own time zone, so an archive name built from local time ends in 09-05-07
// wherever the test runs.
qint64 localMs(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

class BackupWalletPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it would otherwise drop the log registered on the next
        // line.
        locator().reset();
        log.registerInLocator();
    }
    void TearDown() override {
        // Destroying the window also destroys the page it owns, while the locator still holds its
        // services; `page` dangles from here on.
        window.reset();
        locator().reset();
    }
    // The callbacks capture the fixture, so the page reports to its fields: `leaves` counts the
    // calls to leave, `titles` keeps the picker titles, and `nextFolder` or `pickerError` decides
    // the picker's answer.
    BackupWalletPage *open(const QString &appName) {
        window = keyboardWindow(900, 760);
        page = new BackupWalletPage(
            appName, [this] { ++leaves; },
            [this](QString title) -> QCoro::Task<std::optional<QString>> {
                // Recorded before the throw, so chooseFolder() sees the picker was asked even when
                // it fails. The lambda is a coroutine, so the exception is kept in the task and
                // reaches the page when it awaits the result, not at the call.
                titles << title;
                if (pickerError) throw std::runtime_error("no portal");
                co_return nextFolder;
            });
        (new QVBoxLayout(window.get()))->addWidget(page);
        QCoreApplication::processEvents();
        return page;
    }
    // Taps the save-location box with the picker answering `folder`.
    void chooseFolder(std::optional<QString> folder) {
        nextFolder = std::move(folder);
        // Titles only grow, so a count above this one means the picker was asked by this tap and
        // not an earlier one.
        const int before = titles.size();
        page->locationBox()->doAccessibleAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(pollUntil([&] { return titles.size() > before; }));
        // The count rises as soon as the picker is called, before its answer is back; the queued
        // events let the page take the answer in and redraw.
        QCoreApplication::processEvents();
    }
    void createBackup() {
        page->createButton()->click();
        // Waits for the model and the button alike, since the button can still show loading after
        // the model has finished. A failed backup ends the wait as well, so callers check the
        // outcome themselves.
        ASSERT_TRUE(pollUntil([&] { return !page->model().creating() && !page->createButton()->isLoading(); }));
        // The page redraws on a queued call after the model's last change.
        QCoreApplication::processEvents();
    }
    // Empty while the error box is hidden, so a text left in a hidden box does not count as shown.
    QString errorShown() const {
        return page->errorBoxWidget()->isVisibleTo(window.get()) ? page->errorView()->text() : QString();
    }
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QStringList folderEntries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    FakeClock clock{localMs(2026, 2, 3, 9, 5, 7)};
    DebugLogFile log;
    // Made anew for each test and deleted with its contents, so a test starts with an empty
    // folder.
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    // Owned by `window` through its layout; valid only between open() and TearDown().
    BackupWalletPage *page = nullptr;
    std::optional<QString> nextFolder;
    bool pickerError = false;
    QStringList titles;
    int leaves = 0;
};

TEST_F(BackupWalletPageTest, TheArchiveIsNamedWhenTheFolderIsPickedAndWithoutAClientTheBackupFails) {
    open("velmoras");
    EXPECT_EQ(page->locationText()->text(), "Click to choose save location...");
    EXPECT_TRUE(page->createButton()->isDisabled());
    chooseFolder(dir.path());
    EXPECT_EQ(titles, QStringList({"Save Wallet Backup"}));
    const QString expected = dir.path() + "/velmoras-backup-2026-02-03_09-05-07.zip";
    EXPECT_EQ(page->locationText()->text(), expected);
    EXPECT_FALSE(page->createButton()->isDisabled());

    // Moves the clock from 09:05:07 to 09:10:07. A name built when the backup starts would end in
    // 09-10-07, so the unchanged destination below shows it was fixed at the pick.
    clock.advance(5 * 60 * 1000);
    createBackup();
    EXPECT_EQ(errorShown(), "Backup failed: " + kNotRegistered);
    EXPECT_TRUE(log.contains("Backup failed: " + kNotRegistered));
    EXPECT_EQ(page->model().destination(), expected) << "minutes later the name is the same";
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_FALSE(page->successScreen()->isVisibleTo(window.get()));
}

TEST_F(BackupWalletPageTest, CapitalsAreLoweredACancelKeepsTheFolderAndPickerFailuresAreShown) {
    open("VelMoras");
    chooseFolder(dir.path());
    const QString chosen = dir.path() + "/velmoras-backup-2026-02-03_09-05-07.zip";
    EXPECT_EQ(page->model().destination(), chosen);
    // With the clock at 09:05:08, a name rebuilt on cancel would end in 08 instead of 07. The last
    // pick of this test does expect 08.
    clock.advance(1000);
    chooseFolder(std::nullopt);
    EXPECT_EQ(page->model().destination(), chosen) << "a cancelled picker changes nothing";

    pickerError = true;
    chooseFolder(dir.path());
    EXPECT_EQ(errorShown(), "Failed to open file picker: no portal");
    EXPECT_EQ(page->model().destination(), chosen);
    pickerError = false;
    chooseFolder(dir.path());
    EXPECT_EQ(errorShown(), "") << "a chosen folder clears the error";
    EXPECT_EQ(page->model().destination(), dir.path() + "/velmoras-backup-2026-02-03_09-05-08.zip")
        << "a new pick names the archive after the new time";
}

TEST_F(BackupWalletPageTest, WithAClientTheArchiveIsWrittenWholeOwnerOnlyAndCompleteLeaves) {
    auto dorvane = std::make_shared<FakeDorvaneRPC>();
    locator().registerSingleton<DorvaneRPC>(dorvane);
    open("ridovuvi");
    chooseFolder(dir.path());
    createBackup();
    // The optional holds a value here because a folder was chosen above.
    const QString path = *page->model().destination();
    // Stops the test here on failure, with the page's error as the message, because the checks
    // below need the finished file.
    ASSERT_TRUE(page->model().done()) << errorShown().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), dorvane->whole());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits from the mode; 0600 is read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(folderEntries(), QStringList({QFileInfo(path).fileName()})) << "no temporary file stays";

    EXPECT_TRUE(page->successScreen()->isVisibleTo(window.get()));
    EXPECT_EQ(page->successPath()->text(), path);
    page->completeButton()->click();
    EXPECT_EQ(leaves, 1);
}

TEST_F(BackupWalletPageTest, AnExistingFileIsNeverReplacedAndAFailureMidWriteLeavesNoFile) {
    auto dorvane = std::make_shared<FakeDorvaneRPC>();
    locator().registerSingleton<DorvaneRPC>(dorvane);
    open("ridovuvi");
    chooseFolder(dir.path());
    // Copied before the first attempt: all three backups below aim at this same path, since no
    // folder is picked again.
    const QString path = *page->model().destination();

    // There before the backup starts, and placed under the name while it is written.
    for (const bool duringWrite : {false, true}) {
        // Does nothing in the first round; in the second it clears the file the first round left,
        // so that the name is free when the backup starts.
        QFile::remove(path);
        // Captures the path by value because the fake client keeps the lambda and calls it later,
        // during the backup.
        const auto place = [path] {
            QFile other(path);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("someone else's file");
        };
        // In the second round the name is still free when the backup starts and is taken only
        // after the first piece, so a check made only at the start would miss the clash.
        if (duringWrite) dorvane->afterFirstPiece = place;
        else place();
        createBackup();
        // Only the start of the message is compared; its remaining words may change without
        // breaking the test.
        EXPECT_TRUE(
            errorShown().startsWith("Backup failed: a file named " + QFileInfo(path).fileName() + " already exists"))
            << errorShown().toStdString();
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("someone else's file"));
        // The other file is the only entry, so the data already received in the second round is
        // gone too.
        EXPECT_EQ(folderEntries(), QStringList({QFileInfo(path).fileName()}));
        // Cleared so that the failing backup below does not get a file placed under its name.
        dorvane->afterFirstPiece = nullptr;
    }

    QFile::remove(path);
    // Two pieces arrive before the error, so the attempt breaks off with part of the archive
    // already received.
    dorvane->failAfterPieces = 2;
    createBackup();
    EXPECT_EQ(errorShown(), "Backup failed: the wallet daemon stopped answering");
    EXPECT_TRUE(folderEntries().isEmpty()) << "nothing half-written stays";
    EXPECT_FALSE(page->model().done());
    EXPECT_EQ(page->model().destination(), path) << "the destination is kept for another try";
}

TEST_F(BackupWalletPageTest, CreateBackupWithoutALocationAsksForOne) {
    open("ridovuvi");
    // Calls the model directly, because the button is disabled until a location is chosen.
    awaitTask(page->model().createBackup());
    QCoreApplication::processEvents();
    EXPECT_EQ(errorShown(), "Please select a save location first");
    // A missing location is a request to the user, not a failed backup, so it leaves no failure
    // line in the log.
    EXPECT_FALSE(log.contains("Backup failed"));
}

} // namespace
