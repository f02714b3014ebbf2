// The network switch of the Bitcoin configuration provider against the
// stand-in: plan, folder prompt, switch, reload, and the reset of the
// network-scoped providers.
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/network/NetworkChangeDeclined.h"
#include "core/providers/network/NetworkScopedRegistry.h"
#include "core/rpcs/clients/BitcoinConfServiceClient.h"
#include "core/rpcs/transport/ConnectTransport.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/QtPrinters.h"

using namespace orchestrator::v1;

namespace {

// onNetworkChanged() counts and finishes without suspending, so a test can read resets as soon as
// the hook has been called.
struct RecordingScoped : NetworkScoped {
    int resets = 0;
    QCoro::Task<void> onNetworkChanged() override {
        ++resets;
        co_return;
    }
};

class NetworkSwitchTest : public ConfigStandinTest {
protected:
    // The base SetUp comes first because endpoint() and daemon rely on it. The recorder is
    // enrolled before the provider exists, so a reset during creation would show in the count.
    // Clearing the call list last leaves the tests to count only what they cause themselves.
    void SetUp() override {
        ConfigStandinTest::SetUp();
        NetworkScopedRegistry::shared()->enrol(scoped);
        provider = awaitTask(BitcoinConfProvider::create(endpoint()));
        daemon->control("DELETE", "/calls");
    }
    // The prompt answers `answer` and records the networks it was shown for.
    void installPrompt(std::optional<QString> answer) {
        // The network is recorded before the answer is given, so declined prompts show up in
        // prompts too. An empty QString and nullopt are different answers: no folder chosen, and a
        // page that was left. The lambda reads its captures without suspending first, which
        // matters because they live in the closure and not in the coroutine frame.
        DataDirPrompt::install(
            [this, answer](QObject *, BitcoinNetwork network) -> QCoro::Task<std::optional<QString>> {
                prompts.append(network);
                co_return answer;
            });
    }
    // Blocks until the task ends and lets its exception through, which declinedText relies on.
    void swapById(const QString &id) { awaitTask(provider->swapNetworkById(&page, id)); }
    QString declinedText(const QString &id) {
        // Any other exception passes through and fails the test, so a transport error cannot be
        // mistaken for a declined switch.
        try {
            swapById(id);
        } catch (const NetworkChangeDeclined &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("not declined");
    }
    Json lastPayload(const char *method) { return daemon->lastPayload(QString::fromLatin1(method)); }
    // What another frontend sends the daemon.
    void switchFromAnotherClient(const char *network) {
        // Uses its own transport and bypasses the provider, which therefore records no pending
        // switch and learns of the change through a reload or the watch.
        ConnectTransport other(daemon->baseUrl(), streamingHttpClient());
        SetBitcoinConfigNetworkRequest request;
        request.set_network(network);
        awaitTask(BitcoinConfServiceClient::setBitcoinConfigNetwork(other, request));
    }

    std::shared_ptr<RecordingScoped> scoped = std::make_shared<RecordingScoped>();
    std::shared_ptr<BitcoinConfProvider> provider;
    // Stands for the page that asks for the switch. It lives as long as the fixture; the test
    // about a page that goes away makes its own QObject.
    QObject page;
    QList<BitcoinNetwork> prompts;
};

TEST_F(NetworkSwitchTest, NothingIsAskedWhenNothingCanChange) {
    // The provider is already on signet. An option id still costs one request for a plan, while
    // the calls by enum value further down are settled without asking the daemon.
    swapById("signet");
    EXPECT_EQ(callCount("PrepareNetworkChange"), 1) << "by option id the daemon decides";
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0) << "its plan was a no-op";
    daemon->control("DELETE", "/calls");

    awaitTask(provider->swapNetwork(&page, BITCOIN_NETWORK_SIGNET));
    awaitTask(provider->swapNetwork(&page, BITCOIN_NETWORK_SIGNET, provider->ysselNetworkId()));
    swapById("no-such-option");
    EXPECT_TRUE(daemon->calls().empty());

    // The changed field reaches the provider through loadConfig(). That load is itself a call, so
    // the list is cleared again before the swaps are counted.
    configs("bitcoin", {{"fields", {{"hasPrivateConf", true}}}});
    awaitTask(provider->loadConfig());
    daemon->control("DELETE", "/calls");
    // None of these ids is the current signet, so the empty call list cannot come from the
    // nothing-to-change case.
    for (const char *id : {"regtest", "mainnet", "yssel"}) swapById(id);
    EXPECT_TRUE(daemon->calls().empty()) << "a private bitcoin.conf is never switched";
    EXPECT_EQ(scoped->resets, 0);
}

TEST_F(NetworkSwitchTest, AnAcceptedSwitchSettlesDuringItsReloadAndResetsOnce) {
    swapById("regtest");
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_REGTEST);
    // swapById returns after the reload that follows the switch. That reload reported regtest,
    // which matched the pending record and cleared it.
    EXPECT_FALSE(provider->hasPendingSwitch());
    EXPECT_EQ(scoped->resets, 1) << "the reset started before the switch completed";
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(lastPayload("PrepareNetworkChange"), (Json{{"network", "regtest"}}));
    EXPECT_EQ(lastPayload("SetBitcoinConfigNetwork"), (Json{{"network", "regtest"}}))
        << "dataDir \"\" (proto3 JSON omits it)";

