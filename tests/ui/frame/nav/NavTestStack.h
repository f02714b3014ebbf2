/*
 * Puts a complete set of clients and providers into the service locator for tests of the bottom
 * bar. The fixture keeps its own pointers to most of these objects, so a test changes state
 * through a member and the code under test meets the same object through the locator. State is
 * pushed in by hand: connection states through setState and the mirror's set, chain heights and
 * downloads as protobuf frames passed to applyWatchFrame. SetUp must have run before the helpers
 * are used, because sync and downloads are null until then.
 */
#pragma once

#include "core/config/KnownBinaries.h"
#include "core/interfaces/BackendStateSource.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/downloads/DownloadProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/rpcs/clients/EnforcerLive.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/TempEnv.h"
#include "ui/frame/nav/BottomNavViewModel.h"

#include <gtest/gtest.h>

// The orchestrator's state mirror, set by hand.
class NavFakeMirror : public BackendStateSource {
public:
    // Both flags start true, so a test that never calls set() works with a mirror that has a
    // status and can be reached.
    bool status = true;
    bool reachable = true;
    bool hasStatus() const override { return status; }
    bool isReachable() const override { return reachable; }
    // Opens no stream; the flags change only when a test writes them, and a direct write to the
    // fields, unlike set(), tells no listener.
    void startWatching() override {}
    // Writes both flags before the single notification, so a listener that reads them back never
    // meets one new and one old value.
    void set(bool hasStatusList, bool answers) {
        status = hasStatusList;
        reachable = answers;
        notifyListeners();
    }
};

// The whole stack the bottom bar watches, in memory: the three daemon clients,
// the orchestrator's mirror, the binary list, sync and downloads.
class NavStackTest : public ::testing::Test {
protected:
    using SyncResponse = orchestrator::v1::GetSyncStatusResponse;

    void SetUp() override {
        Environment::overrideInTest(true);
        // Drops whatever an earlier test registered, so the entries below are the only ones.
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
        auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        QList<BinaryPtr> binaries{std::make_shared<Craveld>(), std::make_shared<BitcoinCore>(),
                                  std::make_shared<Enforcer>(), std::make_shared<Ridovuvi>()};
        binaryProvider = std::make_shared<BinaryProvider>(instance.dataDir(), binaries,
                                                          std::make_shared<ProcessManager>(instance.dataDir(), pids));
        locator().registerSingleton(binaryProvider);
        locator().registerAlias<BinaryListSource, BinaryProvider>();
        // The explicit type files the fake under the interface that the code asks for, not under
        // its own class.
        locator().registerSingleton<BackendStateSource>(mirror);
        locator().registerSingleton(bitcoind);
        locator().registerSingleton<EnforcerRPC>(enforcer);
        locator().registerSingleton<SidechainRPC>(node);
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), 1));
        sync = std::make_shared<SyncProvider>(SyncConnection{QStringLiteral("Ridovuvi")});
        locator().registerSingleton(sync);
        downloads = std::make_shared<DownloadProvider>();
        locator().registerSingleton(downloads);
        locator().registerSingleton(std::make_shared<LogProvider>());
    }
    void TearDown() override {
        // Disposed by hand because the fixture still holds a pointer: resetting the locator alone
        // would not end this object.
        binaryProvider->dispose();
        locator().reset();
        // An empty optional takes the override away again, so it does not carry over into later
        // tests of the same process.
        Environment::overrideInTest(std::nullopt);
    }

    static ConnectionState up() {
        ConnectionState s;
        s.connected = true;
        return s;
    }
    // Blocks and headers are separate so that a test can build a chain that lags: chainAt(900,
    // 1000) knows 1000 headers and has 900 blocks.
    static orchestrator::v1::ChainSync chainAt(int blocks, int headers) {
        orchestrator::v1::ChainSync c;
        c.set_blocks(blocks);
        c.set_headers(headers);
        return c;
    }
    // Every chain at the given heights (headers equal: synced).
    void syncAll(int mainchain = 1000, int sidechain = 500, std::optional<orchestrator::v1::ChainSync> main = {}) {
        // A given `main` replaces the mainchain entry only; the enforcer still takes the
        // `mainchain` height. So syncAll(1000, 500, chainAt(400, 1000)) leaves the mainchain at
        // 400 of 1000 with the enforcer at 1000 of 1000 and the sidechain at 500 of 500.
        orchestrator::v1::WatchSyncStatusResponse frame;
        *frame.mutable_status()->mutable_mainchain() = main ? *main : chainAt(mainchain, mainchain);
        *frame.mutable_status()->mutable_enforcer() = chainAt(mainchain, mainchain);
        auto *side = frame.mutable_status()->add_sidechains();
        side->set_type(orchestrator::v1::SIDECHAIN_TYPE_RIDOVUVI);
        *side->mutable_sync() = chainAt(sidechain, sidechain);
        sync->applyWatchFrame(frame);
    }
    // Touches connections and the mirror but no heights; a test that needs synced chains calls
    // syncAll() as well.
    void allUp() {
        bitcoind->setState(up());
        enforcer->setState(up());
        node->setState(up());
        mirror->set(true, true);
    }
    // Sets binary, total and message only, so the other fields keep their protobuf defaults. An
    // empty list sends a frame without downloads.
    void setDownloads(std::initializer_list<std::pair<orchestrator::v1::BinaryType, const char *>> list) {
        orchestrator::v1::WatchDownloadStatusResponse frame;
        for (const auto &[type, message] : list) {
            auto *d = frame.add_downloads();
            d->set_binary(type);
            d->set_mb_total(40);
            d->set_message(message);
        }
        downloads->applyWatchFrame(frame);
    }
    ConnectionMonitor monitor() const { return ConnectionMonitor{node, QStringLiteral("Ridovuvi")}; }

    // Members are destroyed in reverse order, so the log and the data directory outlast the
    // provider pointers declared after them.
    CapturedLog log;
    TempInstance instance;
    std::shared_ptr<BinaryProvider> binaryProvider;
    std::shared_ptr<NavFakeMirror> mirror = std::make_shared<NavFakeMirror>();
    std::shared_ptr<BitcoindConnection> bitcoind = std::make_shared<BitcoindConnection>();
    std::shared_ptr<EnforcerLive> enforcer = std::make_shared<EnforcerLive>(1);
    std::shared_ptr<FakeSidechainRPC> node = std::make_shared<FakeSidechainRPC>();
    std::shared_ptr<SyncProvider> sync;
    std::shared_ptr<DownloadProvider> downloads;
};
