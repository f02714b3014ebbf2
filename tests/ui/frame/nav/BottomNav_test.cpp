/*
 * Drives the bottom bar and the dialogs opened from it in a test window, and checks what a person
 * sees, reads in a tooltip or is told by a screen reader. The fixture feeds the bar from the fakes
 * of NavStackTest and from a balance provider over the fake node. A test sets chain and connection
 * states, builds a bar, usually with showBar(), and lets it settle with settleBar() before reading
 * its widgets. Delays pass by advancing a FakeClock, while pollUntil() waits for dialogs to
 * appear. Some tests also save screenshots, which no assertion reads.
 */
#include "ui/frame/nav/BottomNav.h"

#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/prices/PriceProvider.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/HoverEvents.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/frame/nav/NavTestStack.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/daemon/MainchainSyncStatus.h"
#include "ui/frame/daemon/StartStopButton.h"
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/frame/nav/BalanceDisplayViewModel.h"
#include "ui/frame/nav/BottomNavIndicators.h"
#include "ui/frame/nav/DaemonStatusCards.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/feedback/VeskTooltipBubble.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QAccessible>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace orchestrator::v1;

namespace {

// QPixmap::save() does not create missing folders, so the folder is made first; mkpath() also
// succeeds when it is already there.
QString navShotPath(const QString &name) {
    const QString dir = buildPath(QStringLiteral("screenshots/bottom-bar"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

class BottomNavWidgets : public NavStackTest {
protected:
    void SetUp() override {
        // The base goes first, because it provides the node that the next lines use.
        NavStackTest::SetUp();
        node->balanceAnswer = {1.5, 0};
        balances = std::make_shared<SidechainBalanceProvider>(node);
        locator().registerSingleton(balances);
        // Both types lead to the same object, so a fetch() on balances is also seen by code that
        // looks up BalanceProvider.
        locator().registerLazySingleton<BalanceProvider>(
            [this] { return std::static_pointer_cast<BalanceProvider>(balances); });
        // No price source: the bar is drawn without a price, and no read leaves the machine.
        PriceProvider::Options prices = PriceProvider::defaultOptions();
        prices.resolveSource = [] { return PriceSourcePtr{}; };
        locator().registerSingleton(std::make_shared<PriceProvider>(prices));
    }
    void TearDown() override {
        // The order matters: the widgets use the balance provider, so the window and the deferred
        // deletions go before it is disposed. The base comes last, since the provider was built
        // over its node.
        delete window;
        flushDeletes();
        balances->dispose();
        NavStackTest::TearDown();
    }
    // A window of that width with the bar along its bottom.
    BottomNav *showBar(int width, int height = 120, BottomNav::Actions actions = {}) {
        // Deletes the window of an earlier call together with its bar. Pointers to that bar, its
        // monitor or its texts are dead after a second showBar(), which is why tests that loop
        // over widths take the returned bar anew each time.
        delete window;
        window = testWindow(width, height);
        auto *bar = new BottomNav(monitor(), std::move(actions), {}, window);
        // Places the bar on the lower edge: with the default height of 120 and a bar of 36 its top
        // is at 84.
        bar->setGeometry(0, height - BottomNav::kHeight, width, BottomNav::kHeight);
        bar->show();
        settleBar();
        return bar;
    }
    // Advances the clock first, so that updates waiting on a timer fall due, and then handles the
    // events they posted. In the reverse order those events would still be pending when the test
    // reads the widgets.
    void settleBar() {
        clock.advance(200);
        QCoreApplication::processEvents();
    }
    // Saves the window as it stands in four looks, each light and dark, so eight pictures a call.
    // The name holds the state, the window width, the number of the look and the brightness; a
    // second call with the same state and width overwrites the first.
    void shoot(const QString &state) {
        for (VeskThemeStyle style :
             {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
            for (bool light : {true, false}) {
                KitTestLook look(style, light);
                QCoreApplication::processEvents();
                window->grab().save(navShotPath(QStringLiteral("%1-%2-%3-%4")
                                                    .arg(state)
                                                    .arg(window->width())
                                                    .arg(int(style))
                                                    .arg(light ? "light" : "dark")));
            }
        }
    }

    // A member, so that fake time is in force before SetUp() creates the balance provider and
    // still is when TearDown() disposes of it.
    FakeClock clock;
    std::shared_ptr<SidechainBalanceProvider> balances;
    // Owned by the fixture: null until the first showBar(), replaced by each later one and deleted
    // in TearDown().
    QWidget *window = nullptr;
};

TEST_F(BottomNavWidgets, AllConnectedShowsTheLineAt1300AndOnlyInTheTooltipAt1100) {
    allUp();
    syncAll();
    // Fetched before the bar is built, so the amount is known when the display is first read.
    awaitTask(balances->fetch());
    BottomNav *bar = showBar(1300);
    EXPECT_EQ(bar->height(), 36);
    BottomNavMonitor *m = bar->monitor();
    EXPECT_EQ(m->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kGreen));
    EXPECT_TRUE(m->statusText()->isVisible());
    EXPECT_EQ(m->statusText()->text(), "All binaries connected");
    // The tooltip has two uses. While the status can be read in the bar it says what a click does;
    // once the status is hidden, as at 1100 below, it carries the status.
    EXPECT_EQ(m->area()->toolTip(), "Open daemon status dialog");
    EXPECT_TRUE(m->loaders()->visibleLoaders().isEmpty());
    EXPECT_EQ(m->loaders()->blockCount()->text(), "500 blocks");
    // The amount has eight decimals, with a comma after the fourth.
    EXPECT_EQ(bar->balance()->display()->confirmedText(), "1.5000,0000 BTC");
    shoot(QStringLiteral("connected"));

    bar = showBar(1100);
    EXPECT_FALSE(bar->monitor()->statusText()->isVisible());
    EXPECT_EQ(bar->monitor()->area()->toolTip(), "All binaries connected");
    shoot(QStringLiteral("connected"));
}

// A screen reader hears the status as the area's name and what the area does
// as its description; whether the status is cut (and its whole text moves into
// the tooltip) is for the eye only: a bar that narrows and widens as new block
// counts come must not tell the description anew each time.
TEST_F(BottomNavWidgets, TheStatusAreasDescriptionStaysWhileItsTooltipFollowsTheCut) {
    allUp();
    syncAll();
    // Asks the accessibility interface and not a widget property, so the test reads what a screen
    // reader would be given.
    const auto description = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    for (const int width : {1300, 1100}) {
        SCOPED_TRACE(width);
        BottomNav *bar = showBar(width);
        QWidget *area = bar->monitor()->area();
        EXPECT_EQ(area->accessibleName(), "All binaries connected");
        EXPECT_EQ(description(area), "Open daemon status dialog");
    }
    // The last bar of the loop, 1100 wide, is still in the window, so it is the cut one that is
    // read here.
    EXPECT_EQ(window->findChild<BottomNav *>()->monitor()->area()->toolTip(), "All binaries connected")
        << "the cut status is read whole in the tooltip";
}

TEST_F(BottomNavWidgets, AConnectionErrorIsRedAndGlowsWithItsText) {
    allUp();
    syncAll();
    ConnectionState broken;
    broken.connectionError = QStringLiteral("connection refused by ridovuvi");
    node->setState(broken);
    // Unlike the "All binaries connected" line, which is hidden at 1100, an error keeps its text
    // in the bar at both widths.
    for (int width : {1300, 1100}) {
        BottomNav *bar = showBar(width);
        EXPECT_EQ(bar->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kRed));
        EXPECT_TRUE(bar->monitor()->glows());
        EXPECT_TRUE(bar->monitor()->statusText()->isVisible());
        EXPECT_EQ(bar->monitor()->statusText()->text(), "connection refused by ridovuvi");
        shoot(QStringLiteral("error"));
    }
}

// At the largest text size the status line has room for its text; one too
// long for the bar is cut and read whole in the tooltip.
TEST_F(BottomNavWidgets, AtTheLargestTextSizeTheStatusLineIsWholeOrInTheTooltip) {
    allUp();
    syncAll();
    // Sets the scale back when the test ends, also when an ASSERT returns early. The theme belongs
    // to the whole application, so a scale left at 2.0 would reach the tests that follow.
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    BottomNav *bar = showBar(1200);
    VeskTextView *status = bar->monitor()->statusText();
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), "All binaries connected");
    // sizeHint() is the width the whole text asks for, so a view at least that wide shows it
    // uncut; the long error further down gets less.
    EXPECT_GE(status->width(), status->sizeHint().width());
    EXPECT_EQ(bar->monitor()->area()->toolTip(), "Open daemon status dialog");

    ConnectionState broken;
    broken.connectionError =
        QStringLiteral("connection refused by ridovuvi at 127.0.0.1:6004 after three attempts in a row");
    // The bar already on screen takes the longer text, so status still points to a live widget.
    // Another showBar() would have deleted it.
    node->setState(broken);
    settleBar();
    ASSERT_TRUE(status->isVisible());
    EXPECT_LT(status->width(), status->sizeHint().width());
    EXPECT_EQ(bar->monitor()->area()->toolTip(), broken.connectionError);
    EXPECT_EQ(bar->monitor()->area()->accessibleName(), broken.connectionError);

    // Read whole where the person looks: in a bubble inside the window above
    // the bar (the system's own tooltip would open below the window), long
    // enough to be read.
    QEvent tip(QEvent::ToolTip);
    EXPECT_TRUE(QCoreApplication::sendEvent(bar->monitor()->area(), &tip) && tip.isAccepted())
        << "the system's tooltip is not asked for";
    auto *bubbleTip = bar->monitor()->area()->findChild<VeskTooltip *>();
    ASSERT_TRUE(bubbleTip);
    enter(bar->monitor()->area());
    // The bubble opens after a hover delay that runs on the fake clock, and 400 ms are enough for
    // it.
    clock.advance(400);
    ASSERT_TRUE(bubbleTip->isShown());
    EXPECT_EQ(bubbleTip->message(), broken.connectionError);
    // The bubble widget is larger than what it draws by kMargin on each side. The margin is taken
    // off and the rest moved from the parent's coordinates to the window's, so the drawn part
    // alone has to fit.
    const int m = VeskTooltipBubble::kMargin;
    const QRect drawn = bubbleTip->bubble()
                            ->geometry()
                            .adjusted(m, m, -m, -m)
                            .translated(bubbleTip->bubble()->parentWidget()->mapTo(bar->window(), QPoint()));
    EXPECT_TRUE(bar->window()->rect().contains(drawn))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in "
        << bar->window()->width() << "x" << bar->window()->height();
    // With the 400 ms before, the pointer has now rested on the area for 3400 ms.
    clock.advance(3000);
    EXPECT_TRUE(bubbleTip->isShown()) << "a long text stays up to be read";
    leave(bar->monitor()->area());
}

// Reached from the keyboard, every control of the bar wears its focus ring
// round its outline, in every look at 100 % and 200 %: the bar along the
// window's bottom keeps room for it, so the ring is not drawn inside the
// control across its texts ("connected" at the end of the status line).
TEST_F(BottomNavWidgets, TheFocusRingGoesRoundEachControlNotAcrossItsText) {
    allUp();
    syncAll();
    awaitTask(balances->fetch());
    inEveryLookAtBothSizes([&](const std::string &where) {
        // This local window hides the fixture's member of the same name, which stays null in this
        // test. The bar is added to its layout and so goes with it at the end of each look.
        auto window = keyboardWindow(1300, 200);
        auto *col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height and presses the bar against the window's lower edge,
        // where a ring has the least room.
        col->addStretch(1);
        auto *bar = new BottomNav(monitor(), {}, {}, nullptr);
        col->addWidget(bar);
        settleBar();
        ASSERT_TRUE(bar->monitor()->statusText()->isVisible()) << where;
        int reached = 0;
        for (VeskWidget *control : bar->findChildren<VeskWidget *>()) {
            // TabFocus is one bit of the policy, so the test is a mask and not a comparison: a
            // control with StrongFocus counts too.
            if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) continue;
            // Marked before the control takes the focus, so that the focus counts as reached from
            // the keyboard and the ring is drawn.
            VeskFocusRing::markKeyboardUse(control);
            focusOn(control);
            QCoreApplication::processEvents();
            VeskFocusRing *ring = VeskFocusRing::current();
            // A control that passes its focus on or wears no ring is skipped, not failed. The
            // count after the loop keeps the test from passing when every control was skipped.
            if (!ring || ring->target() != control) continue;
            ++reached;
            // The ring is not a child of the control, as far as this test assumes, so ring and
            // outline are both brought into window coordinates before they are compared.
            const QRectF r = ring->ringRect().translated(ring->parentWidget()->mapTo(window.get(), QPoint(0, 0)));
            const QRectF outline(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            // A stroke is drawn centred on its rectangle. The ring's rectangle therefore lies
            // outside the control by the gap and half the stroke, and the inner edge of the stroke
            // stays a full gap away.
            const qreal out = VeskFocusRing::kGap + VeskFocusRing::kWidth / 2;
            EXPECT_EQ(r, outline.adjusted(-out, -out, out, out))
                << where << ": the ring of " << control->objectName().toStdString() << " at " << r.x() << ',' << r.y()
                << ' ' << r.width() << 'x' << r.height() << " round " << outline.x() << ',' << outline.y() << ' '
                << outline.width() << 'x' << outline.height();
        }
        EXPECT_GE(reached, 2) << where << ": the balance and the connection status take the focus";
    });
}

// While two chains sync at the largest text size, in the widest font, the
// loaders' row grows with its texts: each bar shows its whole percentage and
// the block count reads whole, still inside the bar.
TEST_F(BottomNavWidgets, AtTheLargestTextSizeTheSyncingLoadersAndTheBlockCountAreWhole) {
    allUp();
    // The mainchain at 900 of 1000 and the enforcer at 800 of 1000 are still syncing and get a
    // loader each. The sidechain is done at 225 of 225, so it adds no loader and appears as the
    // block count.
    WatchSyncStatusResponse frame;
    *frame.mutable_status()->mutable_mainchain() = chainAt(900, 1000);
    *frame.mutable_status()->mutable_enforcer() = chainAt(800, 1000);
    auto *side = frame.mutable_status()->add_sidechains();
    side->set_type(SIDECHAIN_TYPE_RIDOVUVI);
    *side->mutable_sync() = chainAt(225, 225);
    sync->applyWatchFrame(frame);
    KitTestLook look(VeskThemeStyle::yssel);
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    BottomNav *bar = showBar(1200);
    ChainLoaders *loaders = bar->monitor()->loaders();
    ASSERT_EQ(loaders->visibleLoaders().size(), 2);
    for (ChainLoader *loader : loaders->visibleLoaders()) {
        auto *progress = static_cast<ProgressBar *>(loader->bar());
        // Compares the text the bar really shows with the full text for the same progress; a
        // difference would mean that the bar was too narrow and shortened it.
        EXPECT_EQ(progress->shownInnerText().toStdString(),
                  ProgressBar::innerText(progress->current(), progress->goal(), true, false).toStdString())
            << loader->name().toStdString() << " in a bar " << progress->width() << " wide";
    }
    VeskTextView *count = loaders->blockCount();
    ASSERT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), "225 blocks");
    EXPECT_GE(count->width(), count->sizeHint().width());
    // The point at x = width lies one pixel past the row's right edge, so a row that ends exactly
    // with the bar still passes.
    EXPECT_LE(loaders->mapTo(bar, QPoint(loaders->width(), 0)).x(), bar->width());
}

