#include "app/RidovuviModule.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/config/ChainsConfigProvider.h"
#include "core/config/KnownBinaries.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/RidovuviRPC.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/BackendStateProvider.h"
#include "core/providers/chain/SidechainBMMProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/config/EnforcerConfProvider.h"
#include "core/providers/downloads/DownloadProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/providers/network/NetworkScopedRegistry.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/providers/notifications/NotificationProvider.h"
#include "core/providers/prices/PriceProvider.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/providers/updates/UpdateProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OfflinePrices.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "ui/config/SidechainDisplayName.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainDependencies.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/SidechainStartup.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

// Every service the set-up registers, as the locator answers it.
std::vector<std::pair<std::string, const void *>> registeredServices() {
    // Pairs of type name and bare address, so two snapshots compare equal only if every name still
    // answers with the same object. The addresses own nothing and mean something only while the
    // locator holds the services.
    std::vector<std::pair<std::string, const void *>> out;
    auto add = [&out](const char *name, const void *object) { out.emplace_back(name, object); };
// #T turns the type into its text, which lets a failed check name the service. An interface is
// looked up under its own type and gets its own entry beside the class that implements it.
#define SERVICE(T) add(#T, locator().get<T>().get())
    SERVICE(Logger);
    SERVICE(ClientSettings);
    SERVICE(DorvaneClientSettings);
    SERVICE(SettingsProvider);
    SERVICE(FormatterProvider);
    SERVICE(BitcoinConfProvider);
    SERVICE(BitcoinConfSource);
    SERVICE(BitcoinNetworkInfo);
    SERVICE(BitcoinDataDirSource);
    SERVICE(EnforcerConfProvider);
    SERVICE(EnforcerConfSource);
    SERVICE(ChainsConfigProvider);
    SERVICE(LogProvider);
    SERVICE(BinaryProvider);
    SERVICE(BinaryListSource);
    SERVICE(BinaryListEditor);
    SERVICE(BitcoindConnection);
    SERVICE(EnforcerRPC);
    SERVICE(RidovuviRPC);
    SERVICE(SidechainRPC);
    SERVICE(OrchestratorRPC);
    SERVICE(NodeModeProvider);
    SERVICE(NetworkScopedRegistry);
    SERVICE(AppRouter);
    SERVICE(DownloadProvider);
    SERVICE(UpdateProvider);
    SERVICE(SidechainDisplayName);
    SERVICE(SidechainModule);
    SERVICE(WalletReaderProvider);
    SERVICE(WalletReaderSource);
    SERVICE(WalletWriterProvider);
    SERVICE(SidechainBMMProvider);
    SERVICE(SidechainBalanceProvider);
    SERVICE(BalanceProvider);
    SERVICE(AddressProvider);
    SERVICE(SyncProvider);
    SERVICE(SidechainTransactionsProvider);
    SERVICE(PriceProvider);
    SERVICE(NotificationProvider);
    SERVICE(NotificationSink);
    SERVICE(BackendStateFactory);
#undef SERVICE
    return out;
}

// Handed over as a function, which the set-up calls for the binaries to add to its own. The tests
// expect this one at the end of the list, after the four others.
QList<BinaryPtr> orchestratorDaemon() {
    QList<BinaryPtr> extra;
    extra.append(std::make_shared<Craveld>());
    return extra;
}