    awaitTask(provider->loadConfig());
    EXPECT_EQ(scoped->resets, 1) << "the same network again resets nothing";
}

TEST_F(NetworkSwitchTest, APlanDemandingAFolderIsDeclinedWithoutOneAndCarriesTheChosenOne) {
    configs("plan", {{"fields", {{"mustSelectDatadir", true}}}});
    const QString declined = QStringLiteral("network change to BITCOIN_NETWORK_REGTEST declined");
    // Has to come before the first installPrompt, because it covers the case where there is nobody
    // to ask.
    EXPECT_EQ(declinedText("regtest"), declined) << "no prompt installed";
    installPrompt(QString());
    EXPECT_EQ(declinedText("regtest"), declined) << "the user chose no folder";
    installPrompt(std::nullopt);
    EXPECT_EQ(declinedText("regtest"), declined) << "the user left the page";
    // Three attempts were declined but two networks recorded: the first attempt had no prompt to
    // show.
    EXPECT_EQ(prompts, (QList<BitcoinNetwork>{BITCOIN_NETWORK_REGTEST, BITCOIN_NETWORK_REGTEST}));
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0);
    // A decline comes before the switch request is sent, so there is nothing for a later reload to
    // settle.
    EXPECT_FALSE(provider->hasPendingSwitch());

    installPrompt(QStringLiteral("/data/regtest-node"));
    swapById("regtest");
    EXPECT_EQ(lastPayload("SetBitcoinConfigNetwork"),
              (Json{{"network", "regtest"}, {"dataDir", "/data/regtest-node"}}));
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_REGTEST);
    EXPECT_EQ(scoped->resets, 1);
}

TEST_F(NetworkSwitchTest, APageGoneWhileThePlanWasPreparedDeclinesAndANoOpPlanAsksNothing) {
    configs("plan", {{"fields", {{"mustSelectDatadir", true}}}});
    installPrompt(QStringLiteral("/data/x"));
    // The delay keeps the plan request open long enough to delete the page in the meantime. It
    // applies once, so the second half of the test gets its plan without waiting.
    daemon->post("/faults", {{"method", "PrepareNetworkChange"}, {"delayMs", 200}, {"times", 1}});
    auto *leaving = new QObject;
    // start() returns while the task is still running, so the delete falls between the plan
    // request and its answer.
    auto run = start(provider->swapNetworkById(leaving, "regtest"));
    delete leaving;
    ASSERT_TRUE(pollUntil([&] { return run->done; }));
    EXPECT_EQ(run->error, "network change to BITCOIN_NETWORK_REGTEST declined");
    // The installed prompt would have answered /data/x. That it was not shown proves the page is
    // checked before the user is asked.
    EXPECT_TRUE(prompts.isEmpty());

    // With both flags set, noOp wins over mustSelectDatadir. The swap also has to end without a
    // decline, since swapById would let that exception out of the test.
    configs("plan", {{"fields", {{"mustSelectDatadir", true}, {"noOp", true}}}});
    swapById("regtest");
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 0);
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_SIGNET);
}

TEST_F(NetworkSwitchTest, AnotherYsselDeploymentIsASwitchThatSettlesWhenItsIdShowsUp) {
    configs("yssel-option", {{"id", "betanet"}, {"displayName", "Yssel Betanet"}});
    swapById("yssel");
    ASSERT_EQ(provider->network(), BITCOIN_NETWORK_YSSEL);
    ASSERT_EQ(provider->ysselNetworkId(), "yssel");
    EXPECT_EQ(scoped->resets, 1);
    // Both the enum value and the deployment id match the current state. The one counted request
    // is the earlier swap to yssel.
    awaitTask(provider->swapNetwork(&page, BITCOIN_NETWORK_YSSEL, "yssel"));
    EXPECT_EQ(callCount("SetBitcoinConfigNetwork"), 1) << "the current deployment asks nothing";

    swapById("betanet");
    EXPECT_EQ(lastPayload("SetBitcoinConfigNetwork"), (Json{{"network", "betanet"}}));
    // The two deployments share BITCOIN_NETWORK_YSSEL, so network() cannot tell them apart. The id
    // has to decide whether the switch has settled and whether a reset is due.
    EXPECT_EQ(provider->ysselNetworkId(), "betanet");
    EXPECT_EQ(provider->currentNetworkOptionId(), "betanet");
    EXPECT_FALSE(provider->hasPendingSwitch());
    EXPECT_EQ(scoped->resets, 2);
}

