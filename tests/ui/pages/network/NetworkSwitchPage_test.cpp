// The network switch page against the stand-in started on mainnet: the
// options it offers, switches that succeed, fail, are declined at the
// data-folder page or are accepted without being carried out, and a page
// that closes only once the configured network can run sidechains.
#include "ui/pages/network/NetworkSwitchPage.h"

#include "core/providers/config/BitcoinConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/network/DataDirSelectPage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace orchestrator::v1;

namespace {

class NetworkSwitchPageTest : public ConfigStandinTest {
protected:
    // Mainnet cannot run sidechains, so a page opened on it has a reason to stay open.
    QStringList extraArgs() const override { return {QStringLiteral("--network"), QStringLiteral("mainnet")}; }
    void SetUp() override {
        ConfigStandinTest::SetUp();
        VeskDialogSeam::reset();
        // Connects the provider's request for a data folder to the real prompt, which opens a
        // DataDirSelectPage in the window.
        DataDirPrompt::install(promptForBitcoinDataDir);
    }
    void TearDown() override {
        // The page goes before the provider it works with is disposed. The provider is still null
        // if a test ended before open() had created it.
        window.reset();
        if (provider) provider->dispose();
        VeskDialogSeam::reset();
        ConfigStandinTest::TearDown();
    }
    NetworkSwitchPage *open() {
        provider = awaitTask(BitcoinConfProvider::create(endpoint()));
        // The page's constructor takes no provider, so the provider has to be in the locator
        // before the page is made.
        BitcoinConfProvider::registerInLocator(provider);
        // Creating the provider already makes calls. Clearing the record here lets a count of 0
        // mean that the page sent nothing.
        daemon->control("DELETE", "/calls");
        window = keyboardWindow(900, 700);
        page = new NetworkSwitchPage;
        (new QVBoxLayout(window.get()))->addWidget(page);
        QObject::connect(page, &NetworkSwitchPage::closed, [this] { ++closes; });
        QCoreApplication::processEvents();
        return page;
    }
    QStringList labels() const { return page->optionLabels(); }
    // Presses "Switch Network" and waits until the button is idle again.
    void pressSwitch() {
        page->switchButton()->click();
        // A switch that works closes the page, and one that fails makes the button idle, so either
        // ends the wait. closes is not reset within a test, so a press after a close would not
        // wait here.
        ASSERT_TRUE(pollUntil([&] { return closes > 0 || !page->switchButton()->isLoading(); }, 20000));
        // The page redraws on a queued call after the model's last change.
        settle(20);
    }
    // Gives an empty string while the error is hidden, so one comparison covers both its
    // visibility and its text.
    QString errorShown() const {
        return page->errorView()->isVisibleTo(window.get()) ? page->errorView()->text() : QString();
    }
    // The open folder page (a closed one may wait for its deletion).
    DataDirSelectPage *folderPage() const {
        for (auto *p : window->findChildren<DataDirSelectPage *>())
            if (!p->isClosed()) return p;
        return nullptr;
    }
    // Reads the configuration again, as the watch would (test mode runs none).
    void reload() { awaitTask(provider->loadConfig()); }

    std::shared_ptr<BitcoinConfProvider> provider;
    std::unique_ptr<QWidget> window;
    NetworkSwitchPage *page = nullptr;
    // A count and not a flag, so that a page closing twice shows up as 2.
    int closes = 0;
};

TEST_F(NetworkSwitchPageTest, OffersTheCapableNetworksWithSignetRecommendedAndPreselected) {
    configs("networks", {{"ids", {"mainnet", "signet", "regtest"}}});
    open();
    EXPECT_EQ(page->message()->text(), QStringLiteral("Cravels are not enabled on ") +
                                           NetworkExtensions::toDisplayName(BITCOIN_NETWORK_MAINNET) +
                                           " yet.\nYou must switch to Yssel, Signet, or Regtest to use sidechains.");
    // The daemon lists mainnet too, but it is left out of the options because it cannot run
    // sidechains.
    EXPECT_EQ(labels(), QStringList({"Brask-Signet (Recommended)", "Regtest"}));
    EXPECT_EQ(page->dropdown()->value(), QString("signet"));
    EXPECT_FALSE(page->errorView()->isVisibleTo(window.get()));
    EXPECT_EQ(closes, 0) << "mainnet cannot run sidechains";
}

TEST_F(NetworkSwitchPageTest, WithOnlyRegtestListedTheSwitchGoesToRegtestAndThePageCloses) {
    configs("networks", {{"ids", {"mainnet", "regtest"}}});
    open();
    EXPECT_EQ(labels(), QStringList({"Regtest"}));
    // The model still holds its default, signet, which is not on offer here. The dropdown falls
    // back to the one option there is, and the request below shows that the switch follows the
    // dropdown's value and not the stale default.
    EXPECT_EQ(page->model().selectedId(), "signet");
    EXPECT_EQ(page->dropdown()->value(), QString("regtest"));
    pressSwitch();
    ASSERT_TRUE(pollUntil([&] { return closes == 1; }));
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_REGTEST);
    EXPECT_EQ(daemon->calls("SetBitcoinConfigNetwork").back()["payload"]["network"], "regtest");
}