TEST_F(BottomNavWidgets, AnUnsyncedMainchainMovesItsLineIntoTheTooltipBesideTheLoader) {
    allUp();
    syncAll(1000, 500, chainAt(400, 1000));
    for (int width : {1300, 1100}) {
        BottomNav *bar = showBar(width);
        BottomNavMonitor *m = bar->monitor();
        EXPECT_EQ(m->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kOrange));
        // 1300 is wide enough for a status line, as the first test shows, so the line is hidden
        // here because the loader already tells it and not for lack of room.
        EXPECT_FALSE(m->statusText()->isVisible());
        EXPECT_EQ(m->area()->toolTip(), "Syncing mainchain blocks");
        ASSERT_EQ(m->loaders()->visibleLoaders().size(), 1);
        EXPECT_EQ(m->loaders()->visibleLoaders()[0]->toolTip(), "Bitcoin Core\nCurrent height 400\nHeader height 1000");
        shoot(QStringLiteral("syncing"));
    }
    // While the mainchain is in a sync phase, its loader shows the phase's sync line instead of the bar.
    auto headers = chainAt(400, 1000);
    headers.set_mainchain_sync_phase(MAINCHAIN_SYNC_PHASE_HEADERS);
    // The heights stay at 400 of 1000; only the phase is new, so it alone decides what the loader
    // shows.
    syncAll(1000, 500, headers);
    BottomNav *bar = showBar(1300);
    ASSERT_EQ(bar->monitor()->loaders()->visibleLoaders().size(), 1);
    ChainLoader *loader = bar->monitor()->loaders()->visibleLoaders()[0];
    EXPECT_TRUE(loader->phaseStatus()->isVisible());
    EXPECT_EQ(loader->phaseStatus()->labelText()->text(), "Fetching mainchain headers");
}

