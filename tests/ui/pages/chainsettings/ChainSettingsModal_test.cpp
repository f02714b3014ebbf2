// The settings dialog of a daemon against the stand-in: what it shows of the
// executable, the boot arguments without secrets, the wipe's deletions, and
// Bitcoin Core's reset to a block through the daemon's stream.
#include "core/config/KnownBinaries.h"
#include "core/interfaces/RPCConnection.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/FakeRPCConnection.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include "ui/widgets/feedback/VeskToastCard.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {
// Sixty-four hex digits, the length of a SHA-256. SetUp gives it to Core's download info, and the
// height and hash test expects it cut to its first and last sixteen characters.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
// Twelve words with spaces between them, passed as one argument. The test on secrets looks for the
// first word, "abandon", in what the dialog shows.
const QString kSeed =
    QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident");

// Keeps the copied text in memory so that a test can compare it. It is installed by plain pointer
// from a test's stack, so it must be uninstalled before that test's scope ends.
class RecordingClipboard : public VeskClipboard {
public:
    QString last;
    void setText(const QString &text) override { last = text; }
};

class ChainSettingsModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
        // The daemon starts before its port is handed to the client below, and the client's
        // authentication is configured from the same instance directory that the daemon was given.
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
        auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        // Core's installed file has a hash, the others none.
        QList<BinaryPtr> binaries{std::make_shared<BitcoinCore>()->copyWith(std::nullopt, DownloadInfo{kHash}),
                                  std::make_shared<Enforcer>(), std::make_shared<Ridovuvi>()};
        // Held by the fixture as well as by the locator, because TearDown calls dispose() on it
        // directly.
        provider = std::make_shared<BinaryProvider>(instance.dataDir(), binaries,
                                                    std::make_shared<ProcessManager>(instance.dataDir(), pids));
        locator().registerSingleton(provider);
        window = keyboardWindow(900, 760);
    }
    // The window goes first, so the dialogs in it are destroyed while the provider and the
    // locator's services still exist. The environment override is lifted last, so the next test
    // starts without it.
    void TearDown() override {
        window.reset();
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    // Opens the dialog in the window as the card does and gives its content.
    ChainSettingsModal *open(std::shared_ptr<RPCConnection> connection, bool isRemote = false,
                             std::function<void()> configurator = {}) {
        // The dialog's result is not awaited, as it comes when the dialog closes; the poll below
        // waits for the dialog's widget instead. The lookup takes the first match in the window,
        // so an earlier dialog must be gone before this is called, or that one may be returned. If
        // the poll runs out, the result is null.
        detach(ChainSettingsModal::show(window.get(), std::move(connection), std::move(configurator), isRemote));
        ChainSettingsModal *modal = nullptr;
        pollUntil([&] { return (modal = window->findChild<ChainSettingsModal *>()) != nullptr; });
        return modal;
    }
    // Bitcoin Core's dialog, once the daemon has started Core and the
    // enforcer: it reports heights only when both have finished starting.
    ChainSettingsModal *openCoreWithBothStarted(std::function<void()> configurator = {}) {
        // Both are asked to start before either is waited for; the poll then needs both to be
        // connected in the same reading of the daemon's state.
        for (const char *name : {"bitcoind", "enforcer"}) daemon.post("/state/binaries/start", {{"name", name}});
        const bool started = waitFor([&] {
            const auto rows = daemon.get(QStringLiteral("/state"))["binaries"];
            return rows["bitcoind"]["connected"] == true && rows["enforcer"]["connected"] == true;
        });
        // EXPECT and a plain return stand in for ASSERT, which returns without a value and so does
        // not compile in a function that returns a pointer. Callers see the failure as a null
        // dialog.
        EXPECT_TRUE(started) << "Core and the enforcer started";
        if (!started) return nullptr;
        // The dialog reads Core's state from this connection, not from the daemon's process, so
        // the connection has to be marked as connected too.
        auto core = std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND);
        ConnectionState up;
        up.connected = true;
        core->setState(up);
        return open(core, false, std::move(configurator));
    }
    // The dialog redraws on a queued event after its model notifies: that runs
    // before the test reads what the dialog shows.
    bool waitFor(const std::function<bool()> &done) {
        // The result is what the poll found; the queued events are delivered afterwards, whether
        // or not the condition was met.
        const bool met = pollUntil(done, 15000);
        QCoreApplication::sendPostedEvents();
        return met;
    }
    // A closed dialog or page is deleted later; the event loop of a poll leaves that undone.
    template <class T>
    bool gone() {
        // Deferred deletions are sent explicitly for all objects, then the window is searched.
        // Until its deletion has run, a closed dialog still counts as present, which is why tests
        // use this as the condition of waitFor() and not as a single check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChild<T *>() == nullptr;
    }

    // The order of these members matters: the daemon's initializer reads a directory from the
    // instance, so the instance must be constructed first. Destruction runs the other way, so the
    // daemon ends before the instance does.
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    std::shared_ptr<BinaryProvider> provider;
    std::unique_ptr<QWidget> window;
};

