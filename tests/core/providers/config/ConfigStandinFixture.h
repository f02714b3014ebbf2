#pragma once

#include "core/providers/config/ConfigServiceConnection.h"
#include "core/providers/config/DataDirPrompt.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <gtest/gtest.h>
#include <memory>

// The configuration providers against the stand-in daemon: a real debug.log
// in the locator, test mode on (no watches) unless a test turns it off, and
// the providers pointed at the stand-in.
class ConfigStandinTest : public ::testing::Test {
protected:
    using Json = StandinDaemon::Json;

    void SetUp() override {
        locator().reset();
        log.registerInLocator();
        Environment::overrideInTest(true);
        StandinDaemon::Options o;
        o.heartbeatMs = 100;
        o.extraArgs = extraArgs();
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), o);
        daemon->start();
        LocalAuth::configure(instance.dorvaneDir());
    }
    void TearDown() override {
        EXPECT_FALSE(log.contains(daemon->token()));
        Environment::overrideInTest(std::nullopt);
        DataDirPrompt::clear();
        locator().reset();
    }
    virtual QStringList extraArgs() const { return {}; }

    ConfigEndpoint endpoint() const {
        ConfigEndpoint e;
        e.baseUrl = daemon->baseUrl();
        return e;
    }
    // POST /state/configs/<action>.
    void configs(const QString &action, const Json &body) {
        daemon->post(QStringLiteral("/state/configs/") + action, body);
    }
    int callCount(const char *method) { return int(daemon->calls(QString::fromLatin1(method)).size()); }
    // Restarts the stand-in on the same port (a new token, fresh state).
    void restartDaemon(const QStringList &args) {
        const int port = daemon->port();
        daemon->stop();
        StandinDaemon::Options o;
        o.heartbeatMs = 100;
        o.extraArgs = args;
        o.extraArgs << QStringLiteral("--port") << QString::number(port);
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), o);
        daemon->start();
    }

    // Turns of the real event loop while the fake clock stands still.
    static void settle(int ms = 50) { runEventLoopFor(ms); }
    // Moves the fake clock in steps, with real I/O in between.
    static void advance(FakeClock &clock, qint64 ms, qint64 step = 100) {
        for (qint64 done = 0; done < ms; done += step) {
            clock.advance(std::min(step, ms - done));
            settle(5);
            awaitAnsweredPings();
        }
    }

    // A task run on its own; its end and failure text are kept.
    struct Run {
        bool done = false;
        QString error;
    };
    static std::shared_ptr<Run> start(QCoro::Task<void> task) {
        auto run = std::make_shared<Run>();
        auto finish = [](QCoro::Task<void> t, std::shared_ptr<Run> r) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                r->error = errorText(std::current_exception());
            }
            r->done = true;
        };
        detach(finish(std::move(task), run));
        return run;
    }

    TempInstance instance;
    DebugLogFile log;
    std::unique_ptr<StandinDaemon> daemon;
};