TEST_F(BottomNavWidgets, TheMonitorRedrawsOnlyOnATrackedChange) {
    allUp();
    syncAll();
    awaitTask(balances->fetch());
    BottomNav *bar = showBar(1300);
    ASSERT_EQ(bar->balance()->display()->confirmedText(), "1.5000,0000 BTC");
    QSignalSpy monitorChanged(&bar->monitor()->model(), &ChangeNotifier::changed);
    QSignalSpy balanceChanged(&bar->balance()->model(), &ChangeNotifier::changed);
    // Each round sends a heartbeat and fetches the same 1.5 again, with 200 ms of fake time for
    // delayed updates. Nothing the bar shows has changed, so neither model may notify; otherwise
    // the bar would be redrawn at every poll.
    for (int i = 0; i < 50; ++i) {
        WatchSyncStatusResponse heartbeat;
        heartbeat.set_heartbeat(true);
        sync->applyWatchFrame(heartbeat);
        awaitTask(balances->fetch());
        settleBar();
    }
    EXPECT_EQ(monitorChanged.count(), 0);
    EXPECT_EQ(balanceChanged.count(), 0);
}

TEST_F(BottomNavWidgets, TheDaemonStatusDialogHasACardPerDaemon) {
    allUp();
    syncAll(1000, 500, chainAt(400, 1000));
    BottomNav *bar = showBar(1300, 760);
    EXPECT_TRUE(BottomNav::servicesReady());
    // Pressed through the accessibility action, so that opening the dialog does not depend on
    // where the area lies in the bar.
    bar->monitor()->area()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(
        pollUntil([&] { return window->findChild<QWidget *>(QStringLiteral("daemonStatusCards")) != nullptr; }, 2000));
    settleBar();
    QStringList titles;
    DaemonConnectionCard *bitcoinCard = nullptr;
    for (auto *card : window->findChildren<DaemonConnectionCard *>()) {
        titles << card->title()->text();
        // Remembers the card by its title, since its place in the list is checked separately
        // below.
        if (titles.last() == "Bitcoin Core daemon") bitcoinCard = card;
    }
    EXPECT_EQ(titles, QStringList({"Bitcoin Core daemon", "Ridovuvi daemon", "Craveld daemon"}))
        << "a synced, connected enforcer has no card";
    // The syncing mainchain's card carries its start/stop and settings; the orchestrator's only its logs.
    ASSERT_TRUE(bitcoinCard);
    EXPECT_TRUE(bitcoinCard->startStop());
    EXPECT_TRUE(bitcoinCard->settingsButton());
    shoot(QStringLiteral("daemon-status"));
}