TEST_F(ChainSettingsModalTest, TheSidechainNodeShowsItsLayerPortVersionAndArgumentsWithoutSecrets) {
    // The secret arguments are written in lower, mixed and upper case, so a filter that compares
    // case exactly would let some through. Harmless arguments stand first and last, to show that
    // the ones around the secrets survive.
    const QStringList args{QStringLiteral("--datadir=/data"), QStringLiteral("--rpcpassword=hunter2"),
                           QStringLiteral("--Mnemonic=") + kSeed, QStringLiteral("--AUTH-TOKEN=tok123"),
                           QStringLiteral("--network=signet")};
    auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_RIDOVUVI, args));
    ASSERT_NE(modal, nullptr);
    // Read straight after opening, before the version has arrived; the wait that follows covers
    // the change from the placeholder to the daemon's version.
    EXPECT_EQ(modal->subtitleText()->text(), "Layer 2 · 127.0.0.1:6004 · version Loading...");
    ASSERT_TRUE(waitFor([&] { return !modal->model().loadingVersion(); }));
    EXPECT_EQ(modal->subtitleText()->text(), "Layer 2 · 127.0.0.1:6004 · version v0.0.0-standin");
    EXPECT_EQ(modal->tabNames(), (QStringList{"Overview", "Paths"}));
    EXPECT_EQ(modal->menuItems(), QStringList{"Wipe and reinstall"});
    // The destructive entry is drawn in the look's error colour.
    modal->findChild<VeskRowMenuButton *>()->open();
    // The entry is searched for in the whole window and must be visible, so an item that exists
    // but is not on screen does not count.
    VeskMenuItem *wipe = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (auto *item : window->findChildren<VeskMenuItem *>())
            if (item->accessibleText() == "Wipe and reinstall" && item->isVisible()) wipe = item;
        return wipe != nullptr;
    }));
    // The cast is unchecked: it relies on the entry's child being a text view.
    EXPECT_EQ(static_cast<VeskTextView *>(wipe->child())->currentColor(),
              VeskTheme::application().data().colors().error);
    // SetUp registers this node without download info, so there is no hash to compare.
    EXPECT_EQ(modal->hashNote()->text(), "No hash data available (re-download to verify)");

    modal->selectTab(1);
    // The arguments can arrive after the tab is shown, so the row is polled until it has a value.
    ASSERT_TRUE(waitFor([&] { return !modal->pathsGroup()->valueOf("Binary arguments").isEmpty(); }));
    const QString shown = modal->pathsGroup()->valueOf("Binary arguments");
    // Each argument stands on its own line, and a backslash before the line break continues the
    // command as in a shell.
    EXPECT_TRUE(shown.startsWith("--datadir=/data \\\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("--network=signet"));
    // The name "rpcpassword" must be missing as well as its value: the argument is left out whole,
    // not shown with its value masked.
    for (const char *secret : {"hunter2", "rpcpassword", "abandon", "tok123"})
        EXPECT_FALSE(shown.contains(QLatin1String(secret))) << secret;
    RecordingClipboard clipboard;
    VeskClipboard::install(&clipboard);
    // The row is found by its label, so the check does not depend on its position in the group.
    for (const auto &row : modal->pathsGroup()->rows())
        if (row.label->text() == "Binary arguments") row.copy->click();
    ASSERT_TRUE(waitFor([&] { return !clipboard.last.isEmpty(); }));
    // The copy is the shown text to the letter, line continuations included, so nothing hidden on
    // screen reaches the clipboard.
    EXPECT_EQ(clipboard.last, shown);
    // Taken out before the local clipboard goes out of scope; otherwise the installed pointer
    // would dangle.
    VeskClipboard::install(nullptr);

    // A test build reads as such.
    daemon.post("/state/binaries/set", {{"name", "ridovuvi"}, {"fields", {{"isTestBuild", true}}}});
    // The first dialog must be fully deleted before the second opens, or open() could find the old
    // one, with its old version text.
    modal->requestClose();
    ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
    modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_RIDOVUVI));
    ASSERT_TRUE(waitFor([&] { return !modal->model().loadingVersion(); }));
    EXPECT_EQ(modal->subtitleText()->text(), "Layer 2 · 127.0.0.1:6004 · version Test Sidechain");
}

