#pragma once

// The fixture of the Ridovuvi product's page tests: the stand-in node running
// and funded, its client and both settings stores registered, the product's
// providers over them, and the fake clock.
#include "app/RidovuviModule.h"
#include "app/providers/RidovuviProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StandinNode.h"
#include "tests/support/TempEnv.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class RidovuviNodeTest : public ::testing::Test {
protected:
    using Json = StandinDaemon::Json;

    // A fixture that adds set-up returns when this one failed (HasFatalFailure()).
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        locator().registerSingleton<Logger>(log.logger());
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        locator().registerSingleton<RidovuviRPC>(rpc);
        locator().registerSingleton<ClientSettings>(
            std::make_shared<ClientSettings>(KeyValueStore::create(instance.dataDir()), log.logger()));
        locator().registerSingleton<DorvaneClientSettings>(
            std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), log.logger()));
        registerSinks();
        awaitTask(RidovuviModule().registerChainProviders(locator()));
        ASSERT_TRUE(startNode(daemon));
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
    }
    void TearDown() override {
        window.reset();
        if (auto p = locator().maybeGet<RidovuviProvider>()) p->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }
    // What the test registers before the providers resolve their services
    // (a sink that records what the user is told).
    virtual void registerSinks() {}

    RidovuviProvider &provider() { return *locator().get<RidovuviProvider>(); }
    int calls(const char *method) { return int(daemon.calls(QString::fromLatin1(method)).size()); }
    Json lastRequest(const char *method) { return daemon.lastPayload(QString::fromLatin1(method)); }
    // Renders are queued: this lets the page draw what the model holds now.
    static void rendered() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    CapturedLog log;
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    FakeClock clock;
    std::shared_ptr<RidovuviLive> rpc;
    std::unique_ptr<QWidget> window;
};
