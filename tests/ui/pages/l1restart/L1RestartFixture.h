#pragma once

#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/logs/LogProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <gtest/gtest.h>

// The restart against the stand-in: the orchestrator client and a binary
// provider registered as the set-up registers them, the fake clock installed.
class L1RestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        log.registerInLocator();
        locator().registerSingleton<LogProvider>(std::make_shared<LogProvider>());
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir());
        daemon->start();
        LocalAuth::configure(instance.dorvaneDir());
        locator().registerSingleton<OrchestratorRPC>(
            std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port()));
        binaries = awaitTask(BinaryProvider::create(instance.dataDir(), {}, log.logger()));
        locator().registerSingleton<BinaryProvider>(binaries);
        clock = std::make_unique<FakeClock>();
    }
    void TearDown() override {
        clock.reset();
        binaries->dispose();
        binaries.reset();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // Holds every answer of the daemon until releaseAnswers() (its connections
    // stop reading and writing): the clock moves while the restart is still
    // out, however slowly the machine runs. A call first opens the connection
    // the restart then goes out on: one opened while held would be dropped.
    void holdAnswers() {
        awaitTask(locator().get<OrchestratorRPC>()->getSyncStatus());
        daemon->post("/connections/stall", {{"on", true}});
    }
    void releaseAnswers() { daemon->post("/connections/stall", {{"on", false}}); }
    // Holds the next RestartL1 for ms of real time, or fails it.
    void holdRestart(int ms) { daemon->post("/faults", {{"method", "RestartL1"}, {"delayMs", ms}, {"times", 1}}); }
    void failRestart(const char *message) {
        daemon->post("/faults", {{"method", "RestartL1"},
                                 {"error", {{"code", "failed_precondition"}, {"message", message}}},
                                 {"times", 1}});
    }
    int restartCalls() { return int(daemon->calls(QStringLiteral("RestartL1")).size()); }

    TempInstance instance;
    DebugLogFile log;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<BinaryProvider> binaries;
    std::unique_ptr<FakeClock> clock;
};
