// The main window's routes and guards, and its sub-windows, on the real
// window against the stand-in daemon.
#include "core/console/ConsoleSession.h"
#include "core/interfaces/NotificationSink.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/windows/WindowProvider.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/InstalledHelper.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/program/StartedProgram.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/console/CLIConsoleView.h"
#include "ui/frame/console/ConsoleView.h"
#include "ui/frame/notifications/VeskNotification.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/pages/configeditors/SidechainConfEditorPage.h"
#include "ui/pages/console/ConsoleTabPage.h"
#include "ui/pages/debug/SidechainDebugWindow.h"
#include "ui/pages/debug/SidechainInfoTab.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/network/DataDirSelectPage.h"
#include "ui/pages/network/NetworkSwitchPage.h"
#include "ui/pages/parentchain/ParentChainPage.h"
#include "ui/pages/settings/SettingsInfo.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/pages/wallet/WalletBackupRestoreOptions.h"
#include "ui/routing/ChainNavigator.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/NetworkDropdown.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/shell/SidechainSubWindows.h"
#include "ui/shell/SubWindowFacility.h"
#include "ui/shell/VeskWindowScaffold.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

class ShellRoutesTest : public ::testing::Test {
protected:
    // Keeps the address of the daemon that program returns by reference; the fixture borrows it
    // and does not delete it.
    void startDaemon(const QStringList &args = {}) { daemon = &program.startDaemon(args); }
    // The action becomes the last part of the path, so wallets("create", ...) posts to
    // /state/wallets/create. It changes the daemon's state directly, which is why the tests call
    // it before the window opens: start-up then finds the wallet already there.
    void wallets(const char *action, const Json &body = Json::object()) {
        daemon->post(QStringLiteral("/state/wallets/") + action, body);
    }
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
    void openWindow() {
        window = program.openWindow();
        ASSERT_TRUE(window);
        startup = program.startup();
        router = program.router();
        outlet = window->findChild<RouterOutlet *>();
        ASSERT_TRUE(outlet);
    }
    // The names read from the bottom of the route stack to its top: {"SidechainHomeRoute",
    // "LogRoute"} means that the log page lies over the home page and is what topPage returns.
    bool shows(const QStringList &names) { return program.shows(names, 10000); }
    TabRouter *tabs() const { return program.tabs(); }
    // A running total since the daemon started, start-up calls included. A test that asks whether
    // a step caused a call takes the count before the step and compares it afterwards.
    int calls(const char *method) { return int(daemon->calls(QString::fromLatin1(method)).size()); }

    // Has to stay the first member: members are initialised in the order of declaration, and
    // instance below calls program.instance(). Destruction runs the other way, so the router and
    // start-up result held here are released before the program goes.
    StartedProgram program{{.streams = false}};
    TempInstance &instance = program.instance();
    StandinDaemon *daemon = nullptr;
    SidechainStartup::Result startup;
    QWidget *window = nullptr;
    std::shared_ptr<AppRouter> router;
    RouterOutlet *outlet = nullptr;
};

