#pragma once

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A provider test: a fresh locator with a captured logger, in test mode
// (no timers or streams) unless the test says otherwise.
class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        locator().registerSingleton<Logger>(log.logger());
    }
    void TearDown() override {
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }

    CapturedLog log;
};

// A provider test against the stand-in daemon, with the orchestrator client
// of this test's daemon registered.
class StandinProviderTest : public ProviderTest {
protected:
    using Json = StandinDaemon::Json;

    StandinProviderTest() : daemon(instance.dorvaneDir(), options()) {}

    static StandinDaemon::Options options() {
        StandinDaemon::Options o;
        o.heartbeatMs = 200;
        return o;
    }

    void SetUp() override {
        ProviderTest::SetUp();
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        orchestrator = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon.port());
        locator().registerSingleton<OrchestratorRPC>(orchestrator);
    }

    // Turns of the real event loop, for I/O while a fake clock stands still.
    static void settle(int ms = 50) { runEventLoopFor(ms); }
    // Moves the fake clock in steps, letting real I/O happen in between.
    static void advance(FakeClock &clock, qint64 ms, qint64 step = 100) {
        for (qint64 done = 0; done < ms; done += step) {
            clock.advance(std::min(step, ms - done));
            settle(10);
            awaitAnsweredPings();
        }
    }
    int callCount(const char *method) { return int(daemon.calls(QString::fromLatin1(method)).size()); }
    // Calls of a method whose payload `match` accepts: counts what one step of a
    // test caused, not a poll that happened to fall in between.
    int callCount(const char *method, const std::function<bool(const Json &)> &match) {
        int n = 0;
        for (const Json &c : daemon.calls(QString::fromLatin1(method))) n += match(c.value("payload", Json())) ? 1 : 0;
        return n;
    }
    // Unary calls the stand-in has taken in and not yet answered (an answered
    // line carries its "response" or "error"); stream calls never count.
    int unansweredCalls() {
        int n = 0;
        for (const Json &c : daemon.calls()) {
            if (c.contains("response") || c.contains("error") || c.contains("rawResponse")) continue;
            const std::string m = c.value("method", std::string());
            const auto slash = m.rfind('/');
            const std::string name = slash == std::string::npos ? m : m.substr(slash + 1);
            if (name.rfind("Watch", 0) == 0 || name.rfind("Stream", 0) == 0) continue;
            ++n;
        }
        return n;
    }
    // Clears the call log once everything sent so far has its answer and
    // `idle` holds, so a count taken afterwards sees only what comes next.
    void clearCallsWhenSettled(const std::function<bool()> &idle = [] { return true; }) {
        EXPECT_TRUE(pollUntil([&] { return idle() && unansweredCalls() == 0; }, 20000));
        clearCalls();
    }
    void clearCalls() { daemon.control("DELETE", "/calls"); }
    void startBinary(const char *name) {
        daemon.post("/state/binaries/start", {{"name", name}});
        ASSERT_TRUE(pollUntil([&] { return daemon.get("/state")["binaries"][name]["connected"].get<bool>(); }));
    }

    TempInstance instance;
    StandinDaemon daemon;
    std::shared_ptr<OrchestratorRPC> orchestrator;
};