// Opens "Daemon Status" from the monitor and gives its column of cards.
DaemonStatusCards *openDaemonStatus(BottomNav *bar, QWidget *window) {
    bar->monitor()->area()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    // Null when no cards appear within 2000 ms, so callers assert the result before they use it.
    if (!pollUntil([&] { return window->findChild<DaemonStatusCards *>() != nullptr; }, 2000)) return nullptr;
    return window->findChild<DaemonStatusCards *>();
}

QStringList cardTitles(DaemonStatusCards *cards) {
    QStringList titles;
    for (DaemonConnectionCard *card : cards->cards()) titles << card->title()->text();
    return titles;
}

TEST_F(BottomNavWidgets, ACardThatBecomesSyncedLeavesOnlyOnceThePointerHasLeftTheCards) {
    allUp();
    syncAll(1000, 500, chainAt(400, 1000));
    BottomNav *bar = showBar(1300, 760);
    DaemonStatusCards *cards = openDaemonStatus(bar, window);
    ASSERT_TRUE(cards);
    settleBar();
    ASSERT_EQ(cardTitles(cards), QStringList({"Bitcoin Core daemon", "Ridovuvi daemon", "Craveld daemon"}));
    // The second card, the one that would slide up if Bitcoin Core's card left at once. The name
    // hides the fixture's fake node for the rest of this test.
    DaemonConnectionCard *node = cards->cards()[1];
    QWidget *stop = node->startStop();
    ASSERT_TRUE(stop);
    const QPoint before = stop->mapTo(window, QPoint(0, 0));

    // The pointer rests on the node's Stop while Bitcoin Core finishes its sync.
    QTest::mouseMove(window->windowHandle(), stop->mapTo(window, stop->rect().center()));
    QCoreApplication::processEvents();
    // A precondition of the checks that follow: they prove nothing unless the cards really count
    // as being under the pointer.
    ASSERT_TRUE(cards->underMouse());
    // Brings the mainchain up to date, which makes its card due to leave while the pointer is
    // still on the card below.
    syncAll();
    settleBar();
    EXPECT_EQ(cardTitles(cards), QStringList({"Bitcoin Core daemon", "Ridovuvi daemon", "Craveld daemon"}))
        << "nothing leaves from under the pointer";
    EXPECT_EQ(cards->cards()[1], node) << "the card stays the same widget";
    EXPECT_EQ(stop->mapTo(window, QPoint(0, 0)), before) << "Stop did not move under the pointer";

    // The pointer leaves the cards: the synced daemon's card goes.
    QTest::mouseMove(window->windowHandle(), QPoint(2, 2));
    QCoreApplication::processEvents();
    settleBar();
    EXPECT_EQ(cardTitles(cards), QStringList({"Ridovuvi daemon", "Craveld daemon"}));
    // The same widget has moved from second to first place, so one card was taken out and the
    // others were not rebuilt.
    EXPECT_EQ(cards->cards()[0], node);

    // With the pointer elsewhere, a card leaves at once; opened again, it is not there.
    syncAll(1000, 500, chainAt(400, 1000));
    settleBar();
    EXPECT_EQ(cardTitles(cards), QStringList({"Bitcoin Core daemon", "Ridovuvi daemon", "Craveld daemon"}));
    syncAll();
    settleBar();
    EXPECT_EQ(cardTitles(cards), QStringList({"Ridovuvi daemon", "Craveld daemon"}));
}