// The tab numbers are fixed positions: 0 is the parent chain, 2 is BMM, 3 is where the window
// starts and 11 is settings. The test reaches them by the Reset button, by setActiveIndex and by
// the navigator, and reads the result from the same activeIndex.
TEST_F(ShellRoutesTest, AnUnlockedWalletOnSignetOpensTheHomeTabAndOpenTabSwitchesTabs) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    // The router's idea of the top page and the widget on screen have to be the same object, not
    // merely two pages of one kind.
    EXPECT_EQ(outlet->currentWidget(), router->topPage());
    ASSERT_TRUE(tabs());
    EXPECT_EQ(tabs()->activeIndex(), 3);
    // The two pointers have different static types but are compared by address, so a second router
    // registered for the base type would fail here.
    EXPECT_EQ(locator().get<RootRouter>(), router) << "also the root router";
    const auto *home = dynamic_cast<SidechainHomePage *>(router->pageFor(SidechainHomeRoute::kName));
    EXPECT_EQ(home->topNav()->routes()[4].label, "Ridovuvi") << "the module's label, not its route";
    EXPECT_EQ(home->topNav()->routes()[8].label, "Explorer");
    // Two entries read "Explorer": a screen reader names each by what it opens.
    QStringList names;
    for (int i = 0; i < int(home->topNav()->routes().size()); ++i) {
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(home->topNav()->tab(i));
        ASSERT_TRUE(entry);
        names << entry->text(QAccessible::Name);
    }
    EXPECT_EQ(names[1], "Block Explorer");
    EXPECT_EQ(names[8], "Asset Explorer");
    // A set drops duplicates, so equal sizes mean that no two entries share a name. With two tabs
    // both named "Explorer", the set would be one shorter than the list.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(", ").toStdString();
    // The bottom bar's Reset button opens the settings tab on its Reset section.
    ASSERT_TRUE(home->resetButton());
    // The key goes to the tappable inside the button, since that is the widget given the focus.
    // Space takes the keyboard's way in, not the mouse's.
    auto *reset = home->resetButton()->findChild<VeskTappable *>();
    ASSERT_TRUE(reset);
    reset->setFocus();
    QTest::keyClick(reset, Qt::Key_Space);
    EXPECT_EQ(tabs()->activeIndex(), 11);
    ASSERT_TRUE(SidechainSettingsPage::live());
    EXPECT_EQ(SidechainSettingsPage::live()->selectedIndex(), 1);
    // Goes back to tab 3 so that the openTab below has something to change. Left at 11, the next
    // check would pass even if openTab did nothing.
    tabs()->setActiveIndex(3);

    const auto navigator = locator().get<ChainNavigator>();
    awaitTask(navigator->openTab(SidechainSettingsRoute()));
    EXPECT_EQ(tabs()->activeIndex(), 11);
    // The product's own sections, not their placeholders.
    SidechainSettingsPage::setSection(2);
    ASSERT_TRUE(SidechainSettingsPage::live());
    // Section 1 was selected by the Reset button, so 2 shows that setSection moved the live page.
    EXPECT_EQ(SidechainSettingsPage::live()->selectedIndex(), 2);
    EXPECT_TRUE(SidechainSettingsPage::live()->findChild<SettingsInfo *>());
    awaitTask(navigator->openTab(ParentChainRoute()));
    EXPECT_EQ(tabs()->activeIndex(), 0);
    EXPECT_TRUE(qobject_cast<ParentChainPage *>(tabs()->currentWidget()));
    // Tabs switch inside the home route: after several openTab calls the stack still holds its
    // single entry.
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));
    // The BMM page builds over what the set-up registered.
    awaitTask(navigator->openTab(BmmRoute()));
    EXPECT_EQ(tabs()->activeIndex(), 2);
    EXPECT_TRUE(qobject_cast<BmmPage *>(tabs()->currentWidget()));
}

// No wallet is posted here, so leaving mainnet runs into the next guard. The order under test is
// switch page, wallet creation, then home, each reached by what the page before it offers.
TEST_F(ShellRoutesTest, OnMainnetTheSwitchPageComesFirstThenWalletCreationWithItsRestoreOptions) {
    startDaemon({"--network", "mainnet"});
    openWindow();
    ASSERT_TRUE(shows({"NetworkSwitchRoute"}));
    auto *switchPage = qobject_cast<NetworkSwitchPage *>(router->topPage());
    ASSERT_TRUE(switchPage);
    switchPage->switchButton()->click();

    ASSERT_TRUE(shows({"VeskCreateWalletRoute"}));
    // The arguments are read from the route on top of the stack, which shows what the guard passed
    // on, whatever the page then does with it.
    const auto *args = router->stack().back().route.argsAs<VeskCreateWalletRouteArgs>();
    ASSERT_TRUE(args);
    EXPECT_EQ(args->appName, "Cravel");
    EXPECT_EQ(args->homeRoute, SidechainHomeRoute());
    auto *options = router->topPage()->findChild<WalletBackupRestoreOptions *>();
    ASSERT_TRUE(options) << "the restore options are on the page";
    QStringList stops;
    for (const auto &binary : options->binariesToStop()) stops << binary->name();
    EXPECT_EQ(stops.join(", ").toStdString(), "Bitcoin Core, Wardline Enforcer, Ridovuvi");
    EXPECT_TRUE(options->restart());

    // The wallet is made through the provider and not the page's form. This keeps two steps apart:
    // first the wallet exists, then the page's callback tells the router to go on.
    WalletWriterProvider &writer = *locator().get<WalletWriterProvider>();
    NewWalletArgs wallet;
    wallet.name = QStringLiteral("Main");
    awaitTask(writer.createBitcoinCoreWallet(wallet));
    // Copied out of the arguments before it runs. Running it takes the creation route off the
    // stack, and args may go with that entry, while the callback is needed again for the second
    // call.
    const SharedCallback resume = args->onWalletCreated;
    (*resume)();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    (*resume)();
    // Lets anything the second call queued run first; otherwise a late route change would slip
    // past the check below.
    runQueuedEvents();
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"})) << "a second call changes nothing";
}

