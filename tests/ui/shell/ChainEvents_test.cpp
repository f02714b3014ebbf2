/*
 * Checks how chain activity becomes notifications and how a notification leads back to a tab. A
 * deposit posted to the daemon reaches the transactions provider by a fetch; the running chain
 * events compare it with what they already know, add a notification once it is confirmed, and open
 * the matching tab through a navigator when its toast is pressed. History is kept in a store that
 * outlives each run, which is how a restart is imitated. The remaining tests cover the watcher's
 * lifetime, tied to a window object, and the handler that turns a notification's chain and tab
 * data into navigation.
 */
#include "ui/shell/ChainEvents.h"

#include "core/config/KnownBinaries.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/settings/ClientSettings.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/shell/TestChainModule.h"
#include "ui/routing/ShellRoutes.h"

namespace {

using namespace orchestrator::v1;

class ChainEventsTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        FakeBinaryList::registerNew({std::make_shared<Ridovuvi>()});
        FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_MAINNET);
        store = std::make_shared<MemoryStore>();
        // Registration follows the dependencies: client settings before the settings provider, and
        // that before the formatter, which is given it directly.
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(store, nullptr));
        auto settings = std::make_shared<SettingsProvider>();
        locator().registerSingleton<SettingsProvider>(settings);
        locator().registerSingleton(std::make_shared<FormatterProvider>(settings));
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        // The explicit template argument registers the client under the general SidechainRPC type
        // instead of its concrete one.
        locator().registerSingleton<SidechainRPC>(rpc);
        startBinary("ridovuvi");
    }

    // Posts a deposit that stays unconfirmed until mine() is called. The returned outpoint is what
    // the notification's id ends with.
    QString deposit(qint64 sats) {
        return QString::fromStdString(
            daemon.post("/state/node/deposit", {{"sats", sats}})["outpoint"].get<std::string>());
    }
    void mine() { daemon.post("/state/sync/mine", {{"count", 1}}); }
    // A fetch of its own, after any the provider started itself.
    static void fetchNow(SidechainTransactionsProvider &transactions) {
        // A fetch already under way may have read the node before the test's latest change, so it
        // has to finish before a new one can be relied on.
        pollUntil([&] { return !transactions.fetching(); });
        awaitTask(transactions.fetch());
    }

    // A main window's run: fresh providers over the same store and daemon.
    struct Run {
        std::shared_ptr<NotificationProvider> notifications = std::make_shared<NotificationProvider>();
        std::shared_ptr<SidechainTransactionsProvider> transactions = std::make_shared<SidechainTransactionsProvider>();
        std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
        ChainEvents::Disposer stop;
        // The waits come before the start on purpose. The saved history must be loaded for known
        // ids to be recognised, and the first list of outputs must be in so that older deposits
        // count as already there.
        Run(std::shared_ptr<const SidechainModule> module) {
            awaitTask(notifications->loaded().wait());
            pollUntil([this] { return transactions->utxosLoaded() && !transactions->fetching(); });
            stop = ChainEvents::startChainEvents(module, navigator, notifications, transactions);
        }
        // Stops the events first, so that nothing is still watching the transactions provider when
        // it is disposed.
        ~Run() {
            stop();
            transactions->dispose();
        }
    };

    // Belongs to the fixture and not to a Run, so what one run saves the next can load.
    std::shared_ptr<MemoryStore> store;
    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<TestChainModule> module = std::make_shared<TestChainModule>();
};