// With a card for each of the four daemons, in the window's own size, the
// dialog scrolls as one: a single vertical scroll bar, and every card whole
// in what it scrolls. In every look, at 100 % and at the largest text size.
TEST_F(BottomNavWidgets, TheDaemonStatusDialogScrollsItsCardsWithOneScrollBar) {
    allUp();
    // Three chains are behind: 400 of 1000, 300 of 1000 and 200 of 500. The enforcer has no card
    // while it is synced and connected, so it has to lag here for the dialog to reach four.
    WatchSyncStatusResponse frame;
    *frame.mutable_status()->mutable_mainchain() = chainAt(400, 1000);
    *frame.mutable_status()->mutable_enforcer() = chainAt(300, 1000);
    auto *side = frame.mutable_status()->add_sidechains();
    side->set_type(SIDECHAIN_TYPE_RIDOVUVI);
    *side->mutable_sync() = chainAt(200, 500);
    sync->applyWatchFrame(frame);
    // Only puts the scale back at the end of the test, also after a failed ASSERT; the loop below
    // sets it.
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    for (VeskThemeStyle style :
         {VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(toName(style).toStdString() + " at " + std::to_string(int(scale * 100)) + " %");
            VeskTheme::application().setTextScale(scale);
            // Deletes the former window with its dialog, so openDaemonStatus() cannot find the
            // cards of the previous look or size.
            BottomNav *bar = showBar(1200, 600);
            DaemonStatusCards *cards = openDaemonStatus(bar, window);
            ASSERT_TRUE(cards);
            settleBar();
            ASSERT_EQ(cards->cards().size(), 4);
            // value(0) gives null when no dialog is open, which the next line reports, where an
            // index would run past the end.
            VeskDialogRoute *dialog = VeskDialogRoute::openIn(window).value(0);
            ASSERT_TRUE(dialog);
            // Laying out one widget can post a new request to its parent. Several rounds let the
            // nested layouts come to rest before anything is measured.
            for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            window->grab().save(
                navShotPath(QStringLiteral("daemon-status-four-%1-%2").arg(toName(style)).arg(int(scale * 100))));

            QStringList bars;
            // Collects the class of the view that each visible bar belongs to, so a failure names
            // the views. Qt puts a scroll bar in a container inside its scroll area, hence the two
            // steps up.
            for (QScrollBar *scrollBar : dialog->findChildren<QScrollBar *>())
                if (scrollBar->orientation() == Qt::Vertical && scrollBar->isVisible())
                    bars << scrollBar->parentWidget()->parentWidget()->metaObject()->className();
            // At most one and not exactly one, since a dialog whose cards all fit needs no scroll
            // bar.
            EXPECT_LE(bars.size(), 1) << "vertical scroll bars in: " << bars.join(", ").toStdString();

            // What the dialog's scroll view holds is laid out whole: no card
            // lies past the content it scrolls, nor past its width.
            QScrollArea *view = nullptr;
            // Goes on up to the dialog without stopping at the first hit, so view ends as the
            // outermost scroll area around the cards.
            for (QWidget *w = cards; w && w != dialog; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w)) view = area;
            ASSERT_TRUE(view);
            QWidget *content = view->widget();
            for (DaemonConnectionCard *card : cards->cards()) {
                SCOPED_TRACE(card->title()->text().toStdString());
                // Measured in the coordinates of the scrolled content, so the result does not
                // depend on how far the view is scrolled.
                const QRect at(card->mapTo(content, QPoint(0, 0)), card->size());
                EXPECT_GE(at.top(), 0);
                EXPECT_LE(at.bottom(), content->height() - 1);
                EXPECT_LE(at.right(), view->viewport()->width() - 1);
            }

            // Tab walks the dialog's controls in reading order, each one
            // brought into sight as it takes the focus.
            QApplication::setActiveWindow(window);
            (void)QTest::qWaitForWindowActive(window);
            auto *card = dialog->findChild<VeskCard *>();
            ASSERT_TRUE(card && card->closeButton());
            QWidget *start = card->closeButton();
            // A widget with a focus proxy hands the focus to it, so the proxy is the one to start
            // from.
            if (start->focusProxy()) start = start->focusProxy();
            start->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            // Takes the widget that really holds the focus, because the walk below ends when it
            // meets this one again.
            start = QApplication::focusWidget();
            QStringList walked;
            QRect previous;
            // The bound ends the walk if the focus never returns to its start. The expected seven
            // stops need eight turns, and the last of them breaks off at "Close".
            for (int i = 0; i < 30; ++i) {
                QWidget *focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && dialog->isAncestorOf(focus));
                if (i > 0 && focus == start) break;
                QAccessibleInterface *named = QAccessible::queryAccessibleInterface(focus);
                walked << (named ? named->text(QAccessible::Name) : focus->objectName());
                // Each stop, "Close" included, lies inside the scroll view, so nothing in the
                // dialog takes the focus outside what scrolls.
                ASSERT_TRUE(view->isAncestorOf(focus)) << walked.last().toStdString();
                const QRect shown(focus->mapTo(view->viewport(), QPoint(0, 0)), focus->size());
                EXPECT_TRUE(view->viewport()->rect().contains(shown)) << walked.last().toStdString();
                // Below the last one, or beside it on its line.
                const QRect at(focus->mapTo(content, QPoint(0, 0)), focus->size());
                // Two controls share a line when their vertical spans overlap: 10 to 40 and 15 to
                // 45 do, as 15 <= 40 and 45 >= 10. The next stop must then lie to the right;
                // otherwise it must lie wholly below. The first stop has nothing to follow, so
                // previous is null.
                const bool sameLine = at.top() <= previous.bottom() && at.bottom() >= previous.top();
                EXPECT_TRUE(previous.isNull() || at.top() > previous.bottom() ||
                            (sameLine && at.left() > previous.right()))
                    << walked.join(" > ").toStdString();
                previous = at;
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            // "Close" and two stops for each of three daemons make seven; the fourth card adds
            // none.
            EXPECT_EQ(walked,
                      QStringList({"Close", "Stop Bitcoin Core", "Bitcoin Core settings", "Stop Wardline Enforcer",
                                   "Wardline Enforcer settings", "Stop Ridovuvi", "Ridovuvi settings"}));
        }
    }
}