TEST_F(ShellRoutesTest, ANotificationRaisedWhileADialogIsOpenShowsAboveIt) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    QWidget *home = router->pageFor(SidechainHomeRoute::kName);
    // As the bid dialog does: an invalid amount is reported while it stays open.
    auto dialog = VeskDialogs::widgetDialog(home, QStringLiteral("Bid on Auction"),
                                            [] { return new QLabel(QStringLiteral("Bid amount")); });
    ASSERT_EQ(VeskDialogRoute::openIn(window).size(), 1);
    locator().get<NotificationSink>()->add(QStringLiteral("Please enter a valid bid amount"), DialogType::error,
                                           QStringLiteral("Invalid Bid"));
    // Gives queued show and layout work a turn, so that the card can be found and has its place
    // before its geometry is read.
    QCoreApplication::processEvents();
    VeskNotification *card = nullptr;
    for (auto *c : window->findChildren<VeskNotification *>())
        if (c->title() == QStringLiteral("Invalid Bid")) card = c;
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isVisible());
    // childAt expects the window's own coordinates, so the card's centre is mapped into them. A
    // card of 300 by 80 with its corner at (700, 20) has its local centre at (149, 39), which is
    // (849, 59) in the window.
    const QPoint centre = card->mapTo(window, card->rect().center());
    QWidget *onTop = window->childAt(centre);
    // childAt gives the innermost visible widget at the point, which may be a label within the
    // card, so descendants count as well. A dialog lying over the card would be returned in its
    // place and fail this, and so would null, since the card is no ancestor of nothing.
    EXPECT_TRUE(onTop == card || card->isAncestorOf(onTop))
        << "under the toast: " << (onTop ? onTop->metaObject()->className() : "nothing");
    VeskDialogRoute::openIn(window).first()->close();
}

TEST_F(ShellRoutesTest, AnotherClientsSwitchIsFollowedByTheDropdownAndTheSwitchPage) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    const auto conf = locator().get<BitcoinConfProvider>();
    auto *dropdown = router->pageFor(SidechainHomeRoute::kName)->findChild<NetworkDropdown *>();
    ASSERT_TRUE(dropdown);
    // Another client switches; the provider hears of it as its watch would.
    const auto switchedElsewhere = [&](const char *id) {
        // The order matters: the daemon must already hold the new network when loadConfig asks for
        // it. Awaiting the load means the checks after each switch see its result.
        daemon->post(QStringLiteral("/state/configs/network"), Json{{"id", id}});
        awaitTask(conf->loadConfig());
    };
    switchedElsewhere("regtest");
    // Regtest is a network the sidechain can run on, so the dropdown follows and the route stack
    // stays as it was.
    EXPECT_EQ(dropdown->dropdown()->value(), QStringLiteral("regtest"));
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute"}));

    // Sidechains do not run on mainnet: the switch page comes at once, as at start.
    switchedElsewhere("mainnet");
    ASSERT_TRUE(shows({"SidechainHomeRoute", "NetworkSwitchRoute"}));
    // Loading again while mainnet still stands repeats the trigger with the switch page already
    // up.
    awaitTask(conf->loadConfig());
    EXPECT_EQ(router->stackNames(), QStringList({"SidechainHomeRoute", "NetworkSwitchRoute"})) << "only one";
    auto *switchPage = qobject_cast<NetworkSwitchPage *>(router->topPage());
    ASSERT_TRUE(switchPage);
    switchPage->switchButton()->click();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    // The button leads to signet, not back to the regtest that was chosen before mainnet.
    EXPECT_EQ(dropdown->dropdown()->value(), QStringLiteral("signet"));
}

