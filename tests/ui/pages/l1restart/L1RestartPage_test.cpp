// The restart page driven as a person would against the stand-in: its four
// states, the buttons of each, and a back that does nothing while it runs.
#include "ui/pages/l1restart/L1RestartPage.h"

#include "tests/support/ui/KitKeyboard.h"
#include "tests/ui/pages/l1restart/L1RestartFixture.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QVBoxLayout>

namespace {

const QString kMessage = QStringLiteral("Bitcoin Core needs to restart.");

class L1RestartPageTest : public L1RestartTest {
protected:
    // The layout hands the page to the window, which owns it from then on. A second call replaces
    // the window and so destroys the first page with it, while results keeps what that page
    // reported.
    L1RestartPage *open() {
        window = keyboardWindow(700, 500);
        auto *page = new L1RestartPage(kMessage);
        (new QVBoxLayout(window.get()))->addWidget(page);
        QObject::connect(page, &L1RestartPage::closed, [this](bool r) { results.append(r); });
        QCoreApplication::processEvents();
        return page;
    }
    // Null while the step box holds no tile, so callers assert on it before reading from it.
    static ProgressStepTile *tile(L1RestartPage *page) { return page->stepBox()->findChild<ProgressStepTile *>(); }
    // Asks about the widget's state relative to its window, so the answer does not depend on the
    // window itself being on screen.
    static bool shown(QWidget *w) { return w->isVisibleTo(w->window()); }

    std::unique_ptr<QWidget> window;
    // One entry for each closed signal, in order, across every page a test opens.
    QList<bool> results;
};

TEST_F(L1RestartPageTest, CancelAndBackWhenIdleCloseWithFalseWithoutACall) {
    auto *page = open();
    EXPECT_EQ(page->heading()->text(), "Apply Changes");
    EXPECT_EQ(page->text()->text(), kMessage);
    EXPECT_FALSE(shown(page->stepBox()));
    EXPECT_TRUE(shown(page->cancelButton()) && shown(page->restartButton()));
    page->cancelButton()->click();
    EXPECT_EQ(results, QList<bool>{false});
    page->handleBack();
    EXPECT_EQ(results.size(), 1) << "closes once";

    // The first page's false is still in results, so this page's own close makes it two.
    auto *second = open();
    focusOn(second->restartButton());
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(results, (QList<bool>{false, false}));
    EXPECT_EQ(restartCalls(), 0);
}

TEST_F(L1RestartPageTest, ARestartRunsWithBackInertThenContinueGivesTrue) {
    auto *page = open();
    // Must come before the click: an answer that arrived before the clock moved would end the step
    // with a time of zero.
    holdAnswers();
    page->restartButton()->click();
    EXPECT_EQ(page->model().state(), L1RestartViewModel::State::running);
    // The page follows its model a turn later.
    ASSERT_TRUE(pollUntil([&] { return shown(page->stepBox()); }));
    EXPECT_TRUE(page->text()->text().startsWith("Stopping Enforcer and Bitcoin Core"));
    EXPECT_TRUE(shown(page->stepBox()));
    EXPECT_FALSE(shown(page->cancelButton()) || shown(page->restartButton()));
    EXPECT_TRUE(page->appBar()->backButton()->isDisabled());
    // Back is tried both ways, by direct call and by Escape with the focus on the page, since the
    // disabled button covers neither.
    page->handleBack();
    focusOn(page);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(results.isEmpty()) << "nothing closes a running restart";

    // The clock moves while the answer is still held, so the step takes exactly 2500 ms and its
    // tile reads 2.500s.
    clock->advance(2500);
    releaseAnswers();
    ASSERT_TRUE(pollUntil([&] { return page->model().done(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->heading()->text(), "Restart Complete");
    EXPECT_EQ(page->text()->text(), "Bitcoin Core and Enforcer have been restarted.");
    ASSERT_TRUE(tile(page));
    ASSERT_TRUE(tile(page)->elapsedView());
    EXPECT_EQ(tile(page)->elapsedView()->text(), "2.500s");
    EXPECT_TRUE(shown(page->continueButton()));
    page->continueButton()->click();
    EXPECT_EQ(results, QList<bool>{true});
    EXPECT_EQ(restartCalls(), 1);
}

TEST_F(L1RestartPageTest, AFailedRestartShowsItsTextAndAFailedStep) {
    auto *page = open();
    // The fault has to be in place before the click sends the call, and it applies to one call.
    failRestart("bitcoind refused to stop");
    page->restartButton()->click();
    ASSERT_TRUE(pollUntil([&] { return page->model().error().has_value(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->heading()->text(), "Restart Failed");
    EXPECT_EQ(page->text()->text(), "bitcoind refused to stop");
    ASSERT_TRUE(tile(page));
    EXPECT_EQ(tile(page)->statusColor(), tile(page)->theme().colors().error) << "the step is marked failed";
    EXPECT_TRUE(shown(page->closeButton()));
    EXPECT_FALSE(page->appBar()->backButton()->isDisabled());
    page->closeButton()->click();
    EXPECT_EQ(results, QList<bool>{false});
    // The log line carries the error code in brackets before the message, while the page shows the
    // message alone.
    EXPECT_TRUE(log.contains("L1RestartPage: restart failed: [failed_precondition] bitcoind refused to stop"));
}

} // namespace