TEST_F(ChainSettingsModalTest, ARemoteEnforcerShowsOnlyWhereItRuns) {
    bool opened = false;
    // The flag marks the daemon as remote, and the callback stands in for the configurator by
    // recording that it was called.
    auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_ENFORCER), true, [&] { opened = true; });
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->subtitleText()->text(), "Layer 1 · remote");
    EXPECT_EQ(modal->tabNames(), QStringList{"Overview"});
    EXPECT_EQ(modal->overviewGroup()->valueOf("Runs on"), "Remote validator");
    EXPECT_EQ(modal->menuItems(), QStringList{"Open configurator"}) << "no wipe of a daemon that runs elsewhere";
    modal->runMenuItem("Open configurator");
    // Checked without a wait: the callback runs within runMenuItem(). The dialog's own
    // disappearance is waited for below, as its deletion is deferred.
    EXPECT_TRUE(opened);
    ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
}

TEST_F(ChainSettingsModalTest, WipingAsksTheDaemonForEverythingButCoresWallets) {
    struct Case {
        BinaryType type;
        nlohmann::json kinds;
    };
    // The two lists differ in the wallet entry alone: Core's wipe leaves wallets out, the
    // sidechain node's includes them. They are compared as JSON arrays, so the order of the kinds
    // counts too.
    const Case cases[] = {
        {BINARY_TYPE_BITCOIND,
         {"DELETION_TYPE_DATA", "DELETION_TYPE_SETTINGS", "DELETION_TYPE_LOGS", "DELETION_TYPE_SOFTWARE"}},
        {BINARY_TYPE_RIDOVUVI,
         {"DELETION_TYPE_DATA", "DELETION_TYPE_SETTINGS", "DELETION_TYPE_LOGS", "DELETION_TYPE_SOFTWARE",
          "DELETION_TYPE_WALLET"}},
    };
    // The daemon's record of calls grows across both cases, so the expected number is 1 after the
    // first page and 2 after the second. A page that gathered twice would fail here.
    size_t seen = 0;
    for (const Case &c : cases) {
        auto *modal = open(std::make_shared<FakeRPCConnection>(c.type));
        modal->runMenuItem("Wipe and reinstall");
        ResetConfirmationPage *page = nullptr;
        // The page appears before its list is complete; the call is examined once gathering has
        // ended.
        ASSERT_TRUE(waitFor([&] {
            page = window->findChild<ResetConfirmationPage *>();
            return page && !page->model().gathering();
        }));
        const auto calls = daemon.calls(QStringLiteral("GatherFilesToDelete"));
        ASSERT_EQ(calls.size(), ++seen);
        EXPECT_EQ(calls.back()["payload"]["items"][0]["deletions"], c.kinds);
        page->cancelButton()->click();
        ASSERT_TRUE(waitFor([&] { return gone<ResetConfirmationPage>(); }));
        EXPECT_NE(window->findChild<ChainSettingsModal *>(), nullptr) << "left before deleting: the dialog stays";
        // Closed and waited for before the next round, so that open() finds the next daemon's
        // dialog and not this one.
        modal->requestClose();
        ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
    }
}

