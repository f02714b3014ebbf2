#include "ui/pages/l1restart/L1RestartViewModel.h"

#include "core/rpcs/transport/Http2Connection.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/ui/pages/l1restart/L1RestartFixture.h"
#include "ui/widgets/components/ProgressStepTile.h"

namespace {

using State = L1RestartViewModel::State;

TEST_F(L1RestartTest, ASuccessfulRestartEndsTheStepWithItsTime) {
    L1RestartViewModel vm;
    EXPECT_EQ(vm.state(), State::idle);
    EXPECT_TRUE(vm.canClose());
    holdAnswers();
    auto task = vm.start();
    EXPECT_EQ(vm.state(), State::running);
    EXPECT_FALSE(vm.canClose());
    clock->advance(412);
    releaseAnswers();
    awaitTask(std::move(task));
    EXPECT_EQ(vm.state(), State::done) << (vm.error() ? vm.error()->toStdString() : "");
    EXPECT_TRUE(vm.stepFinished());
    ASSERT_TRUE(vm.stepDuration());
    EXPECT_EQ(ProgressStepTile::elapsedText(*vm.stepDuration()), "412ms");
    EXPECT_EQ(restartCalls(), 1);
    EXPECT_TRUE(log.contains("BinaryProvider: restarting L1 stack via orchestrator"));
}

TEST_F(L1RestartTest, AFailureIsFinalAndLogged) {
    L1RestartViewModel vm;
    failRestart("enforcer would not stop");
    awaitTask(vm.start());
    EXPECT_EQ(vm.state(), State::failed);
    EXPECT_EQ(vm.error(), QString("enforcer would not stop"));
    EXPECT_TRUE(vm.stepFinished());
    EXPECT_TRUE(vm.canClose());
    EXPECT_TRUE(log.contains("L1RestartPage: restart failed: [failed_precondition] enforcer would not stop"));
}

TEST_F(L1RestartTest, ARestartPastItsTimeLimitFails) {
    // Unary calls over HTTP/2 here: the HTTP/1.1 client gives up on a
    // connection whose request it has not seen leave after 30 s of the
    // (fake) clock, long before the restart's own limit. The clock moves in
    // steps, each only once every PING sent so far has been answered, so the
    // connection lives however slowly the machine runs.
    OrchestratorRPC::HttpFactories http2;
    http2.unary = &streamingHttpClient;
    http2.stream = &streamingHttpClient;
    locator().reset();
    log.registerInLocator();
    locator().registerSingleton<OrchestratorRPC>(
        std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port(), http2));
    locator().registerSingleton<BinaryProvider>(binaries);
    L1RestartViewModel vm;
    holdRestart(60'000);
    auto task = vm.start();
    ASSERT_TRUE(pollUntil([&] { return restartCalls() == 1; }, 5000));
    for (int ms = 0; ms < L1RestartViewModel::kRestartLimitMs; ms += 5'000) {
        clock->advance(5'000);
        runQueuedEvents();
        ASSERT_TRUE(pollUntil([] { return Http2Connection::outstandingPings() == 0; }, 5000));
    }
    ASSERT_TRUE(pollUntil([&] { return vm.state() == State::failed; }, 5000));
    EXPECT_TRUE(vm.error()->contains("within 600 s")) << vm.error()->toStdString();
    EXPECT_EQ(ProgressStepTile::elapsedText(*vm.stepDuration()), "600.000s");
}

} // namespace
