/*
 * Drives dialogs, menus and the folder picker through a real event loop and checks what their
 * awaiting callers get back. A test either queues answers in the seam, so that the call finishes
 * without building a dialog, or lets a real route open in a window and finds it again with openIn.
 * Tasks that stay pending are handed to small wrapper coroutines that write into a shared Opened,
 * which the test reads after processing events. The seam and the service locator are shared by the
 * whole process, so the tests reset them around their own use.
 */
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/config/SidechainDisplayName.h"
#include "ui/frame/dialogs/DepositWithdrawHelp.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/DirectoryPicker.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Clears the seam on both sides of each test, so an answer left in the queue cannot satisfy a
// dialog that a later test expects to open for real.
struct DialogFixture : ::testing::Test {
    void SetUp() override { VeskDialogSeam::reset(); }
    void TearDown() override { VeskDialogSeam::reset(); }
    // Googletest builds a new fixture object per test, so each one gets its own window, which is
    // destroyed after TearDown has run.
    std::unique_ptr<QWidget> window{testWindow(900, 700)};
};

// Starts a dialog task and keeps its outcome.
struct Opened {
    bool done = false;
    // Stays invalid when the dialog ends without an answer, so done is what tells "closed with
    // nothing" from "still open".
    QVariant value;
};

// Callers drop the returned task, and the coroutine runs on without it. Both parameters are
// therefore taken by value: the coroutine frame keeps the awaited task and a share of the outcome
// alive until the dialog ends.
QCoro::Task<void> track(QCoro::Task<QVariant> task, std::shared_ptr<Opened> out) {
    out->value = co_await std::move(task);
    out->done = true;
}

QCoro::Task<void> trackVoid(QCoro::Task<void> task, std::shared_ptr<Opened> out) {
    co_await std::move(task);
    out->done = true;
}

TEST_F(DialogFixture, TheSeamAnswersInsteadOfAPerson) {
    VeskDialogSeam::answerNext(QStringLiteral("confirmed"));
    // Answers are used in the order they were queued: "Confirm update" takes the string and
    // "Connect" takes this invalid QVariant, which stands for a dialog closed without a result.
    VeskDialogSeam::answerNext(QVariant());
    bool built = false;
    const QVariant first = awaitTask(VeskDialogs::showThemedDialog(window.get(), "Confirm update", [&] {
        built = true;
        return new QLabel("never shown");
    }));
    EXPECT_EQ(first, QVariant(QStringLiteral("confirmed")));
    // A seam answer skips the builder altogether, so content with side effects never comes into
    // being.
    EXPECT_FALSE(built);
    EXPECT_FALSE(awaitTask(VeskDialogs::showVeskDialog(window.get(), "Connect", [] { return new QLabel; })).isValid());
    ASSERT_EQ(VeskDialogSeam::answered().size(), 2);
    EXPECT_EQ(VeskDialogSeam::answered()[0].title, "Confirm update");
    // With no answers queued a real dialog opens in the window.
    auto opened = std::make_shared<Opened>();
    track(VeskDialogs::showVeskDialog(window.get(), "Real", [] { return new QLabel("shown"); }), opened);
    EXPECT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1);
    VeskDialogRoute::openIn(window.get())[0]->close(42);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened->done);
    EXPECT_EQ(opened->value, QVariant(42));
}

// A window closed under an open dialog, or under a menu that already emitted
// its close, must still let whoever awaits it go on (with no answer).
TEST(DialogLifetimeTest, CallersAwaitingADialogOrMenuResumeWhenTheWindowGoesAway) {
    VeskDialogSeam::reset();
    auto dialog = std::make_shared<Opened>();
    auto menuDone = std::make_shared<Opened>();
    {
        std::unique_ptr<QWidget> window(testWindow(900, 700));
        track(VeskDialogRoute::open(window.get(), "Left open", [] { return new QLabel("content"); }, {}), dialog);
        ASSERT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1);
        trackVoid(showVeskMenu(window.get(), new VeskMenu(QList<VeskMenuEntity *>{VeskMenuItem::text("A", [] {})}),
                               QPoint(40, 40)),
                  menuDone);
        VeskMenuLayer *layer = VeskMenuLayer::openIn(window.get());
        ASSERT_TRUE(layer);
        layer->close(); // its closed() is still queued when the window dies
    }
    // Destroying the window does not resume the callers on the spot. They go on only once events
    // are processed, so code after a co_await must not count on the window still being there.
    EXPECT_FALSE(dialog->done);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->done);
    EXPECT_FALSE(dialog->value.isValid());
    EXPECT_TRUE(menuDone->done);
}