TEST_F(ShellRoutesTest, CancelOnTheDataFolderPageIsNoErrorAndChangesNothing) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    // Posted before the choice is made, because this plan is what puts the folder page between
    // choosing a network and switching to it.
    daemon->post(QStringLiteral("/state/configs/plan"), Json{{"fields", {{"mustSelectDatadir", true}}}});
    auto *dropdown = router->pageFor(SidechainHomeRoute::kName)->findChild<NetworkDropdown *>();
    ASSERT_TRUE(dropdown);
    // Kept to show that the dropdown returns to the value it had, whichever network that was.
    const std::optional<QString> before = dropdown->dropdown()->value();
    dropdown->choose(QStringLiteral("regtest"));
    DataDirSelectPage *folder = nullptr;
    // The page appears some time after choose returns, so the lookup is repeated; folder is null
    // until the page exists and is usable once it is visible.
    ASSERT_TRUE(pollUntil([&] {
        folder = window->findChild<DataDirSelectPage *>();
        return folder && folder->isVisible();
    }));
    folder->cancelButton()->click();
    ASSERT_TRUE(pollUntil([&] { return !dropdown->isSwitching(); }));
    // The absence of a toast cannot be polled for. Once the switch has ended, the event loop runs
    // for another 200 ms so that a late error card would be caught.
    runEventLoopFor(200);
    QStringList toasts;
    for (auto *card : window->findChildren<VeskToastCard *>()) toasts << card->message();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join("; ").toStdString();
    // Counted from the daemon's start, so zero also shows that opening the window did not set the
    // network.
    EXPECT_EQ(calls("SetBitcoinConfigNetwork"), 0);
    EXPECT_EQ(dropdown->dropdown()->value(), before);
}

TEST_F(ShellRoutesTest, TheConsoleTabFindsACommandLineToolThatAppearsDuringTheRun) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    const auto navigator = locator().get<ChainNavigator>();
    awaitTask(navigator->openTab(ConsoleTabRoute()));
    ASSERT_TRUE(tabs());
    auto *console = tabs()->pageAt(tabs()->activeIndex())->findChild<CLIConsoleView *>();
    ASSERT_TRUE(console);
    // The search for tools finishes after the tab has opened. Waiting for the empty state proves
    // that it found nothing, so the later ready state must come from the tool installed in
    // between.
    ASSERT_TRUE(pollUntil([&] { return console->state() == CLIConsoleView::State::empty; }, 10000));
    EXPECT_EQ(console->message()->text(), QStringLiteral("No CLI services available."));

    // The node's tool is staged while the program runs.
    installHelperAs(instance.dataDir(), "cli_tool", QStringLiteral("ridovuvi-cli"));
    // Leaving the tab and coming back is the step under test. The same console pointer is used
    // before and after it, so the test relies on the tab's page being kept while another tab is
    // shown.
    awaitTask(navigator->openTab(SidechainHomepageRoute()));
    awaitTask(navigator->openTab(ConsoleTabRoute()));
    ASSERT_TRUE(pollUntil([&] { return console->state() == CLIConsoleView::State::ready; }, 10000))
        << console->message()->text().toStdString();
    EXPECT_EQ(console->console()->session()->services().first().name, QStringLiteral("ridovuvi-cli"));
}

TEST_F(ShellRoutesTest, ALockedWalletShowsTheUnlockPageAndHomeOnlyOnceUnlocked) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    wallets("encrypt", Json{{"password", "hunter22"}});
    openWindow();
    ASSERT_TRUE(shows({"UnlockWalletRoute"}));
    EXPECT_EQ(outlet->currentWidget()->objectName(), "UnlockWalletPage");
    // The password is the one given to encrypt above. The unlock is awaited and must succeed
    // before the route is popped, since home is expected for an unlocked wallet alone.
    ASSERT_TRUE(awaitTask(locator().get<WalletReaderProvider>()->unlockWallet("hunter22")));
    router->pop();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
}