// Holds what one test needs on disk and on the network, and puts the process-wide state back
// afterwards. A test calls setUp() or SidechainStartup::init itself, so it can prepare the
// daemon's answers or the data folder first.
struct StartupTest : ::testing::Test {
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        registerOfflinePriceEndpoints();
        SidechainStartup::resetForTests();
        // The port has to be chosen before the options are built, because instancePort() is read
        // for --port just below and again by the app's client. Read earlier, it could send the
        // daemon and the client to different ports.
        instance.useFreeInstancePort();
        StandinDaemon::Options options;
        options.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        // Up before any test body runs, since the set-up already asks the daemon for its
        // configuration.
        daemon->start();
    }
    void TearDown() override {
        // Start-up may have failed before this provider was registered, as in the test with a file
        // for a data folder, so its absence is accepted here.
        if (auto binaries = locator().maybeGet<BinaryProvider>()) binaries->dispose();
        // Detached boot steps end on this turn of the loop, before the services go.
        runEventLoopFor(50);
        locator().reset();
        SidechainStartup::resetForTests();
        Environment::overrideInTest(std::nullopt);
    }

    // One run of the dependency set-up, written so that it can be repeated within a test. The
    // coroutine uses the fixture through this, so a test has to await the returned task before it
    // ends. The factory ignores the binary it is given and answers with the module's own RPC; as a
    // local of the coroutine it stays alive across the co_await.
    QCoro::Task<void> setUp() {
        auto factory = [this](const BinaryPtr &) { return module->registerRPC(locator()); };
        // Module and logger are registered ahead of the call below, whose registerRouter argument
        // is already evaluated before the set-up itself is entered. A second run offers the very
        // same module object again.
        locator().registerSingleton<SidechainModule>(module);
        locator().registerSingleton<Logger>(debugLog.logger());
        co_await SidechainDependencies::initSidechainDependencies(orchestratorDaemon, instance.dataDir(), factory,
                                                                  debugLog.logger(), module->registerRouter(locator()));
    }

    // Members are destroyed in reverse order, so the daemon goes before the log and the instance
    // whose folder it was given.
    TempInstance instance;
    DebugLogFile debugLog;
    std::unique_ptr<StandinDaemon> daemon;
    // Shared with the locator, so the module outlives each reset of it.
    std::shared_ptr<RidovuviModule> module = std::make_shared<RidovuviModule>();
};

} // namespace

