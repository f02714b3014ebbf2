/*
 * Checks CraveldState against two sources found through the service locator: a BinaryProvider that
 * holds the Craveld descriptor, and a fake mirror whose status and reachable flags the tests set
 * by hand. The state object is built after the fixture has registered both, answers from what they
 * hold at the time of the query, and passes on their change notifications until it is disposed.
 */
#include "core/providers/binaries/CraveldState.h"

#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeBackendState.h"
#include "tests/support/TempEnv.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class CraveldStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::overrideInTest(true);
        locator().reset();
        auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
        QList<BinaryPtr> binaries;
        binaries << std::make_shared<Craveld>();
        provider = std::make_shared<BinaryProvider>(instance.dataDir(), binaries,
                                                    std::make_shared<ProcessManager>(instance.dataDir(), pids));
        locator().registerSingleton(provider);
        // Registered under the BackendStateSource interface, so a lookup by that type gets the
        // fake.
        locator().registerSingleton<BackendStateSource>(mirror);
    }
    void TearDown() override {
        provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    TempInstance instance;
    std::shared_ptr<BinaryProvider> provider;
    std::shared_ptr<FakeBackendState> mirror = std::make_shared<FakeBackendState>();
};

} // namespace

TEST_F(CraveldStateTest, TheOrchestratorDoesNotAnswerUntilAStatusListArrivesAndAgainWhenItIsUnreachable) {
    CraveldState state;
    EXPECT_EQ(state.binary()->type(), orchestrator::v1::BINARY_TYPE_CRAVELD);
    struct Case {
        bool status;
        bool reachable;
        bool connected;
    };
    // The flags change under one living state object and no notification is sent, so each answer
    // must come from the mirror as it is now. In the last case a status is present but reachable
    // is false: connected needs both.
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        mirror->status = c.status;
        mirror->reachable = c.reachable;
        EXPECT_EQ(state.connected(), c.connected);
        EXPECT_EQ(state.connectionError(),
                  c.connected ? std::nullopt
                              : std::optional<QString>(QStringLiteral("The orchestrator does not answer")));
        // The daemon has no connection object of its own here.
        EXPECT_FALSE(state.initializingBinary());
        EXPECT_FALSE(state.stoppingBinary());
        EXPECT_EQ(state.startupError(), std::nullopt);
    }
}

TEST_F(CraveldStateTest, ItNotifiesWhenEitherSourceDoesUntilDisposed) {
    CraveldState state;
    QSignalSpy changed(&state, &ChangeNotifier::changed);
    mirror->notifyListeners();
    provider->notifyListeners();
    // One from the mirror and one from the provider; the count staying at 2 below shows that
    // dispose ended both.
    EXPECT_EQ(changed.count(), 2);
    state.dispose();
    mirror->notifyListeners();
    provider->notifyListeners();
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CraveldStateTest, WithoutACraveldDescriptorTheQueriesFail) {
    // Puts a Ridovuvi descriptor in Craveld's place, so the provider has no entry for the type the
    // state looks up.
    provider->updateBinary(orchestrator::v1::BINARY_TYPE_CRAVELD,
                           [](const BinaryPtr &) { return std::make_shared<Ridovuvi>(); });
    CraveldState state;
    EXPECT_THROW(state.binary(), std::runtime_error);
    EXPECT_THROW(state.connectionError(), std::runtime_error);
}