TEST_F(ChainSettingsModalTest, BitcoinCoreResetsToABlockStepByStepAndCannotBeClosedMeanwhile) {
    ChainSettingsModal *modal = openCoreWithBothStarted();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->tabNames(), (QStringList{"Overview", "Paths", "Chain"}));
    modal->selectTab(2);
    ASSERT_TRUE(waitFor([&] { return modal->model().coreHeight().has_value(); }));
    EXPECT_EQ(modal->chainGroup()->valueOf("Network"), "BITCOIN_NETWORK_SIGNET");
    // Kept from before the reset: the target is derived from it, and the enforcer's final height
    // is compared with it.
    const qint64 tip = *modal->model().coreHeight();
    // The target below is two blocks under the tip, so a tip of 4, the lowest allowed here, gives
    // block 2, still a positive height.
    ASSERT_GT(tip, 3);
    // The count so far, so that the end of the test can tell a fresh reading of the heights from
    // those made on opening.
    const size_t heightCalls = daemon.calls(QStringLiteral("GetSyncStatus")).size();

    // An empty target: the note on the field, no dialog; typing clears it.
    modal->resetButton()->click();
    ASSERT_TRUE(waitFor([&] { return modal->targetField()->errorLine()->isVisible(); }));
    EXPECT_EQ(modal->targetField()->errorLine()->text(), "Give a height or a block hash.");
    EXPECT_EQ(VeskDialogRoute::openIn(window.get()).size(), 1) << "only the settings dialog";
    QTest::keyClicks(modal->targetField()->lineEdit(), "n");
    ASSERT_TRUE(waitFor([&] { return !modal->model().resetError().has_value(); }));

    // A target the daemon rejects: its words in the error colour, the field usable again.
    modal->targetField()->lineEdit()->setText("no-such-block");
    // The answer to the confirmation is queued before the click that asks for it, as it applies to
    // the next dialog. The same order holds for each reset in these tests.
    VeskDialogSeam::answerNext(QVariant(true));
    modal->resetButton()->click();
    ASSERT_TRUE(waitFor([&] { return modal->resetErrorText()->isVisible(); }));
    EXPECT_TRUE(modal->resetErrorText()->text().contains("unknown block"))
        << modal->resetErrorText()->text().toStdString();
    EXPECT_EQ(modal->resetErrorText()->currentColor(), VeskTheme::of(modal).colors().error);
    ASSERT_TRUE(waitFor([&] { return !modal->resetButton()->isDisabled(); }));
    EXPECT_TRUE(modal->targetField()->lineEdit()->isEnabled());

    // A real target: the steps, no closing meanwhile, then the done message and the heights again.
    const QString target = QString::number(tip - 2);
    modal->targetField()->lineEdit()->setText(target);
    // Every frame as it arrives: on a slow machine several can come between two polls.
    QStringList labels;
    const ChainSettingsViewModel *vm = &modal->model();
    // The slot writes to a local list by reference, so it is disconnected once the reset has ended
    // and before the list goes out of scope.
    const QMetaObject::Connection seen = QObject::connect(vm, &ChangeNotifier::changed, modal, [&labels, vm] {
        const auto &frame = vm->resetProgress();
        // The closing frame is left out, as it reports a result and not a step.
        if (frame && !frame->done()) {
            const QString label = frame->phase() == RESET_PHASE_SYNC_FORWARD ? "Syncs forward" : "Moves back";
            // Repeated labels in a row are kept once: two frames moving back followed by three
            // syncing forward give "Moves back, Syncs forward".
            if (labels.isEmpty() || labels.last() != label) labels << label;
        }
    });
    VeskDialogSeam::answerNext(QVariant(true));
    modal->resetButton()->click();
    ASSERT_TRUE(waitFor([&] { return modal->model().resetRunning(); }));
    // Both ways of closing are tried while the reset runs: the request made in code and the Escape
    // key.
    modal->requestClose();
    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_NE(window->findChild<ChainSettingsModal *>(), nullptr) << "no closing while the daemon resets";
    ASSERT_TRUE(waitFor([&] { return !modal->model().resetRunning(); }));
    QObject::disconnect(seen);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first(), "Moves back");
    EXPECT_TRUE(labels.contains("Syncs forward")) << labels.join(", ").toStdString();
    EXPECT_EQ(modal->resetMessage()->text(), "Reset to block " + target + " complete");
    // The height is the tip from before the reset, not the target: after moving back two blocks
    // the chain syncs forward again, and the enforcer follows it to the old tip.
    EXPECT_EQ(modal->enforcerResult()->text(), QStringLiteral("The enforcer sits on Core's chain at %1.").arg(tip));
    EXPECT_TRUE(modal->targetField()->text().isEmpty());
    // More calls than were counted at the start mean that the heights were read again after the
    // reset.
    ASSERT_TRUE(waitFor([&] { return daemon.calls(QStringLiteral("GetSyncStatus")).size() > heightCalls; }));
    modal->requestClose();
    ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
}