TEST_F(ChainEventsTest, OnlyANewlyConfirmedDepositIsAnnouncedOnceAndNeverAgainAfterARestart) {
    // Confirmed before any run starts, these two form the starting state that must stay silent.
    deposit(10'000);
    deposit(20'000);
    mine();
    QString third;
    {
        Run run(module);
        EXPECT_EQ(*module->ownSourcesStarted, 1);
        EXPECT_TRUE(run.notifications->history().isEmpty()) << "deposits there at start are no news";

        // At 100,000,000 sats to the bitcoin this is 1.5 BTC, which the formatter writes as
        // 1.5000,0000 in the text checked below.
        third = deposit(150'000'000);
        fetchNow(*run.transactions);
        EXPECT_TRUE(run.notifications->history().isEmpty()) << "unconfirmed";

        mine();
        fetchNow(*run.transactions);
        ASSERT_EQ(run.notifications->history().size(), 1);
        const NotificationItem &item = run.notifications->history()[0];
        EXPECT_EQ(item.id, "deposit-ridovuvi-" + third);
        EXPECT_EQ(item.title, "Deposit received on Ridovuvi");
        EXPECT_EQ(item.content, "1.5000,0000 BTC is in your Ridovuvi wallet.");
        EXPECT_EQ(item.dialogType, DialogType::success);
        EXPECT_EQ(item.action, "sidechain-tab");
        // The data is a list of pairs, so their order is part of the comparison: chain first, then
        // tab.
        const QList<QPair<QString, QString>> data{{"chain", "ridovuvi"}, {"tab", "ParentChainRoute"}};
        EXPECT_EQ(item.data, data);
        EXPECT_EQ(run.notifications->toasts().size(), 1);

        // The toast opens the tab and leaves the notification unread.
        run.notifications->toasts()[0].onPressed();
        pollUntil([&] { return !run.navigator->opened.isEmpty(); });
        EXPECT_EQ(run.navigator->opened, QStringList({"ParentChainRoute"}));
        EXPECT_FALSE(run.notifications->history()[0].read);

        // Fetching the same confirmed deposit again must not announce it twice.
        fetchNow(*run.transactions);
        EXPECT_EQ(run.notifications->history().size(), 1);
        // Saving happens in the background. Leaving the scope before the history is in the store
        // would give the next run nothing to load.
        pollUntil([&] { return store->value("notification_history").has_value(); });
    }
    EXPECT_EQ(*module->ownSourcesStopped, 1);

    // The third deposit is now part of the starting state, and its notification comes from the
    // store: one entry in the history but no toast.
    Run restarted(module);
    EXPECT_EQ(restarted.notifications->history().size(), 1);
    EXPECT_TRUE(restarted.notifications->toasts().isEmpty());
    // Even an event posted again is known by its id.
    ChainEvent again{"deposit-ridovuvi-" + third, "Deposit received on Ridovuvi", "again", ParentChainRoute()};
    // Same id but different content: the id alone decides, so nothing is added and no toast
    // appears.
    ChainEvents::postChainEvent(*restarted.notifications, *module, restarted.navigator, again);
    EXPECT_EQ(restarted.notifications->history().size(), 1);
    EXPECT_TRUE(restarted.notifications->toasts().isEmpty());
}

TEST_F(ChainEventsTest, TheMainWindowsEventsStopWithTheWindowAndLetGoOfItsProviders) {
    auto notifications = std::make_shared<NotificationProvider>();
    auto transactions = std::make_shared<SidechainTransactionsProvider>();
    locator().registerSingleton(notifications);
    locator().registerSingleton(transactions);
    locator().registerSingleton<ChainNavigator>(std::make_shared<RecordingNavigator>());
    // Counted after registration, so the locator's own references are part of the baseline and
    // only what the events hold shows as a difference.
    const long notificationHolds = notifications.use_count();
    const long transactionHolds = transactions.use_count();

    // A plain QObject is enough, as the events depend only on the window's destruction. It sits in
    // a unique_ptr so the test can choose that moment.
    auto window = std::make_unique<QObject>();
    ChainEvents::startForMainWindow(module, *window);
    EXPECT_EQ(*module->ownSourcesStarted, 1);
    EXPECT_GT(transactions.use_count(), transactionHolds);

    // A watcher left running would hold the providers while their signals
    // hold it: none of them would ever be freed.
    window.reset();
    EXPECT_EQ(*module->ownSourcesStopped, 1);
    // Back to the exact baseline: a single reference left in a connection or closure would make
    // this count higher.
    EXPECT_EQ(transactions.use_count(), transactionHolds);
    EXPECT_EQ(notifications.use_count(), notificationHolds);
    transactions->dispose();
}

TEST_F(ChainEventsTest, TheTabHandlerAnswersTrueOnlyForThisChainAndAShellTab) {
    auto navigator = std::make_shared<RecordingNavigator>();
    const std::shared_ptr<const SidechainModule> chainModule = module;
    // The handler gets two lookups, one from chain key to module and one from module to navigator.
    // An unknown key gives null, which has to end in false and not in a navigation.
    auto handler = ChainEvents::sidechainTabHandler(
        [chainModule](const QString &key) { return key == "ridovuvi" ? chainModule : nullptr; },
        [navigator](const SidechainModule &) { return navigator; });
    struct Case {
        QList<QPair<QString, QString>> data;
        bool handled;
    };
    // The first two cases are complete and name a tab of this chain. The others each break one
    // thing: a foreign chain, an unknown tab, no chain, no tab.
    const std::vector<Case> cases{
        {{{"chain", "ridovuvi"}, {"tab", "ParentChainRoute"}}, true},
        {{{"chain", "ridovuvi"}, {"tab", "SecondTabRoute"}}, true},
        {{{"chain", "other"}, {"tab", "ParentChainRoute"}}, false},
        {{{"chain", "ridovuvi"}, {"tab", "NoSuchRoute"}}, false},
        {{{"tab", "ParentChainRoute"}}, false},
        {{{"chain", "ridovuvi"}}, false},
    };
    for (const Case &c : cases) {
        NotificationItem item;
        item.data = c.data;
        EXPECT_EQ(awaitTask(handler(nullptr, item)), c.handled) << c.data.size();
    }
    // The four refused cases opened nothing; the two accepted ones appear in the order they were
    // handled.
    EXPECT_EQ(navigator->opened, QStringList({"ParentChainRoute", "SecondTabRoute"}));
    EXPECT_EQ(ChainEvents::chainTabNamed(*module, "ConsoleTabRoute")->name, "ConsoleTabRoute");
}

} // namespace