TEST_F(ShellRoutesTest, SubWindowsShowTheirPageInTheirFrameAndStartNothingAtTheDaemon) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    // The main window's own calls and streams are all in before counting.
    ASSERT_TRUE(
        awaitCallsSettled(*daemon, {"ListBinaries", "StartWithL1", "WatchBinaries", "StreamLogs", "WatchWalletData"}));
    // Start-up makes these calls itself, so the counts are taken as a baseline, and growth beyond
    // them would come from the sub-windows. If ListBinaries stands at 1 here, it must still be 1
    // at the end.
    const int listBefore = calls("ListBinaries");
    const int startBefore = calls("StartWithL1");
    // The three streams are added into one number. Call counts do not go down, so an unchanged sum
    // means that none of the three was opened again.
    const int streamsBefore = calls("WatchBinaries") + calls("StreamLogs") + calls("WatchWalletData");

    const auto provider = locator().get<WindowProvider>();
    const auto facility = std::dynamic_pointer_cast<SubWindowFacility>(locator().get<WindowFacility>());
    ASSERT_TRUE(facility);
    // Turns the result of open into the frame inside the new window. It gives null when no window
    // was opened or when the frame does not appear before the polling ends, so each caller asserts
    // on it before use.
    const auto frameOf = [&](const std::optional<WindowInfo> &info) -> VeskWindowScaffold * {
        if (!info) return nullptr;
        VeskWindowScaffold *frame = nullptr;
        pollUntil([&] {
            QWidget *w = facility->window(info->id);
            frame = w ? w->findChild<VeskWindowScaffold *>() : nullptr;
            return frame != nullptr;
        });
        return frame;
    };

    auto *logs = frameOf(awaitTask(provider->open(SidechainSubWindows::logs)));
    ASSERT_TRUE(logs);
    // The frame adds the module's name to the title: "Logs" becomes "Logs | Ridovuvi", and the
    // test's own "Settings" window follows the same pattern. The window's system title has to
    // match.
    EXPECT_EQ(logs->title(), "Logs | Ridovuvi");
    EXPECT_EQ(logs->window()->windowTitle(), "Logs | Ridovuvi");
    auto *logPage = qobject_cast<LogPage *>(logs->child());
    ASSERT_TRUE(logPage);
    EXPECT_FALSE(logPage->hasBackControl()) << "a window of its own has nothing to go back to";
    EXPECT_TRUE(logPage->fileTab());
    EXPECT_EQ(logPage->logPath(), startup.logFile) << "the application's own log";
    EXPECT_EQ(logPage->title(), "Ridovuvi Logs");
    EXPECT_EQ(logPage->binaryType(), std::nullopt) << "every daemon's output";

    auto *debug = frameOf(awaitTask(provider->open(SidechainSubWindows::debug)));
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->title(), "Debug Window | Ridovuvi");
    auto *debugWindow = qobject_cast<SidechainDebugWindow *>(debug->child());
    ASSERT_TRUE(debugWindow);
    EXPECT_TRUE(debugWindow->tab<SidechainInfoTab>()) << "Information first";

    // No page belongs to the type "settings". The window still opens in its normal frame, with a
    // card in place of the page.
    auto *other = frameOf(awaitTask(provider->open({"Settings", {400, 300}, {100, 100}, "settings"})));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->child()->objectName(), "noWindowTypeCard");
    EXPECT_TRUE(window->isVisible()) << "the main window goes on";

    // Leaves 200 ms for calls the new windows might make late, before the counts are compared with
    // the baseline.
    runEventLoopFor(200);
    EXPECT_EQ(calls("ListBinaries"), listBefore);
    EXPECT_EQ(calls("StartWithL1"), startBefore);
    EXPECT_EQ(calls("WatchBinaries") + calls("StreamLogs") + calls("WatchWalletData"), streamsBefore);
    // The two known windows and the one of unknown type are counted; the main window is not among
    // them.
    EXPECT_EQ(provider->windows().size(), 3);

    // The window is closed directly, as a person would do it, not through the provider. The
    // provider hears of it later, so the drop from 3 to 2 is polled for.
    logs->window()->close();
    ASSERT_TRUE(pollUntil([&] { return provider->windows().size() == 2; }));
}