TEST_F(BottomNavWidgets, OpenConfiguratorClosesTheDaemonStatusDialogBeforeTheEditorOpens) {
    allUp();
    syncAll(1000, 500, chainAt(400, 1000));
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_SIGNET);
    int opened = 0;
    QStringList dialogsWhenOpened;
    BottomNav::Actions actions;
    // Notes the dialogs open at the very moment the action runs. A look at them afterwards could
    // not tell whether they closed before the editor was opened or after.
    actions.openBitcoinConf = [&](const BottomNav::ReturnToSettings &) {
        ++opened;
        for (VeskDialogRoute *d : VeskDialogRoute::openIn(window)) dialogsWhenOpened << d->title();
    };
    BottomNav *bar = showBar(1300, 760, actions);
    DaemonStatusCards *cards = openDaemonStatus(bar, window);
    ASSERT_TRUE(cards);
    settleBar();
    // Bitcoin Core's card comes first while its chain is syncing; value(0) gives null for an empty
    // list, which the next line catches.
    DaemonConnectionCard *core = cards->cards().value(0);
    ASSERT_TRUE(core && core->settingsButton());
    core->settingsButton()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(pollUntil([&] { return window->findChild<ChainSettingsModal *>() != nullptr; }, 2000));
    ChainSettingsModal *settings = window->findChild<ChainSettingsModal *>();
    ASSERT_TRUE(settings->menuItems().contains("Open configurator"));
    // The settings were opened from the daemon status, so there are dialogs to close on both
    // levels, and the list noted by the action must still be empty.
    settings->runMenuItem("Open configurator");
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dialogsWhenOpened.isEmpty()) << "still open: " << dialogsWhenOpened.join(", ").toStdString();
    EXPECT_TRUE(VeskDialogRoute::openIn(window).isEmpty());
}