// The shown tab is as wide as the view, also when a hidden one is wider (the
// paths grown with the text): Reset to Block stays clear of the scroll bar.
TEST_F(ChainSettingsModalTest, AWiderHiddenTabLeavesTheShownOneInsideTheView) {
    // Low enough that the chain tab needs a vertical scroll bar, which the test depends on and
    // checks below.
    window->resize(900, 420);
    auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND));
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(waitFor([&] { return modal->tabNames().size() == 3 && modal->pathsGroup(); }));
    // Wider than the 900 of the window, and put in the page that holds the paths group, so the
    // hidden tab is the one that asks for too much width.
    auto *wide = new QWidget;
    wide->setMinimumWidth(1000);
    modal->pathsGroup()->parentWidget()->layout()->addWidget(wide);
    modal->selectTab(2);
    QWidget *view = modal->scrollArea()->viewport();
    ASSERT_TRUE(waitFor([&] { return modal->resetButton()->isVisible() && view->width() > 0; }));
    // Delivers the pending layout requests at once; the rounds are repeated because handling one
    // request can post another further up the widget tree.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A precondition: without a scroll bar there would be nothing for the button to stay clear of,
    // and the checks below would prove little.
    ASSERT_GT(modal->scrollArea()->verticalScrollBar()->maximum(), 0) << "the chain tab fits without a scroll";
    // The button's rectangle in the viewport's coordinates, so both right edges can be compared
    // directly. QRect counts the last pixel inside: a view 800 wide has its right edge at 799.
    const QRect button(modal->resetButton()->mapTo(view, QPoint()), modal->resetButton()->size());
    EXPECT_LE(button.right(), view->rect().right()) << "the view is " << view->width() << " wide";
    EXPECT_LE(modal->scrollArea()->widget()->width(), view->width());

    // Shown again, the wide tab is as wide as it needs.
    modal->selectTab(1);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The width limit belongs to the shown tab: once the wide page is in front, the content grows
    // to at least its minimum, so it can be scrolled sideways instead of being cut.
    EXPECT_GE(modal->scrollArea()->widget()->width(), 1000);
}

// The configurator's editor opens under the window's dialogs, and these
// settings cannot close while the daemon resets (that would stop it): asked
// for meanwhile, the editor does not open under them (its Back would open a
// second settings dialog); the person is told when it can be opened.
TEST_F(ChainSettingsModalTest, TheConfiguratorWaitsForARunningResetToEndAndSaysSo) {
    // A count and not a flag, so that opening twice is noticed at the end.
    int opened = 0;
    ChainSettingsModal *modal = openCoreWithBothStarted([&] { ++opened; });
    ASSERT_NE(modal, nullptr);
    modal->selectTab(2);
    ASSERT_TRUE(waitFor([&] { return modal->model().coreHeight().has_value(); }));
    // One block below the tip is enough to start a reset; the checks below need it to be still
    // running when the menu entry is chosen.
    modal->targetField()->lineEdit()->setText(QString::number(*modal->model().coreHeight() - 1));
    VeskDialogSeam::answerNext(QVariant(true));
    modal->resetButton()->click();
    ASSERT_TRUE(waitFor([&] { return modal->model().resetRunning(); }));
    modal->runMenuItem("Open configurator");
    // Lets queued work run first, so an editor opened a moment later would be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0) << "opened under a settings dialog that stays";
    QStringList toasts;
    // Toasts are looked for in the whole window, as they need not be children of the dialog.
    for (VeskToastCard *card : window->findChildren<VeskToastCard *>()) toasts << card->message();
    EXPECT_TRUE(toasts.contains("The configurator can be opened once the reset to a block has ended"))
        << toasts.join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return !modal->model().resetRunning(); }));
    modal->runMenuItem("Open configurator");
    ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
    // Exactly one: the request made during the reset was dropped, not kept and carried out
    // afterwards, which would have made it two.
    EXPECT_EQ(opened, 1);
}