TEST_F(ShellRoutesTest, TheConsoleTabTheLogRouteAndTheEditorRoutesOpenTheirPages) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));

    awaitTask(locator().get<ChainNavigator>()->openTab(ConsoleTabRoute()));
    ASSERT_TRUE(tabs());
    EXPECT_TRUE(qobject_cast<ConsoleTabPage *>(tabs()->pageAt(tabs()->activeIndex())));

    // Here the log page is pushed over home with one binary and its own title. Unlike in the
    // sub-window, there is a page beneath it, so it needs its back control.
    router->push(LogRoute(orchestrator::v1::BINARY_TYPE_BITCOIND, startup.logFile, "Bitcoin Core Logs"));
    ASSERT_TRUE(shows({"SidechainHomeRoute", "LogRoute"}));
    auto *logs = qobject_cast<LogPage *>(router->topPage());
    ASSERT_TRUE(logs);
    ASSERT_TRUE(logs->hasBackControl());
    EXPECT_EQ(logs->binaryType(), orchestrator::v1::BINARY_TYPE_BITCOIND);
    auto *back = logs->findChild<VeskAppBar *>()->backButton();
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(shows({"SidechainHomeRoute"})) << "back leaves the log page";

    // Pairs each editor route with the class name its page must have. The name is read from the
    // meta-object, so it has to match the page's exact class, where a cast would also accept a
    // subclass.
    const struct {
        RouteValue route;
        const char *page;
    } editors[] = {
        {BitcoinConfEditorRoute(), "BitcoinConfEditorPage"},
        {EnforcerConfEditorRoute(), "EnforcerConfEditorPage"},
        {SidechainConfEditorRoute(), "SidechainConfEditorPage"},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.page);
        router->push(e.route);
        ASSERT_TRUE(shows({"SidechainHomeRoute", e.route.name}));
        EXPECT_STREQ(router->topPage()->metaObject()->className(), e.page);
        // Takes the editor off again so that the next round starts with home alone; otherwise its
        // expected two-entry stack would not match.
        router->pop();
        ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    }
    // Pushed once more because the loop has already popped its editor, and the model can be read
    // only while the page is on the stack.
    router->push(SidechainConfEditorRoute());
    ASSERT_TRUE(shows({"SidechainHomeRoute", "SidechainConfEditorRoute"}));
    auto *editor = qobject_cast<SidechainConfEditorPage *>(router->topPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->model().product().name, "Ridovuvi");
    EXPECT_EQ(editor->model().product().registryKey, "ridovuvi");
    EXPECT_TRUE(editor->model().product().defaultConf("regtest").contains("rpc-port=16004"))
        << "the node's defaults come from the module";
}

TEST_F(ShellRoutesTest, ABadWindowArgumentShowsTheErrorScreenInThatWindowOnly) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    const auto facility = std::dynamic_pointer_cast<SubWindowFacility>(locator().get<WindowFacility>());
    // The first two arguments fail as a whole, one as text that is no JSON and one as an array.
    // Each of the others is an object with a single key missing or of the wrong type, so the error
    // screen can be put down to that key.
    const struct {
        const char *what;
        QString argument;
    } cases[] = {
        {"no JSON", "not json"},
        {"no object", "[1, 2]"},
        {"no title", R"({"window_type":"logs","application_dir":"/tmp","log_file":"/tmp/debug.log"})"},
        {"title not text",
         R"({"window_type":"logs","window_title":3,"application_dir":"/tmp","log_file":"/tmp/d.log"})"},
        {"no folder", R"({"window_type":"logs","window_title":"Logs","log_file":"/tmp/debug.log"})"},
        {"no log file", R"({"window_type":"logs","window_title":"Logs","application_dir":"/tmp"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Goes to the facility directly because it takes the raw argument text; the provider's
        // open takes a window description and would leave no way to hand over a broken argument.
        const QString id = awaitTask(facility->createWindow(c.argument, QRectF(100, 100, 800, 600)));
        QWidget *screen = nullptr;
        // The search stays inside the window with this id, so an error screen elsewhere would not
        // satisfy it.
        ASSERT_TRUE(pollUntil([&] {
            QWidget *w = facility->window(id);
            screen = w ? w->findChild<QWidget *>(QStringLiteral("startupErrorScreen")) : nullptr;
            return screen != nullptr;
        }));
        EXPECT_TRUE(window->isVisible());
        facility->window(id)->close();
    }
}

