#include "ui/shell/SidechainDependencies.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/config/ChainsConfigProvider.h"
#include "core/config/KnownBinaries.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/paths/BinaryStaging.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/BackendStateProvider.h"
#include "core/providers/chain/SidechainBMMProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/config/DataDirPrompt.h"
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
#include "core/rpcs/clients/EnforcerLive.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/settings/DorvaneSettingValue.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/SidechainDisplayName.h"
#include "ui/pages/network/DataDirSelectPage.h"
#include "ui/shell/AppRouter.h"

#include <QDir>

using namespace orchestrator::v1;

namespace SidechainDependencies {
namespace {

// The registered T, or the one create() makes, registered (lazily, answering
// that instance) only when T was absent.
template <class T, class Create>
QCoro::Task<std::shared_ptr<T>> registeredOr(Create create) {
    if (auto existing = locator().maybeGet<T>()) co_return existing;
    std::shared_ptr<T> made = co_await create();
    locator().registerLazySingleton<T>([made] { return made; });
    co_return made;
}

std::shared_ptr<ClientSettings> storeSettings(const QString &folder, const std::shared_ptr<Logger> &log) {
    return std::make_shared<ClientSettings>(KeyValueStore::create(folder), log);
}

void ensureFolder(const QString &folder) {
    if (!QDir().mkpath(folder)) {
        const QString why = diagnosePath(folder).value_or(QStringLiteral("could not create ") + folder);
        throw FileSystemError(why.toStdString());
    }
}

BinaryPtr firstOfType(const QList<BinaryPtr> &binaries, BinaryType type) {
    for (const BinaryPtr &binary : binaries)
        if (binary->type() == type) return binary;
    return nullptr;
}

void registerDaemonClients() {
    if (!locator().isRegistered<BitcoindConnection>()) {
        auto bitcoind = std::make_shared<BitcoindConnection>();
        locator().registerLazySingleton<BitcoindConnection>([bitcoind] { return bitcoind; });
    }
    if (!locator().isRegistered<EnforcerRPC>())
        locator().registerSingleton<EnforcerRPC>(std::make_shared<EnforcerLive>(instancePort()));
    // How the boot makes the state mirror once it has the orchestrator client.
    if (!locator().isRegistered<BackendStateFactory>())
        locator().registerSingleton(std::make_shared<BackendStateFactory>(BackendStateProvider::factory()));
}

// One object under both balance types; after a network switch the old
// network's balances must go.
void registerBalanceProviders(const std::shared_ptr<SidechainRPC> &chainClient) {
    if (!locator().isRegistered<SidechainBalanceProvider>()) {
        locator().registerLazySingleton<SidechainBalanceProvider>(
            [chainClient] { return std::make_shared<SidechainBalanceProvider>(chainClient); });
        NetworkScopedRegistry::shared()->enrolLazy<SidechainBalanceProvider>();
    }
    locator().registerLazySingleton<BalanceProvider>(
        [] { return std::static_pointer_cast<BalanceProvider>(locator().get<SidechainBalanceProvider>()); });
}

// Unless one is registered, a sync provider named for the chain client's
// chain, registered and fetching. Enrolled for network resets, or the old
// network's highest block would hold back the new one's new-block signal.
void registerSyncProvider(const std::shared_ptr<SidechainRPC> &chainClient) {
    if (locator().isRegistered<SyncProvider>()) return;
    QString name = QStringLiteral("Ridovuvi");
    if (chainClient) name = chainClient->chain()->name();
    auto sync = std::make_shared<SyncProvider>(SyncConnection{name});
    locator().registerLazySingleton<SyncProvider>([sync] { return sync; });
    NetworkScopedRegistry::shared()->enrol(sync);
    detach(sync->fetch(), "SyncProvider.fetch");
}

} // namespace

QList<BinaryPtr> initialBinaries(const QList<BinaryPtr> &extra, const ChainsConfigProvider &chains) {
    const QList<BinaryPtr> configured = chains.buildBinaries();
    QList<BinaryPtr> out;
    for (BinaryType type : {BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_GRPCURL, BINARY_TYPE_RIDOVUVI}) {
        BinaryPtr binary = firstOfType(configured, type);
        out.append(binary ? binary : defaultBinaryFor(type));
    }
    out.append(extra);
    out[3]->addBootArg(QStringLiteral("--headless"));
    return out;
}

QCoro::Task<void> initSidechainDependencies(InitialBinaries extraBinaries, QString appDir, RPCFactory rpcFactory,
                                            std::shared_ptr<Logger> log,
                                            [[maybe_unused]] std::shared_ptr<AppRouter> router) {
    const QString dorvaneDir = dorvaneDirFor(appDir);

    // Settings stores: the application's own and the sibling wallet's.
    auto appStore = [&]() -> QCoro::Task<std::shared_ptr<ClientSettings>> { co_return storeSettings(appDir, log); };
    const auto settings = co_await registeredOr<ClientSettings>(appStore);
    // Before any Bitcoin Core client reads its credentials.
    co_await CoreConnectionSettings::loadFallbackCredentials(settings);

    ensureFolder(dorvaneDir);
    LocalAuth::configure(dorvaneDir);
    auto siblingStore = [&]() -> QCoro::Task<std::shared_ptr<DorvaneClientSettings>> {
        co_return std::make_shared<DorvaneClientSettings>(KeyValueStore::create(dorvaneDir), log);
    };
    const auto dorvaneSettings = co_await registeredOr<DorvaneClientSettings>(siblingStore);

    const auto settingsProvider = co_await registeredOr<SettingsProvider>(&SettingsProvider::create);
    locator().registerLazySingleton<FormatterProvider>(
        [settingsProvider] { return std::make_shared<FormatterProvider>(settingsProvider); });

    // The wallet reader is created before the orchestrator client; the boot starts it.
    if (!locator().isRegistered<WalletReaderProvider>()) {
        auto reader = std::make_shared<WalletReaderProvider>();
        locator().registerLazySingleton<WalletReaderProvider>([reader] { return reader; });
        locator().registerAlias<WalletReaderSource, WalletReaderProvider>();
        // The old network's wallets must not outlive a switch.
        NetworkScopedRegistry::shared()->enrol(reader);
    }
    if (!locator().isRegistered<WalletWriterProvider>()) {
        auto writer = std::make_shared<WalletWriterProvider>(dorvaneDir);
        locator().registerLazySingleton<WalletWriterProvider>([writer] { return writer; });
        co_await writer->init();
    }

    // The configuration providers, each with its own connection to the daemon.
    // A network switch whose plan needs a data folder asks for it on a page.
    // Both first reads go out together, so the window waits for the slower
    // one rather than for both; the enforcer's answer is still taken in only
    // once the Bitcoin one is registered, which hides its secrets in the
    // enforcer's failure log.
    if (!DataDirPrompt::current()) DataDirPrompt::install(promptForBitcoinDataDir);
    std::optional<QCoro::Task<std::shared_ptr<BitcoinConfProvider>>> bitcoinConf;
    if (!locator().isRegistered<BitcoinConfProvider>()) bitcoinConf.emplace(BitcoinConfProvider::create());
    std::optional<EnforcerConfProvider::FirstRead> enforcerRead;
    if (!locator().isRegistered<EnforcerConfProvider>()) enforcerRead.emplace(EnforcerConfProvider::sendFirstRead());
    if (bitcoinConf) BitcoinConfProvider::registerInLocator(co_await std::move(*bitcoinConf));
    if (enforcerRead)
        EnforcerConfProvider::registerInLocator(co_await EnforcerConfProvider::create(std::move(*enforcerRead)));

    // The chains configuration, then the shipped executables.
    if (!locator().isRegistered<ChainsConfigProvider>()) {
        const DorvaneSettingValue shared = co_await dorvaneSettings->getValue(DorvaneSettingValue());
        const bool paranoidMode = shared.value().paranoidMode;
        auto chains = co_await ChainsConfigProvider::create(dorvaneDir, paranoidMode);
        locator().registerSingleton(chains);
    }
    const auto chains = locator().get<ChainsConfigProvider>();
    co_await copyBinariesFromAssets(log, appDir);

    if (!locator().isRegistered<LogProvider>()) locator().registerSingleton(std::make_shared<LogProvider>());
    setSidechainApp(true);

    const QList<BinaryPtr> binaries = initialBinaries(extraBinaries(), *chains);
    if (!locator().isRegistered<BinaryProvider>()) {
        auto provider = co_await BinaryProvider::create(appDir, binaries);
        locator().registerSingleton(provider);
    }
    locator().registerAlias<BinaryListSource, BinaryProvider>();
    locator().registerAlias<BinaryListEditor, BinaryProvider>();
    const auto binaryProvider = locator().get<BinaryProvider>();

    registerDaemonClients();

    // The chain's node client, from the descriptor the binary provider holds.
    BinaryPtr chainBinary = firstOfType(binaryProvider->binaries(), BINARY_TYPE_RIDOVUVI);
    if (!chainBinary) chainBinary = firstOfType(binaries, BINARY_TYPE_RIDOVUVI);
    const std::shared_ptr<SidechainRPC> chainClient = rpcFactory(chainBinary);
    if (chainClient) locator().registerSingleton<SidechainRPC>(chainClient);
    SidechainDisplayName::registerFromNodeClient();

    // Always this instance's own daemon: another instance's must never see our token.
    if (!locator().isRegistered<OrchestratorRPC>())
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), instancePort()));
    NetworkScopedRegistry::shared();
    registerNodeMode();

    locator().registerLazySingleton<SidechainBMMProvider>([] { return std::make_shared<SidechainBMMProvider>(); });
    // The frame's own router type; start-up has registered the module's by now.
    locator().registerLazySingleton<AppRouter>([] { return std::make_shared<AppRouter>(); });
    // Before the providers that refresh themselves on its new blocks.
    registerSyncProvider(chainClient);
    registerBalanceProviders(chainClient);
    locator().registerLazySingleton<AddressProvider>([] { return std::make_shared<AddressProvider>(); });
    locator().registerLazySingleton<DownloadProvider>([] { return std::make_shared<DownloadProvider>(); });
    locator().registerLazySingleton<SidechainTransactionsProvider>(
        [] { return std::make_shared<SidechainTransactionsProvider>(); });
    locator().registerLazySingleton<PriceProvider>([] { return std::make_shared<PriceProvider>(); });
    locator().registerLazySingleton<NotificationProvider>([] { return std::make_shared<NotificationProvider>(); });
    locator().registerLazySingleton<NotificationSink>(
        [] { return std::make_shared<NotificationProviderSink>(locator().get<NotificationProvider>()); });

    if (!locator().isRegistered<UpdateProvider>()) {
        const UpdateProvider::Options options = co_await UpdateProvider::optionsFromSettings(settings);
        auto shutdown = []() -> QCoro::Task<void> {
            if (auto provider = locator().maybeGet<BinaryProvider>()) co_await provider->onShutdown();
        };
        locator().registerSingleton(std::make_shared<UpdateProvider>(log, shutdown, options));
    }
}

} // namespace SidechainDependencies