TEST_F(DialogFixture, SuccessDialogHasACloseRowExceptInDorvane) {
    {
        KitTestLook look(VeskThemeStyle::vesk);
        auto opened = std::make_shared<Opened>();
        trackVoid(VeskDialogs::successDialog(window.get(), "Submitted withdraw successfully", "TXID: abc"), opened);
        auto routes = VeskDialogRoute::openIn(window.get());
        ASSERT_EQ(routes.size(), 1);
        auto *close = routes[0]->findChild<VeskButton *>("dialogClose");
        ASSERT_TRUE(close);
        EXPECT_EQ(close->label(), "Close");
        close->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened->done);
        // Runs the pending deletions before the next block, which expects exactly one open route
        // in this same window.
        flushDeletes();
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        auto opened = std::make_shared<Opened>();
        trackVoid(VeskDialogs::errorDialog(window.get(), "insufficient funds"), opened);
        auto routes = VeskDialogRoute::openIn(window.get());
        ASSERT_EQ(routes.size(), 1);
        // In this look the card's own close button ends the dialog, so no separate row is added.
        EXPECT_FALSE(routes[0]->findChild<VeskButton *>("dialogClose"));
        auto *card = routes[0]->findChild<VeskCard *>();
        ASSERT_TRUE(card);
        // Only the message was passed, so this title is the one errorDialog supplies by itself.
        EXPECT_EQ(card->options().title, "Could not execute withdrawal");
        ASSERT_TRUE(card->closeButton());
        card->closeCard();
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened->done);
    }
}