// Every destination of the window, the waiting page and the sub-windows in
// every look: each shows its title whole inside its window (a picture of each
// with RIDOVUVI_PAGE_SHOTS, for scripts/page-pictures).
TEST_F(ShellRoutesTest, EveryDestinationShowsItsTitleInsideTheWindowInEveryLook) {
    startDaemon();
    wallets("create", Json{{"name", "Main"}});
    openWindow();
    ASSERT_TRUE(shows({"SidechainHomeRoute"}));
    const auto provider = locator().get<WindowProvider>();
    const auto facility = std::dynamic_pointer_cast<SubWindowFacility>(locator().get<WindowFacility>());
    QStringList subWindows;
    // These windows are opened once, ahead of the loop over the looks, and stay open. Each change
    // of look is therefore tested on windows that already exist. The order is shared with
    // subWindowTitles and with the picture names below, which are read by the same index.
    for (const VeskWindow &w : {SidechainSubWindows::logs, SidechainSubWindows::debug,
                                VeskWindow{"Settings", {500, 300}, {100, 100}, "settings"}}) {
        const auto info = awaitTask(provider->open(w));
        ASSERT_TRUE(info);
        ASSERT_TRUE(pollUntil([&] { return facility->window(info->id) && facility->window(info->id)->isVisible(); }));
        subWindows << info->id;
    }
    // A title the person reads first, whole and inside the window.
    const auto expectTitle = [](QWidget *w, const QString &title, const QString &where) {
        // Declared outside find because find returns an iterator into it. Each call to find
        // replaces the list, so an iterator from an earlier call must not be used again.
        QList<StartedProgram::ShownText> shown;
        const auto find = [&] {
            shown = StartedProgram::textsIn(w);
            return std::find_if(shown.begin(), shown.end(), [&](const auto &t) { return t.text == title; });
        };
        // (Found first, then compared with the end of the list it was found in.)
        pollUntil(
            [&] {
                const auto it = find();
                return it != shown.end();
            },
            3000);
        const auto at = find();
        QStringList all;
        for (const auto &t : shown) all << t.text;
        // Leaves the lambda when the title is missing, so at is not dereferenced at the end of the
        // list. The message shows up to 800 characters of the texts that were found instead.
        ASSERT_NE(at, shown.end()) << where.toStdString() << ": no \"" << title.toStdString() << "\" in "
                                   << all.join(" | ").left(800).toStdString();
        // The whole rectangle must lie inside, not just its corner. In a window 800 wide, a title
        // that starts at 700 and is 150 wide reaches 850 and fails.
        EXPECT_TRUE(w->rect().contains(at->rect))
            << where.toStdString() << ": \"" << title.toStdString() << "\" is cut";
    };

    // (The network switch and unlock pages close themselves on signet with an
    // unlocked wallet; their own cases show them.)
    const QList<std::pair<QString, QString>> routes = {{"SidechainHomeRoute", "Parent Chain"},
                                                       {"VeskCreateWalletRoute", "Add a wallet"},
                                                       {"BitcoinConfEditorRoute", "Conf File Configurator"},
                                                       {"LogRoute", "Ridovuvi Logs"}};
    const QStringList subWindowTitles = {"Logs | Ridovuvi", "Debug Window | Ridovuvi", "Settings | Ridovuvi"};
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2, VeskThemeStyle::win95}) {
        // Set on the application's theme, which the main window and the open sub-windows share.
        // The colour and font stay the same from round to round, so the style is what changes.
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xFF0D7FFF), VeskTheme::application().data().font(), style));
        const QString look = toName(style);
        for (const auto &[route, title] : routes) {
            // Zero means that nothing was pushed: home already lies at the bottom of the stack and
            // must not be removed after its turn.
            quint64 pushed = 0;
            if (route != "SidechainHomeRoute") {
                // A bare name is enough for the editor route. The log and wallet creation routes
                // carry arguments, so their values are replaced before the push.
                RouteValue value(route);
                if (route == "LogRoute") value = LogRoute(std::nullopt, startup.logFile, "Ridovuvi Logs");
                if (route == "VeskCreateWalletRoute") value = VeskCreateWalletRoute(nullptr);
                pushed = router->pushEntry(value).id;
                ASSERT_TRUE(pushed);
            }
            QCoreApplication::processEvents();
            expectTitle(window, title, look + " " + route);
            savePageShot(window, look + "-" + route);
            // Removed by its own id, so this takes away the entry pushed above and not whatever
            // happens to be on top.
            if (pushed) router->removeEntry(pushed);
            ASSERT_TRUE(shows({"SidechainHomeRoute"}));
        }
        // The number from beginWait ties the three calls together: the error and the end both name
        // the wait they belong to. The wait has to be ended before the next look, or its page
        // would still cover the routes checked there.
        const quint64 wait = router->beginWait();
        router->setWaitError(wait, "[unavailable] connection refused");
        QCoreApplication::processEvents();
        expectTitle(window, WaitingForDaemonPage::kTitle, look + " waiting");
        expectTitle(window, "[unavailable] connection refused", look + " waiting");
        savePageShot(window, look + "-waiting");
        router->endWait(wait);
        for (int i = 0; i < subWindows.size(); ++i) {
            QWidget *sub = facility->window(subWindows[i]);
            expectTitle(sub, subWindowTitles[i], look + " " + subWindowTitles[i]);
            savePageShot(sub, look + "-subwindow-" + QStringList({"logs", "debug", "error-card"})[i]);
        }
    }
}

} // namespace