TEST_F(BottomNavWidgets, BalanceTextsAndTooltips) {
    // The display is tested without a bar or a model, its values set by hand. This host is not the
    // fixture's window, so the test deletes it itself.
    auto *host = testWindow(1300, 100);
    int taps = 0;
    auto *display = new BalanceDisplay([&] { ++taps; }, host);
    display->show();
    BalanceDisplay::Values v;
    v.balance = 1.5;
    v.usdBalance = 90000;
    display->set(v);
    EXPECT_EQ(display->confirmedText(), "1.5000,0000 BTC ($90 000)");
    EXPECT_EQ(display->confirmedItem()->toolTip(), "Confirmed balance");
    // isVisibleTo() leaves the state of the host out of the question and tells whether the item
    // itself is hidden.
    EXPECT_FALSE(display->unconfirmedItem()->isVisibleTo(host));
    EXPECT_FALSE(display->maturingItem()->isVisibleTo(host));
    v.maturingBalance = 0.1;
    display->set(v);
    EXPECT_EQ(display->maturingText(), "0.1000,0000 BTC maturing");

    host->resize(1100, 100);
    QCoreApplication::processEvents();
    // Set again after the resize, so that the texts are made for the new width. At 1100 the dollar
    // value moves into the tooltip and the word "maturing" is dropped.
    display->set(v);
    EXPECT_EQ(display->confirmedText(), "1.5000,0000 BTC");
    EXPECT_EQ(display->confirmedItem()->toolTip(), "Confirmed balance ($90 000)");
    EXPECT_EQ(display->maturingText(), "0.1000,0000 BTC");

    // v still holds 1.5 and 0.1, but after a failed read neither may appear as if it were current:
    // the amount becomes a dash, the maturing item goes and the tooltip gives the reason.
    v.readError = QStringLiteral("node down");
    display->set(v);
    EXPECT_EQ(display->confirmedText(), "-");
    EXPECT_EQ(display->confirmedItem()->toolTip(), "Could not read the balance: node down");
    EXPECT_FALSE(display->maturingItem()->isVisibleTo(host));

    QTest::mouseClick(display, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    delete host;
}

// The maturing amount keeps its orange hue but reads on the bar in every
// look: its text at 4.5:1, its hourglass at 3:1.
TEST_F(BottomNavWidgets, TheMaturingBalanceReadsOnTheBarInEveryLook) {
    auto *host = testWindow(1300, 100);
    auto *display = new BalanceDisplay([] {}, host);
    display->show();
    BalanceDisplay::Values v;
    v.balance = 1.5;
    v.maturingBalance = 0.1;
    // The values are set only once, before the looks change, so the colours have to follow each
    // look without another set().
    display->set(v);
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95}) {
        for (const bool light : {true, false}) {
            KitTestLook look(style, light);
            QCoreApplication::processEvents();
            // The contrast is measured against the theme's background colour, read anew for each
            // look and brightness.
            const QColor bar = VeskTheme::application().data().colors().background;
            auto *text = display->maturingItem()->findChild<VeskTextView *>();
            auto *icon = display->maturingItem()->findChild<VeskSvgView *>();
            ASSERT_TRUE(text && icon);
            const QColor ink = text->textStyle().color.value_or(QColor());
            EXPECT_GE(VeskContrast::ratio(ink, bar), VeskContrast::kText)
                << qPrintable(toName(style)) << (light ? " light " : " dark ") << qPrintable(ink.name()) << " on "
                << qPrintable(bar.name());
            const QColor mark = icon->tint().value_or(QColor());
            EXPECT_GE(VeskContrast::ratio(mark, bar), VeskContrast::kNonText)
                << qPrintable(toName(style)) << (light ? " light " : " dark ") << qPrintable(mark.name());
        }
    }
    delete host;
}

