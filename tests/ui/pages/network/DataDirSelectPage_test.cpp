// The data-folder page on its own: its texts per network, the picker's
// answers (a folder, a cancel, a failure, a path with a control character)
// and its three ways out.
#include "ui/pages/network/DataDirSelectPage.h"

#include "tests/support/Polling.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/wallet/OutlinedBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/feedback/VeskToastCard.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orchestrator::v1;

namespace {

// Drives DataDirSelectPage through its buttons and records what it hands back. open() puts a page
// into a fresh window and appends every closed signal to results; browse() queues an answer in
// VeskDialogSeam, clicks and waits for the picker to end. The tests then compare the shown path,
// the confirm button, the error box and results. The seam is shared between tests, so it is reset
// before and after each one.
class DataDirSelectPageTest : public ::testing::Test {
protected:
    void SetUp() override { VeskDialogSeam::reset(); }
    void TearDown() override { VeskDialogSeam::reset(); }
    DataDirSelectPage *open(BitcoinNetwork network, DataDirSelectPage::Picker picker = {}) {
        // Replacing the window destroys the earlier one together with its page, so a second open()
        // in a test starts with a new page, while results keeps the entries of both.
        window = keyboardWindow(800, 600);
        page = new DataDirSelectPage(network, std::move(picker));
        (new QVBoxLayout(window.get()))->addWidget(page);
        QObject::connect(page, &DataDirSelectPage::closed,
                         [this](const std::optional<QString> &path) { results.append(path.value_or("<none>")); });
        QCoreApplication::processEvents();
        return page;
    }
    // Browses with the seam answering `answer` and waits until the picker is done.
    void browse(const QVariant &answer) {
        // The answer has to be queued before the click, because the click starts the picker.
        VeskDialogSeam::answerNext(answer);
        page->browseButton()->click();
        // A failed ASSERT leaves only browse(); the calling test records the failure and goes on.
        ASSERT_TRUE(pollUntil([&] { return !page->isPicking(); }));
    }
    QString text(const char *name) const { return page->findChild<VeskTextView *>(name)->text(); }

    std::unique_ptr<QWidget> window;
    // Owned by the window's widget tree, so the pointer holds only until the next open() or the
    // end of the fixture.
    DataDirSelectPage *page = nullptr;
    QStringList results;
};

TEST_F(DataDirSelectPageTest, TitleAndSubtitleFollowTheNetwork) {
    const QString other = "Pick a directory for Bitcoin Core to store its data.";
    const struct {
        BitcoinNetwork network;
        QString subtitle;
    } cases[] = {
        {BITCOIN_NETWORK_MAINNET, "Mainnet needs a Bitcoin Core data directory with the blockchain data (2.5TB+). "
                                  "Pick a directory that contains the blocks folder."},
        {BITCOIN_NETWORK_YSSEL, "Yssel needs a data directory to store the chain. Pick an empty directory or one "
                                "already used for Yssel."},
        {BITCOIN_NETWORK_SIGNET, other},
        {BITCOIN_NETWORK_REGTEST, other},
    };
    for (const auto &c : cases) {
        open(c.network);
        EXPECT_EQ(text("dataDirTitle"), "Select " + NetworkExtensions::toDisplayName(c.network) + " Data Directory");
        EXPECT_EQ(text("dataDirSubtitle"), c.subtitle);
        EXPECT_EQ(text("dataDirPath"), "No directory selected");
        EXPECT_TRUE(page->confirmButton()->isDisabled());
    }
}

TEST_F(DataDirSelectPageTest, ACancelledPickerKeepsTheEarlierFolderAndConfirmGivesIt) {
    open(BITCOIN_NETWORK_SIGNET);
    // The doubled and the trailing slash are there to be cleaned: "/data/signet//node/" is shown
    // and handed back as "/data/signet/node".
    browse("/data/signet//node/");
    EXPECT_EQ(text("dataDirPath"), "/data/signet/node");
    // An invalid QVariant is the seam's answer for a cancelled dialog.
    browse(QVariant());
    EXPECT_EQ(page->selectedPath(), QString("/data/signet/node"));
    EXPECT_FALSE(page->confirmButton()->isDisabled());
    page->confirmButton()->click();
    EXPECT_EQ(results, QStringList({"/data/signet/node"}));
    page->cancelButton()->click();
    EXPECT_EQ(results.size(), 1) << "closes once";
}

TEST_F(DataDirSelectPageTest, CancelAndBackGiveNoFolder) {
    open(BITCOIN_NETWORK_YSSEL);
    browse("/data/yssel");
    page->cancelButton()->click();
    open(BITCOIN_NETWORK_YSSEL);
    page->close(std::nullopt);
    EXPECT_EQ(results, QStringList({"<none>", "<none>"}));
}

TEST_F(DataDirSelectPageTest, APickerFailureShowsAToastAndKeepsTheSelection) {
    int calls = 0;
    // The first call yields a folder and the second throws inside the coroutine, so the exception
    // reaches the page when it awaits the task. The counter is captured by reference and outlives
    // both calls.
    open(BITCOIN_NETWORK_SIGNET, [&calls](QWidget *) -> QCoro::Task<std::optional<QString>> {
        if (++calls == 1) co_return QString("/data/first");
        throw std::runtime_error("no portal");
    });
    page->browseButton()->click();
    ASSERT_TRUE(pollUntil([&] { return page->selectedPath().has_value(); }));
    page->browseButton()->click();
    ASSERT_TRUE(pollUntil([&] { return window->findChild<VeskToastCard *>() != nullptr; }));
    EXPECT_EQ(window->findChild<VeskToastCard *>()->message(), "Error selecting directory: no portal");
    EXPECT_EQ(page->selectedPath(), QString("/data/first"));
    // Nothing is awaited after the toast, so the page must have left its picking state by the time
    // the toast can be found.
    EXPECT_FALSE(page->isPicking());
    EXPECT_TRUE(results.isEmpty()) << "the page stays open";
}

TEST_F(DataDirSelectPageTest, APathWithAControlCharacterIsRefusedUnderTheBox) {
    open(BITCOIN_NETWORK_REGTEST);
    // Newline and tab lie below 0x20, but U+0085 and U+2028 do not, so a check for low ASCII codes
    // alone would let the last two through. The first path would become two lines in a line-based
    // configuration file, the second of them a setting of its own.
    for (const QString &path : {QString("/data/x\nrpcallowip=0.0.0.0/0"), QString("/data/\tx"),
                                QString("/data/x") + QChar(0x2028) + "y", QString("/data/x") + QChar(0x85)}) {
        browse(path);
        EXPECT_FALSE(page->selectedPath().has_value());
        EXPECT_TRUE(page->errorBoxWidget()->isVisibleTo(window.get()));
        EXPECT_EQ(page->errorView()->text(), DataDirSelectPage::kControlCharacterError);
        EXPECT_TRUE(page->confirmButton()->isDisabled());
    }
    // Uses the same page after four refusals, so the error and the disabled button must both be
    // undone by one good path.
    browse("/data/plain");
    EXPECT_FALSE(page->errorBoxWidget()->isVisibleTo(window.get())) << "a good folder clears the refusal";
    page->confirmButton()->click();
    EXPECT_EQ(results, QStringList({"/data/plain"}));
}

} // namespace