// Takes a snapshot of the services after each of two runs and compares them, then checks what a
// repeated run could double: boot arguments, binaries and block listeners.
TEST_F(StartupTest, RunningTheSetUpTwiceRegistersEveryServiceOnceAndEachAnswers) {
    awaitTask(setUp(), 30000);
    const auto first = registeredServices();
    for (const auto &[name, object] : first) EXPECT_TRUE(object) << name;

    awaitTask(setUp(), 30000);
    EXPECT_EQ(registeredServices(), first) << "a second run replaced a service";

    const auto binaries = locator().get<BinaryProvider>();
    // The provider is cast to the interface before its address is taken. A base class can lie at
    // an offset inside the object, so comparing the plain addresses could report two objects where
    // there is one.
    EXPECT_EQ(static_cast<const void *>(locator().get<BinaryListSource>().get()),
              static_cast<const void *>(static_cast<BinaryListSource *>(binaries.get())));
    QStringList kinds;
    // Stays empty if no binary of the node's type is listed, and the count below is then 0 instead
    // of 1.
    QStringList headless;
    for (const BinaryPtr &binary : binaries->binaries()) {
        kinds << binary->className();
        if (binary->type() == orchestrator::v1::BINARY_TYPE_RIDOVUVI) headless = binary->extraBootArgs();
    }
    EXPECT_EQ(kinds, QStringList({"BitcoinCore", "Enforcer", "GRPCurl", "Ridovuvi", "Craveld"}));
    // Exactly one: 0 would mean that the flag was never added, 2 that the second run appended it
    // again.
    EXPECT_EQ(headless.count(QStringLiteral("--headless")), 1);

    EXPECT_EQ(
        static_cast<const void *>(locator().get<BalanceProvider>().get()),
        static_cast<const void *>(static_cast<BalanceProvider *>(locator().get<SidechainBalanceProvider>().get())));
    // The balances and the sidechain's transactions each listen to new blocks once,
    // however often the set-up ran.
    EXPECT_EQ(locator().get<SyncProvider>()->newBlockReceiverCount(), 2);
    // A page's outcome reported through the sink lands in the one notification history.
    locator().get<NotificationSink>()->add(QStringLiteral("Reserved"), DialogType::success, QStringLiteral("Success"));
    // Ends the test on an empty history, on which first() must not be called.
    ASSERT_FALSE(locator().get<NotificationProvider>()->history().isEmpty());
    EXPECT_EQ(locator().get<NotificationProvider>()->history().first().content, QStringLiteral("Reserved"));
    EXPECT_TRUE(isSidechainApp());
    EXPECT_EQ(SidechainDisplayName::current(), QStringLiteral("Ridovuvi"));
    const auto orchestrator = locator().get<OrchestratorRPC>();
    EXPECT_EQ(orchestrator->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(orchestrator->port, instancePort());
    // The credentials setting was read before any client could use it.
    EXPECT_NO_THROW(CoreConnectionSettings::fallbackCredentials());
}

// The window waits for the slower of the two configuration reads rather than
// for both in turn: the enforcer's read is on the daemon while the Bitcoin
// one is unanswered. Its answer is still taken in after the Bitcoin provider
// is registered, as both are once the first read's wait runs out.
TEST_F(StartupTest, TheBitcoinAndEnforcerConfigurationReadsGoOutTogether) {
    FakeClock clock;
    // Set before the set-up starts, so that its first GetBitcoinConfig is the one held back for 60
    // seconds; with times at 1, a later call is answered normally.
    daemon->post("/faults", {{"method", "GetBitcoinConfig"}, {"delayMs", 60'000}, {"times", 1}});
    // The coroutine runs at once up to its first suspension, so the reads are under way while the
    // test still holds the unfinished task.
    auto running = setUp();
    EXPECT_TRUE(pollUntil([&] { return daemon->callCount({"GetEnforcerConfig"}) == 1; }))
        << "the enforcer's read waited for the Bitcoin one";
    EXPECT_FALSE(daemon->answered("GetBitcoinConfig"));
    // The enforcer's request is out, but its provider must not be there yet, because the Bitcoin
    // one comes first.
    EXPECT_FALSE(locator().isRegistered<EnforcerConfProvider>());
    // Ends the wait for the first load by moving the fake clock exactly that far, without sitting
    // through it.
    clock.advance(BitcoinConfProvider::kFirstLoadWaitMs);
    awaitTask(std::move(running), 30000);
    EXPECT_TRUE(locator().get<EnforcerConfProvider>()->hasConfig());
    // The held answer never arrived in time, so the Bitcoin provider is registered without a
    // configuration while the enforcer's has one.
    EXPECT_FALSE(locator().get<BitcoinConfProvider>()->hasConfig());
}

// Uses heights 50 and then 3: a provider that still remembered 50 after the switch would have no
// reason to report 3 as new.
TEST_F(StartupTest, ANetworkSwitchResetsTheSyncProviderSoTheNewChainsFirstHeightIsANewBlock) {
    awaitTask(setUp(), 30000);
    const auto sync = locator().get<SyncProvider>();
    std::vector<int> heights;
    QObject receiver;
    // The handler writes to heights by reference, so the vector and the receiver both have to stay
    // in scope while blocks can be reported.
    sync->onNewBlock(&receiver, [&heights](int height) { heights.push_back(height); });
    daemon->post("/state/sync/pin", {{"chain", "mainchain"}, {"fields", {{"blocks", 50}, {"headers", 50}}}});
    // The set-up's own first fetch may still be out (a fetch meanwhile asks nothing).
    ASSERT_TRUE(pollUntil(
        [&] {
            awaitTask(sync->fetch());
            return sync->lastBlockHeight() == 50;
        },
        10000));
    // Looks at the last height only, as one from before the pin may have been reported ahead of
    // it.
    ASSERT_EQ(heights.back(), 50);

    // The new network starts lower than the old one's highest block.
    daemon->post("/state/sync/pin", {{"chain", "mainchain"}, {"fields", {{"blocks", 3}, {"headers", 3}}}});
    QObject page;
    awaitTask(locator().get<BitcoinConfProvider>()->swapNetworkById(&page, QStringLiteral("regtest")), 30000);
    EXPECT_EQ(locator().get<BitcoinConfProvider>()->network(), orchestrator::v1::BITCOIN_NETWORK_REGTEST);
    // Nothing is fetched by hand this time, unlike in the loop above: the switch itself has to
    // bring the new height in.
    ASSERT_TRUE(pollUntil([&] { return sync->lastBlockHeight() == 3; }, 10000));
    EXPECT_EQ(heights.back(), 3);
}

TEST_F(StartupTest, WithNoConfiguredRidovuviTheNodeIsTheClassDefaultBootingHeadlessOnce) {
    QTemporaryDir assets;
    QFile seed(assets.filePath(QStringLiteral("chains_config.json")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    // A valid configuration without a single binary, so the node's entry can only come from the
    // class default.
    seed.write(R"({"version": 1, "binaries": {}})");
    // Closing writes out the buffered text before the provider reads the file.
    seed.close();
    const auto chains =
        awaitTask(ChainsConfigProvider::create(instance.dorvaneDir(), true, ChainsConfigAssets(assets.path())));
    const QList<BinaryPtr> list = SidechainDependencies::initialBinaries(orchestratorDaemon(), *chains);
    // Guards the fixed positions below: four binaries of the set-up's own, then the orchestrator's
    // at index 4.
    ASSERT_EQ(list.size(), 5);
    const BinaryPtr defaults = defaultBinaryFor(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
    EXPECT_EQ(list[3]->className(), QStringLiteral("Ridovuvi"));
    EXPECT_EQ(list[3]->name(), defaults->name());
    // Compares the whole list, so a missing flag and a doubled one both fail.
    EXPECT_EQ(list[3]->extraBootArgs(), QStringList({"--headless"}));
    EXPECT_EQ(list[4]->className(), QStringLiteral("Craveld"));
    // Created outside the set-up, so it is disposed of here; TearDown disposes of the
    // BinaryProvider only.
    chains->dispose();
}

// An empty argument makes init boot the app, while a JSON object naming the data folder and the
// log file marks a further window. The second call has to hand back the first one's logger, leave
// the services as they are and make none of the watched calls.
TEST_F(StartupTest, ASecondWindowOfTheProcessChecksItsArgumentAndStartsNothing) {
    const auto first = awaitTask(SidechainStartup::init(module, QString()), 30000);
    EXPECT_EQ(first.dataDir, instance.dataDir());
    EXPECT_EQ(first.logFile, QDir(instance.dataDir()).filePath(QStringLiteral("debug.log")));
    // The boot it started hot-starts the chain at the daemon that is up.
    ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("StartWithL1")).size() == 1; }, 10000));
    // The first boot's own calls and streams are all in before the log is
    // cleared, so that what follows counts only the second window's.
    const QStringList watched = {"ListBinaries", "StartWithL1", "StreamLogs", "WatchBinaries", "WatchSyncStatus"};
    ASSERT_TRUE(awaitCallsSettled(*daemon, watched));
    const auto services = registeredServices();
    // The views' node settings come through the daemon.
    EXPECT_TRUE(std::dynamic_pointer_cast<BackendSidechainConfProvider>(locator().get<GenericSidechainConfProvider>()));
    EXPECT_TRUE(locator().get<SidechainConfSource>());
    daemon->control("DELETE", QStringLiteral("/calls"));

    const Json argument = {{"window_type", "logs"},
                           {"window_title", "Logs"},
                           {"application_dir", instance.dataDir().toStdString()},
                           {"log_file", first.logFile.toStdString()}};
    const auto second = awaitTask(SidechainStartup::init(module, QString::fromStdString(argument.dump())), 5000);
    EXPECT_EQ(second.logger, first.logger);
    EXPECT_EQ(registeredServices(), services);
    // That a call does not come cannot be polled for, so a late one gets half a second to show up.
    runEventLoopFor(500);
    for (const QString &method : watched) EXPECT_TRUE(daemon->calls(method).empty()) << method.toStdString();

    const struct {
        const char *argument;
        // Null where any exception will do and its wording is left open, as for text that is no
        // JSON at all.
        const char *error;
    } bad[] = {
        {R"({"application_dir": "/tmp", "log_file": null})", SidechainStartup::kArgumentError},
        {R"({"application_dir": "/tmp"})", SidechainStartup::kArgumentError},
        {R"({"log_file": "/tmp/debug.log"})", SidechainStartup::kArgumentError},
        {R"({"application_dir": 7, "log_file": "/tmp/debug.log"})",
         "the window argument's application_dir is number, not a text"},
        {R"(["application_dir", "log_file"])", "the window argument is no JSON object"},
        {"logs", nullptr},
    };
    for (const auto &c : bad) {
        try {
            awaitTask(SidechainStartup::init(module, QString::fromLatin1(c.argument)));
            // Records the failure without leaving the test, so the remaining arguments are still
            // tried.
            ADD_FAILURE() << "no error for " << c.argument;
        } catch (const std::exception &e) {
            if (c.error) {
                EXPECT_STREQ(e.what(), c.error) << c.argument;
            }
        }
    }
}

// The error has to name the offending path, and it has to come before the binaries are registered,
// so that a failed start leaves no BinaryProvider behind.
TEST_F(StartupTest, ADataFolderThatIsAFileFailsStartUpInWords) {
    const QString file = instance.useFileAsDataDir();
    try {
        awaitTask(SidechainStartup::init(module, QString()));
        FAIL() << "start-up went on";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
    }
    EXPECT_FALSE(locator().isRegistered<BinaryProvider>());
}