TEST_F(NetworkSwitchTest, ASwitchTheDaemonDoesNotCarryOutStaysPendingAndResetsNothing) {
    configs("switch-ignored", {{"on", true}});
    swapById("regtest");
    EXPECT_TRUE(provider->hasPendingSwitch());
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_SIGNET);
    EXPECT_EQ(scoped->resets, 0);

    configs("switch-ignored", {{"on", false}});
    // If the old record stayed, it would go on waiting for regtest, which no reload is going to
    // report after this switch.
    swapById("mainnet");
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_MAINNET);
    EXPECT_FALSE(provider->hasPendingSwitch()) << "the newer switch replaced the old record";
    EXPECT_EQ(scoped->resets, 1);
}

TEST_F(NetworkSwitchTest, ARefusedSwitchReachesTheCallerAndLeavesNothingPending) {
    daemon->post("/faults", {{"method", "SetBitcoinConfigNetwork"},
                             {"error", {{"code", "failed_precondition"}, {"message", "bitcoind is busy"}}}});
    // start() keeps the error as text in run->error instead of throwing, so the wording the caller
    // gets can be compared.
    auto run = start(provider->swapNetworkById(&page, "regtest"));
    ASSERT_TRUE(pollUntil([&] { return run->done; }));
    EXPECT_EQ(run->error, "[failed_precondition] bitcoind is busy");
    EXPECT_FALSE(provider->hasPendingSwitch());
    EXPECT_TRUE(log.contains("BitcoinConfProvider: failed to update network: [failed_precondition] bitcoind is busy"));
    // The plan is requested before the switch, so this error ends the attempt before
    // SetBitcoinConfigNetwork is sent again.
    daemon->post("/faults",
                 {{"method", "PrepareNetworkChange"}, {"error", {{"code", "unavailable"}, {"message", "no plan"}}}});
    run = start(provider->swapNetworkById(&page, "regtest"));
    ASSERT_TRUE(pollUntil([&] { return run->done; }));
    EXPECT_EQ(run->error, "[unavailable] no plan");
    EXPECT_FALSE(log.contains("no plan")) << "a failed plan is the caller's to show";
    EXPECT_EQ(scoped->resets, 0);
}

// The reset follows the applied network, not only our own settled switch.
TEST_F(NetworkSwitchTest, ASwitchByAnotherFrontendOrOneWhoseReloadFailedStillResetsOnce) {
    switchFromAnotherClient("regtest");
    // The watch is not started in this test, so this load is what tells the provider about the
    // foreign switch.
    awaitTask(provider->loadConfig());
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_REGTEST);
    EXPECT_EQ(scoped->resets, 1);

    // Fails one load, the one right after the accepted switch. The explicit loadConfig() further
    // down gets through.
    daemon->post(
        "/faults",
        {{"method", "GetBitcoinConfig"}, {"error", {{"code", "unavailable"}, {"message", "reloading"}}}, {"times", 1}});
    // Returns normally: a failed reload is not reported as a failed switch, because the daemon has
    // already accepted it.
    swapById("signet");
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_REGTEST) << "the reload failed";
    EXPECT_TRUE(provider->hasPendingSwitch()) << "the daemon accepted it";
    EXPECT_EQ(scoped->resets, 1);
    awaitTask(provider->loadConfig());
    EXPECT_EQ(provider->network(), BITCOIN_NETWORK_SIGNET);
    EXPECT_FALSE(provider->hasPendingSwitch());
    EXPECT_EQ(scoped->resets, 2);
}

// Whatever switched the daemon, the running watch brings the new network and
// the reset follows once.
TEST_F(NetworkSwitchTest, TheWatchBringsAnotherFrontendsSwitch) {
    Environment::overrideInTest(false);
    provider->startWatch();
    // Waits for an open stream before switching, so the change arrives over a running watch.
    ASSERT_TRUE(pollUntil([&] { return provider->findChild<StreamSupervisorBase *>()->healthy(); }));
    switchFromAnotherClient("mainnet");
    EXPECT_TRUE(pollUntil([&] { return provider->network() == BITCOIN_NETWORK_MAINNET && scoped->resets == 1; }));
    // Leaves time for an unwanted second reset to appear; without the wait the last check could
    // pass too early.
    settle(300);
    EXPECT_EQ(scoped->resets, 1);
    provider->dispose();
}

} // namespace