// A reset started from the keyboard disables the field that held the focus;
// once the reset has ended the focus is back in the field, not on the menu
// button at the top of the dialog where Qt left it.
TEST_F(ChainSettingsModalTest, AfterAResetTheFocusIsBackInTheTargetField) {
    ChainSettingsModal *modal = openCoreWithBothStarted();
    ASSERT_NE(modal, nullptr);
    modal->selectTab(2);
    ASSERT_TRUE(waitFor([&] { return modal->model().coreHeight().has_value(); }));
    QLineEdit *field = modal->targetField()->lineEdit();
    // The field needs the real focus first, since the test is about where the focus returns.
    focusOn(field);
    QTest::keyClicks(field, QString::number(*modal->model().coreHeight() - 1));
    VeskDialogSeam::answerNext(QVariant(true));
    // Return in the field starts the reset in place of the button, so the focus is in the field at
    // the moment it is disabled.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return modal->model().resetRunning(); }));
    EXPECT_FALSE(field->isEnabled());
    // Both conditions are needed: a disabled field cannot take the focus, so the end of the reset
    // alone would be too early to check.
    ASSERT_TRUE(waitFor([&] { return !modal->model().resetRunning() && field->isEnabled(); }));
    EXPECT_EQ(QApplication::focusWidget(), field)
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
}

// At the largest text size the overview's wrapped lines make it much taller
// than the chain tab: shown, the chain tab scrolls only as far as its own
// content, not into an empty box as tall as the hidden overview.
TEST_F(ChainSettingsModalTest, AShorterTabScrollsNoFurtherThanItsOwnContent) {
    // Sets the text scale for this test and puts it back in the destructor, also when an ASSERT
    // returns early. It is declared before the dialog opens, so the dialog is built at the doubled
    // size.
    struct Scale {
        Scale() { VeskTheme::application().setTextScale(2.0); }
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } scale;
    window->resize(1200, 600);
    auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND));
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(waitFor([&] { return modal->tabNames().size() == 3; }));
    modal->selectTab(2);
    QWidget *view = modal->scrollArea()->viewport();
    ASSERT_TRUE(waitFor([&] { return modal->resetButton()->isVisible() && view->width() > 0; }));
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *content = modal->scrollArea()->widget();
    // The page that holds the chain group; its direct children are what the tab really shows.
    QWidget *page = modal->chainGroup()->parentWidget();
    int bottom = 0;
    // Finds the lowest bottom edge among the page's visible children, in the coordinates of the
    // scrolled content. A child at 300 that is 40 high ends at 340.
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) bottom = std::max(bottom, child->mapTo(content, QPoint(0, child->height())).y());
    ASSERT_GT(bottom, 0);
    // A small margin under the last child is allowed: with the last edge at 340, a content height
    // of up to 364 passes. Space reserved for the taller overview would go past that.
    EXPECT_LE(content->height() - bottom, 24)
        << "the chain tab ends at " << bottom << " in a content " << content->height() << " high";
}