TEST_F(DialogFixture, ABarrierClickClosesOnlyDismissibleDialogs) {
    auto fixed = std::make_shared<Opened>();
    track(VeskDialogs::showThemedDialog(
              window.get(), "Busy", [] { return new QLabel("wait"); }, false),
          fixed);
    VeskDialogRoute *route = VeskDialogRoute::openIn(window.get())[0];
    // A point in the window's corner, away from the panel, so the route itself receives the click.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fixed->done);
    // Closed by code before the second dialog opens, because the lookup below takes the route at
    // index 0.
    route->close();
    auto free = std::make_shared<Opened>();
    track(VeskDialogs::showThemedDialog(window.get(), "Free", [] { return new QLabel("x"); }), free);
    QTest::mouseClick(VeskDialogRoute::openIn(window.get())[0], Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(free->done);
    EXPECT_FALSE(free->value.isValid());
}

TEST_F(DialogFixture, WidgetDialogIsNeverWiderThanItsMaximumAndScrollsWhenTall) {
    auto opened = std::make_shared<Opened>();
    track(VeskDialogs::widgetDialog(
              window.get(), "Chain settings",
              [] {
                  // Too large in both directions: 4000 letters without a space to wrap at, and a
                  // minimum height of 3000 against a limit of 700 - 48 = 652. The panel has to
                  // hold its size whatever the content asks for.
                  auto *tall = new QLabel(QString(4000, QLatin1Char('x')));
                  tall->setWordWrap(true);
                  tall->setMinimumHeight(3000);
                  return tall;
              },
              std::nullopt, 500),
          opened);
    QCoreApplication::processEvents();
    auto *panel = VeskDialogRoute::openIn(window.get())[0]->findChild<VeskDialogPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_LE(panel->width(), 500);
    EXPECT_LE(panel->height(), 700 - 48);
    VeskDialogRoute::openIn(window.get())[0]->close();
}

// An error line that shows under a field of an open dialog (a refused bid)
// makes the dialog taller while the window has room: its button stays in
// view below the line, and nothing needs scrolling.
TEST_F(DialogFixture, ADialogGrowsForALineThatShowsInItWhileOpen) {
    // The action is set up before the label exists, so its handler captures this pointer by
    // reference. The content builder fills it in when the dialog opens, and it is read only on a
    // click.
    QPointer<QLabel> line;
    VeskDialogAction action;
    action.label = QStringLiteral("Place Bid");
    action.onPressed = VeskButton::sync([&] {
        line->setText(QStringLiteral("the auction's escrow is being spent by another bid in the mempool, so the "
                                     "node cannot take this bid now"));
        line->show();
    });
    auto opened = std::make_shared<Opened>();
    track(VeskDialogs::widgetDialog(
              window.get(), "Bid on Auction",
              [&] {
                  auto *column = new QWidget;
                  auto *l = new QVBoxLayout(column);
                  l->addWidget(new QLabel(QStringLiteral("Bid amount")));
                  line = new QLabel;
                  line->setWordWrap(true);
                  line->hide();
                  l->addWidget(line);
                  return column;
              },
              action, 440),
          opened);
    QCoreApplication::processEvents();
    VeskDialogRoute *route = VeskDialogRoute::openIn(window.get())[0];
    auto *panel = route->findChild<VeskDialogPanel *>();
    auto *button = route->findChild<VeskButton *>("dialogActionButton");
    ASSERT_TRUE(panel && button);
    const int before = panel->height();
    button->click();
    // Showing the line can post layout work that posts more in turn, so one round of events might
    // stop before the panel has its final height.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_GT(panel->height(), before) << "the dialog kept its height for the new line";
    // The button's own geometry is relative to its direct parent, so it is mapped into the panel's
    // coordinates before the two are compared.
    const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
    EXPECT_TRUE(panel->rect().contains(inPanel))
        << "the button lies at " << inPanel.y() << " in a panel of " << panel->height() << " px";
    route->close();
}

TEST_F(DialogFixture, AnActionWithALoadingLabelShowsItAndIgnoresClicks) {
    int runs = 0;
    VeskDialogAction action;
    action.label = QStringLiteral("Bid");
    action.onPressed = VeskButton::sync([&] { ++runs; });
    action.loadingLabel = QStringLiteral("Placing bid...");
    auto opened = std::make_shared<Opened>();
    track(VeskDialogs::widgetDialog(
              window.get(), "Bid", [] { return new QLabel("amount"); }, action),
          opened);
    auto *button = VeskDialogRoute::openIn(window.get())[0]->findChild<VeskButton *>("dialogActionButton");
    ASSERT_TRUE(button);
    // The loading label replaces "Bid" as soon as it is set on the action, without any click, and
    // while it shows, a click never reaches onPressed.
    EXPECT_EQ(button->shownLabel(), "Placing bid...");
    button->click();
    EXPECT_EQ(runs, 0);
    VeskDialogRoute::openIn(window.get())[0]->close();
}

class NamedSidechain : public SidechainDisplayName {
public:
    std::optional<QString> sidechainName() const override { return QStringLiteral("Ridovuvi"); }
};

TEST(DepositWithdrawHelpTest, NamesTheRegisteredSidechainOrNone) {
    locator().reset();
    EXPECT_EQ(DepositWithdrawHelp::connectedText(std::nullopt),
              "You are currently connected to two blockchains. Bitcoin Core with BIP 300+301, and a sidechain.");
    // Registered before the help widget is built, since its text is read straight after
    // construction.
    locator().registerSingleton<SidechainDisplayName>(std::make_shared<NamedSidechain>());
    DepositWithdrawHelp help;
    bool found = false;
    // Looks through every text view with this object name and passes if one of them holds the full
    // sentence.
    for (auto *t : help.findChildren<VeskTextView *>("questionText"))
        if (t->text() ==
            "You are currently connected to two blockchains. Bitcoin Core with BIP 300+301, and a sidechain called "
            "Ridovuvi.")
            found = true;
    EXPECT_TRUE(found);
    EXPECT_LE(help.sizeHint().width(), 540);
    locator().reset();
}

TEST(DirectoryPickerTest, CancelGivesNoneAndAChosenFolderComesBackNormalised) {
    VeskDialogSeam::reset();
    VeskDialogSeam::answerNext(QVariant());
    // Cleaned step by step: the double slash becomes one, "." is dropped, "backup/.." cancels out
    // and the trailing slash goes, which leaves /home/user/wallets/backup.
    VeskDialogSeam::answerNext(QStringLiteral("/home/user//wallets/./backup/../backup/"));
    // The seam answers both calls, so no parent window is needed; the invalid answer comes back as
    // nullopt rather than as an empty path.
    EXPECT_EQ(awaitTask(pickDirectoryPath(nullptr, "Choose a data folder")), std::nullopt);
    EXPECT_EQ(awaitTask(pickDirectoryPath(nullptr, "Choose a data folder")), "/home/user/wallets/backup");
    EXPECT_EQ(VeskDialogSeam::answered().back().kind, "directory");
    VeskDialogSeam::reset();
}
} // namespace
