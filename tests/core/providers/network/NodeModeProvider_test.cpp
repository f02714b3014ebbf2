#include "core/boot/BackendBoot.h"
#include "core/config/Binary.h"
#include "core/providers/network/NetworkScopedRegistry.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// Declarations rather than the namespace: the files compiled with this one name
// their own WalletData.
using walletmanager::v1::NODE_MODE_FULL;
using walletmanager::v1::NODE_MODE_LIGHT;
using walletmanager::v1::NODE_MODE_UNSPECIFIED;
using walletmanager::v1::NodeMode;

namespace {

// Keeps the resolvers instead of running them, so a test can count enrolments and resolve a member
// by hand.
struct RecordingRegistry : NetworkScopedRegistry {
    std::vector<Resolver> resolvers;
    void enrolLazyResolver(Resolver resolve) override { resolvers.push_back(std::move(resolve)); }
};

class NodeModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        setSidechainApp(false);
        log.registerInLocator();
        // The client registered below is built with the daemon's port, so the daemon is started
        // first.
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port()));
    }
    void TearDown() override {
        // Checked in TearDown so that every test of this fixture also proves its log free of the
        // daemon's token.
        EXPECT_FALSE(log.contains(daemon.token()));
        setSidechainApp(false);
        locator().reset();
    }

    // Members are initialised in the order of declaration, and the daemon's initialiser reads the
    // directory of the instance, so the instance has to stay above it.
    TempInstance instance;
    DebugLogFile log;
    StandinDaemon daemon{instance.dorvaneDir()};
};

TEST_F(NodeModeTest, ALoadTakesAllFourFieldsAndAFailedOneKeepsThem) {
    NodeModeProvider p;
    QSignalSpy changed(&p, &ChangeNotifier::changed);
    daemon.post(QStringLiteral("/state/wallets/node-mode"),
                {{"mode", 2}, {"remoteEnforcerAvailable", true}, {"remoteEnforcerNetworks", {"signet", "yssel"}}});
    awaitTask(p.load());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p.mode(), NODE_MODE_LIGHT);
    EXPECT_TRUE(p.lightModeAvailable());
    EXPECT_TRUE(p.remoteEnforcerAvailable());
    EXPECT_EQ(p.remoteEnforcerNetworks(), (QStringList{QStringLiteral("signet"), QStringLiteral("yssel")}));
    EXPECT_EQ(p.state().remote_enforcer_networks_size(), 2);

    // The second read is made to fail. Mode and networks must stay as loaded, and the count of one
    // below shows that a failed read does not notify either.
    daemon.post(QStringLiteral("/faults"),
                {{"method", "GetNodeMode"}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}});
    awaitTask(p.onNetworkChanged());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p.mode(), NODE_MODE_LIGHT);
    EXPECT_EQ(p.remoteEnforcerNetworks().size(), 2);
    EXPECT_TRUE(
        log.contains(QStringLiteral("level=warning msg=\"NodeModeProvider: read failed, keeping NODE_MODE_LIGHT: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("busy")));
}

TEST_F(NodeModeTest, EnforcerUseAndLocalBackendsFollowTheModeAndTheSidechainFlag) {
    struct Case {
        NodeMode mode;
        bool remoteEnforcer;
        bool sidechainApp;
        bool usesEnforcer;
        bool runsLocal;
    };
    // An unspecified mode follows the sidechain flag for both answers. Light mode runs no local
    // backends in any row, and uses the enforcer when a remote one is available or the flag is
    // set: false and false gives no enforcer, false and true gives one.
    const Case cases[] = {
        {NODE_MODE_UNSPECIFIED, false, true, true, true}, {NODE_MODE_UNSPECIFIED, false, false, false, false},
        {NODE_MODE_FULL, false, false, true, true},       {NODE_MODE_LIGHT, true, false, true, false},
        {NODE_MODE_LIGHT, false, false, false, false},    {NODE_MODE_LIGHT, false, true, true, false},
    };
    // Has to come before registerNodeMode: without a provider in the locator the static call
    // answers true.
    EXPECT_TRUE(NodeModeProvider::runsLocalBackends()); // nothing registered
    registerNodeMode();
    auto p = locator().get<NodeModeProvider>();
    for (const Case &c : cases) {
        // The flag is off during the load and set only afterwards, so the answers must read it
        // when asked. An answer fixed at load time would fail the first row, where the flag alone
        // makes both true.
        setSidechainApp(false);
        daemon.post(QStringLiteral("/state/wallets/node-mode"),
                    {{"mode", int(c.mode)}, {"remoteEnforcerAvailable", c.remoteEnforcer}});
        awaitTask(p->load());
        setSidechainApp(c.sidechainApp);
        EXPECT_EQ(p->usesEnforcer(), c.usesEnforcer) << int(c.mode) << c.remoteEnforcer << c.sidechainApp;
        EXPECT_EQ(NodeModeProvider::runsLocalBackends(), c.runsLocal) << int(c.mode) << c.sidechainApp;
    }
}

TEST_F(NodeModeTest, RegisteringTwiceRegistersAndEnrolsOnce) {
    auto registry = std::make_shared<RecordingRegistry>();
    // Has to be in place before registerNodeMode, which enrols with the registry it finds in the
    // locator.
    locator().registerSingleton<NetworkScopedRegistry>(registry);
    registerNodeMode();
    registerNodeMode();
    ASSERT_EQ(registry->resolvers.size(), 1u);
    // Lazy: nothing is built until a reset resolves it, then the same object.
    auto resolved = registry->resolvers[0]();
    // Cast to the base before comparing, since a base subobject may have another address than the
    // whole provider.
    EXPECT_EQ(resolved.get(), static_cast<NetworkScoped *>(locator().get<NodeModeProvider>().get()));
    awaitTask(resolved->onNetworkChanged());
    EXPECT_EQ(locator().get<NodeModeProvider>()->mode(), NODE_MODE_FULL);
}

TEST_F(NodeModeTest, TheBootDecisionFollowsTheModeAndIsNeverWalletOnlyInThisApplication) {
    struct Case {
        NodeMode mode;
        bool remoteEnforcer;
        bool sidechainApp;
        BackendBoot boot;
    };
    // An unspecified mode waits for a choice even with a remote enforcer and the sidechain flag
    // both present. The last two rows differ only in the flag: light mode without a remote
    // enforcer is wallet-only when it is off and still asks for the remote enforcer when it is on.
    const Case cases[] = {
        {NODE_MODE_UNSPECIFIED, true, true, BackendBoot::awaitChoice},
        {NODE_MODE_FULL, false, false, BackendBoot::localBackends},
        {NODE_MODE_LIGHT, true, false, BackendBoot::remoteEnforcer},
        {NODE_MODE_LIGHT, false, false, BackendBoot::walletOnly},
        {NODE_MODE_LIGHT, false, true, BackendBoot::remoteEnforcer},
    };
    registerNodeMode();
    for (const Case &c : cases) {
        setSidechainApp(c.sidechainApp);
        daemon.post(QStringLiteral("/state/wallets/node-mode"),
                    {{"mode", int(c.mode)}, {"remoteEnforcerAvailable", c.remoteEnforcer}});
        // The loop never calls load itself, so readBackendBoot has to pick up the mode posted just
        // before it.
        EXPECT_EQ(awaitTask(readBackendBoot()), c.boot) << backendBootText(c.boot).toStdString();
    }
    EXPECT_EQ(backendBootText(BackendBoot::walletOnly), QStringLiteral("light mode; the Bitcoin wallet uses Electrum"));
}

} // namespace