TEST_F(ChainSettingsModalTest, HeightsAreUnavailableWhileCoreIsDownAndAHashIsShortened) {
    // Neither Core nor the enforcer has been started here, and the connection is not marked as
    // connected, so both heights read as unavailable.
    auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND));
    modal->selectTab(2);
    EXPECT_EQ(modal->chainGroup()->valueOf("Core height"), "Unavailable");
    EXPECT_EQ(modal->chainGroup()->valueOf("Enforcer height"), "Unavailable");
    modal->selectTab(0);
    // Core's installed file has its hash from SetUp, so it is the other side of the comparison
    // that is missing.
    EXPECT_EQ(modal->hashNote()->text(), "Not compared — one of the two hashes is missing.");
    auto *shortened = modal->findChild<QLabel *>("localHash");
    ASSERT_NE(shortened, nullptr);
    // Sixteen characters, three dots and sixteen more make 35 in place of 64; the tooltip keeps
    // the full hash within reach.
    EXPECT_EQ(shortened->text(), kHash.left(16) + "..." + kHash.right(16));
    EXPECT_EQ(shortened->toolTip(), kHash);
}

// The shortened hash is set in the look's monospace face when the dialog
// opens, and stays in it when the look or the text size changes meanwhile.
TEST_F(ChainSettingsModalTest, TheHashKeepsTheLooksMonospaceFaceAcrossLookAndTextSizeChanges) {
    // The label is looked up anew on each call, after pending deletions have run, so a label that
    // was replaced in a rebuild is not measured in place of its successor. The result is empty
    // when there is no label.
    const auto hashFont = [&](ChainSettingsModal *modal) {
        flushDeletes();
        auto *hash = modal->findChild<QLabel *>("localHash");
        return hash ? std::optional<QFontInfo>(QFontInfo(hash->font())) : std::nullopt;
    };
    // Compares the label with the look that is current at the time of the call. A failed ASSERT in
    // here leaves this lambda alone; the test itself goes on.
    const auto expectMonospace = [&](ChainSettingsModal *modal, const char *when, int pixels) {
        const VeskThemeData &look = VeskTheme::application().data();
        // The expected family is resolved through QFontInfo like the shown one. If the font system
        // substitutes another face for the one asked for, both sides change alike.
        const QString face = QFontInfo(QFont(look.fontFamily(true))).family();
        const auto shown = hashFont(modal);
        ASSERT_TRUE(shown) << when;
        EXPECT_EQ(shown->family().toStdString(), face.toStdString())
            << toName(look.style()).toStdString() << ", " << when;
        EXPECT_TRUE(shown->fixedPitch()) << toName(look.style()).toStdString() << ", " << when;
        EXPECT_EQ(shown->pixelSize(), pixels) << toName(look.style()).toStdString() << ", " << when;
    };
    // Each look, and the look switched to while its dialog is open.
    const std::pair<VeskThemeStyle, VeskThemeStyle> cases[] = {
        {VeskThemeStyle::win95, VeskThemeStyle::vesk},
        {VeskThemeStyle::vesk, VeskThemeStyle::win95},
        {VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2},
        {VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel},
    };
    for (const auto &[first, then] : cases) {
        KitTestLook look(first);
        auto *modal = open(std::make_shared<FakeRPCConnection>(BINARY_TYPE_BITCOIND));
        // Waits for the version as well as the label, so the overview has its loaded content
        // before the font is measured.
        ASSERT_TRUE(waitFor([&] { return modal->model().versionText().has_value() && hashFont(modal); }));
        expectMonospace(modal, "when opened", 13);
        {
            // The guard restores the scale at the end of this block, so the check after the look
            // change expects 13 pixels again and not 26.
            const auto back = qScopeGuard([] { VeskTheme::application().setTextScale(1); });
            VeskTheme::application().setTextScale(2);
            QCoreApplication::processEvents();
            expectMonospace(modal, "at twice the text size", 26);
        }
        // Applied while the dialog is open, over the first look. The two objects are destroyed in
        // reverse order at the end of the round, this one first.
        KitTestLook next(then);
        QCoreApplication::processEvents();
        expectMonospace(modal, "after a look change", 13);
        modal->requestClose();
        ASSERT_TRUE(waitFor([&] { return gone<ChainSettingsModal>(); }));
    }
}
} // namespace
