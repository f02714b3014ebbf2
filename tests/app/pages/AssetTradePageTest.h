#pragma once

// The fixture of the AMM and Dutch auction pages' tests: the stand-in node running and funded
// with GOLD granted, the product's providers registered over it, the fake
// clock, and a notification sink that records what the user is told.
#include "app/RidovuviModule.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Environment.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"
#include "ui/widgets/containers/VeskMenuItem.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

struct RecordedNote {
    QString message;
    DialogType type;
    QString title;
};

struct RecordingNotes : NotificationSink {
    QList<RecordedNote> notes;
    void add(const QString &message, DialogType type, const QString &title) override {
        notes.append({message, type, title});
    }
};

class AssetTradePageTest : public ::testing::Test {
protected:
    using Json = StandinDaemon::Json;
    // Under load a page may take a while to show an answer; nothing waits
    // this long unless something is wrong.
    static constexpr int kPageWaitMs = 20'000;

    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        locator().registerSingleton<Logger>(log.logger());
        daemon.start();
        LocalAuth::configure(instance.dorvaneDir());
        LocalAuth::invalidate();
        locator().registerSingleton<RidovuviRPC>(
            std::make_shared<RidovuviLive>(std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient())));
        locator().registerSingleton<ClientSettings>(
            std::make_shared<ClientSettings>(KeyValueStore::create(instance.dataDir()), log.logger()));
        locator().registerSingleton<DorvaneClientSettings>(
            std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), log.logger()));
        locator().registerSingleton<NotificationSink>(notes);
        awaitTask(RidovuviModule().registerChainProviders(locator()));
        daemon.post("/state/binaries/start", {{"name", "ridovuvi"}});
        ASSERT_TRUE(pollUntil([&] { return daemon.get("/state")["binaries"]["ridovuvi"]["connected"].get<bool>(); }));
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
        daemon.post("/state/velmora/grant", {{"name", "GOLD"}, {"amount", 5000}});
        daemon.control("DELETE", "/calls");
    }
    void TearDown() override {
        window.reset();
        if (auto provider = locator().maybeGet<RidovuviProvider>()) provider->dispose();
        locator().reset();
        Environment::overrideInTest(std::nullopt);
    }

    // Renders are queued: this lets the page draw what the model holds now.
    static void rendered() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    VeskMenuItem *menuItem(const QString &text) const {
        for (auto *item : window->findChildren<VeskMenuItem *>())
            if (item->accessibleText() == text && item->isVisible()) return item;
        return nullptr;
    }
    int calls(const char *method) { return int(daemon.calls(QString::fromLatin1(method)).size()); }

    CapturedLog log;
    TempInstance instance;
    StandinDaemon daemon{instance.dorvaneDir()};
    FakeClock clock;
    std::shared_ptr<RecordingNotes> notes = std::make_shared<RecordingNotes>();
    std::unique_ptr<QWidget> window;
    const QString gold = blake3Hex("GOLD");
};