TEST_F(BottomNavWidgets, AClickTogglesTheUnconfirmedItemAndNoWalletWaitsForTheWalletState) {
    auto reader = std::make_shared<WalletReaderProvider>();
    locator().registerSingleton(reader);
    awaitTask(balances->fetch());
    BottomNav *bar = showBar(1300);
    BottomNavBalance *b = bar->balance();
    EXPECT_FALSE(b->noWalletText()->isVisible()) << "the wallet state is not known yet";
    EXPECT_FALSE(b->display()->unconfirmedItem()->isVisible());
    // The unconfirmed amount is zero and hidden at first. A click shows it even so, and a second
    // click hides it again.
    QTest::mouseClick(b->display(), Qt::LeftButton);
    settleBar();
    EXPECT_TRUE(b->display()->unconfirmedItem()->isVisible());
    EXPECT_EQ(b->display()->unconfirmedText(), "0.0000,0000 BTC");
    QTest::mouseClick(b->display(), Qt::LeftButton);
    settleBar();
    EXPECT_FALSE(b->display()->unconfirmedItem()->isVisible());

    walletmanager::v1::WatchWalletDataResponse none;
    none.set_state(walletmanager::v1::WALLET_STATE_NO_WALLET);
    // Only now is the wallet state known. The frame says that there is no wallet, so the notice
    // takes the place of the balance, although an amount has been fetched.
    reader->applyWatchFrame(none);
    settleBar();
    EXPECT_TRUE(b->noWalletText()->isVisible());
    EXPECT_FALSE(b->display()->isVisible());
    // Created by this test, so disposed here; the fixture's TearDown() disposes of balances only.
    reader->dispose();
}

TEST_F(BottomNavWidgets, ARefreshFetchesOnceWhileItRuns) {
    // Made without a parent, so the test deletes it at the end.
    auto *button = new BalanceRefreshButton;
    node->balanceError = std::make_exception_ptr(std::runtime_error("node down"));
    // The coroutine runs up to its first suspension at the call, so refreshing() is already true
    // before anything is awaited.
    auto first = button->refresh();
    EXPECT_TRUE(button->refreshing());
    // Finds a refresh under way and ends without an error of its own; the failure belongs to the
    // first task alone.
    auto second = button->refresh();
    EXPECT_THROW(awaitTask(std::move(first)), std::exception) << "no transactions provider: the rescan has no daemon";
    awaitTask(std::move(second));
    // The flag is cleared although the refresh ended in an exception, so a failed refresh does not
    // block the next one.
    EXPECT_FALSE(button->refreshing());
    delete button;
}

} // namespace