TEST_F(NetworkSwitchPageTest, WithNoCapableOptionThePageStaysAndOptionsThatArriveLaterShowUp) {
    configs("networks", {{"ids", {"mainnet", "testnet"}}});
    open();
    EXPECT_TRUE(labels().isEmpty());
    // There is nothing to switch to, so no request goes out, and the page reports the unchanged
    // network as an error.
    pressSwitch();
    EXPECT_EQ(errorShown(), "Error switching network: the network did not change");
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(page->switchButton()->isLoading()) << "the button works again";
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0);

    configs("networks", {{"ids", {"mainnet", "yssel", "signet"}}});
    reload();
    ASSERT_TRUE(pollUntil([&] { return labels().size() == 2; }));
    // The options keep the daemon's order: the recommended network is marked, not moved to the
    // front.
    EXPECT_EQ(labels(), QStringList({"Yssel", "Brask-Signet (Recommended)"}));
    // Nothing has been picked since the options arrived, so the default applies and the switch
    // goes to signet although Yssel is listed first.
    pressSwitch();
    ASSERT_TRUE(pollUntil([&] { return closes == 1; }));
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_SIGNET);
}

TEST_F(NetworkSwitchPageTest, APrivateConfigurationOrAnIgnoredSwitchStaysUntilTheNetworkReallyChanges) {
    configs("bitcoin", {{"fields", {{"hasPrivateConf", true}}}});
    open();
    pressSwitch();
    EXPECT_EQ(errorShown(), "Error switching network: the network did not change") << "a private configuration";
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0);
    EXPECT_EQ(closes, 0);

    // Empty fields take the private configuration back. Without the reload the provider would
    // still hold it, and the next press would again send nothing.
    configs("bitcoin", {{"fields", Json::object()}});
    reload();
    // The daemon now accepts the request but keeps its network. The page must therefore judge by
    // the network the provider shows afterwards, not by the reply.
    configs("switch-ignored", {{"on", true}});
    pressSwitch();
    EXPECT_EQ(errorShown(), "Error switching network: the network did not change");
    // The first press sent nothing, so the single call comes from the second press.
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 1) << "accepted, not carried out";
    EXPECT_EQ(closes, 0);

    // The switch settles later: the page closes as soon as the provider shows it.
    configs("network", {{"id", "signet"}});
    reload();
    ASSERT_TRUE(pollUntil([&] { return closes == 1; }));
}

TEST_F(NetworkSwitchPageTest, ASwitchTheDaemonNeverAnswersEndsAtItsTimeLimitAndTheButtonWorksAgain) {
    // Made before open(), so that the timers started from there on run on the fake clock.
    FakeClock clock;
    open();
    // Stalls only after open(), which itself waits for answers from the daemon.
    daemon->post("/connections/stall", {{"on", true}});
    // Clicks directly because pressSwitch() would wait for an idle button, which comes only once
    // the clock has been moved on.
    page->switchButton()->click();
    settle(50);
    EXPECT_TRUE(page->switchButton()->isLoading());
    advance(clock, 35'000, 500);
    ASSERT_TRUE(pollUntil([&] { return !page->switchButton()->isLoading(); }, 20000));
    settle(20);
    // Only the start of the text is compared, as the rest depends on how the timeout is worded.
    EXPECT_TRUE(errorShown().startsWith("Error switching network: ")) << errorShown().toStdString();
    EXPECT_EQ(closes, 0);
    daemon->post("/connections/stall", {{"on", false}});
}

TEST_F(NetworkSwitchPageTest, AFolderPlanOpensTheFolderPageWhoseBackAndCancelDeclineAndWhoseConfirmSendsTheFolder) {
    configs("plan", {{"fields", {{"mustSelectDatadir", true}}}});
    open();
    // Sets the choice in both the dropdown and the model, so that the two agree on yssel when the
    // button is pressed.
    page->dropdown()->setValue(QString("yssel"));
    page->model().select("yssel");
    const QString declined = "Error switching network: network change to BITCOIN_NETWORK_YSSEL declined";

    // "Cancel", then the page's back button: both leave without a folder.
    for (const bool useBack : {false, true}) {
        // pressSwitch() does not fit here: the switch stays pending while the folder page waits
        // for an answer.
        page->switchButton()->click();
        ASSERT_TRUE(pollUntil([&] { return folderPage() != nullptr; }, 20000));
        EXPECT_EQ(folderPage()->findChild<VeskTextView *>("dataDirSubtitle")->text(),
                  DataDirSelectPage::subtitleFor(BITCOIN_NETWORK_YSSEL));
        if (useBack) folderPage()->close(std::nullopt); // what the app bar's back does
        else folderPage()->cancelButton()->click();
        ASSERT_TRUE(pollUntil([&] { return errorShown() == declined; }, 20000)) << errorShown().toStdString();
        // folderPage() skips closed pages, so null means that the page has closed, even if its
        // deletion is still to come.
        EXPECT_EQ(folderPage(), nullptr);
    }
    // The folder is asked for before anything is sent, so two declined switches leave no request
    // behind.
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0);

    QTemporaryDir folder;
    // Gives the folder one entry, so the list taken next is just "blocks", and an entry added,
    // renamed or removed at the top level would change it.
    QDir(folder.path()).mkdir("blocks");
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    page->switchButton()->click();
    ASSERT_TRUE(pollUntil([&] { return folderPage() != nullptr; }, 20000));
    VeskDialogSeam::answerNext(folder.path());
    folderPage()->browseButton()->click();
    ASSERT_TRUE(pollUntil([&] { return folderPage()->selectedPath().has_value(); }));
    // Confirming lets the waiting switch go on; the switch button is not pressed again.
    folderPage()->confirmButton()->click();
    ASSERT_TRUE(pollUntil([&] { return closes == 1; }, 20000));
    // Compares the whole payload, so an extra or missing field fails as well as a wrong folder.
    EXPECT_EQ(daemon->calls("SetBitcoinConfigNetwork").back()["payload"],
              (Json{{"network", "yssel"}, {"dataDir", folder.path().toStdString()}}));
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_YSSEL);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "the page never touches the folder";
}

} // namespace
