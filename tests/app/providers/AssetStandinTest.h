#pragma once

#include "app/RidovuviModule.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/NotificationSink.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Hashing.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StoredSettings.h"

#include <QDir>
#include <QFile>

// What reached the user: one line per notification, "<type> <title>: <message>".
struct AssetNotifications : NotificationSink {
    QStringList lines;
    void add(const QString &message, DialogType type, const QString &title) override {
        static const char *names[] = {"info", "error", "success"};
        lines << QString::fromLatin1(names[int(type)]) + QLatin1Char(' ') + title + QStringLiteral(": ") + message;
    }
};

// The asset providers and pages against the stand-in node (running, funded,
// no automatic blocks) with the module's providers registered lazily, as the
// program does. In test mode: no timers but the price alerts' check.
class AssetStandinTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        locator().registerSingleton<RidovuviRPC>(rpc);
        appStore = KeyValueStore::create(instance.dataDir());
        locator().registerSingleton<ClientSettings>(std::make_shared<ClientSettings>(appStore, log.logger()));
        locator().registerSingleton<DorvaneClientSettings>(
            std::make_shared<DorvaneClientSettings>(KeyValueStore::create(instance.dorvaneDir()), log.logger()));
        locator().registerSingleton<NotificationSink>(notes);
        awaitTask(RidovuviModule().registerChainProviders(locator()));
        startBinary("ridovuvi");
        daemon.post("/state/node/fund", {{"sats", 100'000'000}});
        clearCalls();
    }
    void TearDown() override {
        if (auto registry = locator().maybeGet<RidovuviProvider>()) registry->dispose();
        StandinProviderTest::TearDown();
    }

    // An asset someone else registered, whose name this client has learnt.
    QString grant(const char *name, qint64 amount, const Json &details = Json()) {
        Json body{{"name", name}, {"amount", amount}};
        if (!details.is_null()) body["details"] = details;
        daemon.post("/state/velmora/grant", body);
        awaitTask(registry().saveHashNameMapping(QString::fromUtf8(name)));
        return blake3Hex(QByteArray(name));
    }
    // An auction someone else created; its id.
    QString addAuction(const QString &id, qint64 start, qint64 duration, qint64 initial, qint64 final,
                       qint64 amount = 10, const QString &base = QStringLiteral("btc")) {
        daemon.post("/state/auctions/add", {{"id", id.toStdString()},
                                            {"baseAsset", base.toStdString()},
                                            {"baseAmount", std::to_string(amount)},
                                            {"startBlock", std::to_string(start)},
                                            {"duration", std::to_string(duration)},
                                            {"initialPrice", std::to_string(initial)},
                                            {"finalPrice", std::to_string(final)}});
        return id;
    }
    void mine(int count) { daemon.post("/state/sync/mine", {{"count", count}}); }
    qint64 height() { return awaitTask(rpc->getBlockCount()); }
    RidovuviProvider &registry() { return *locator().get<RidovuviProvider>(); }
    // The registry provider holds what the node has now.
    void registryFetched() {
        ASSERT_TRUE(pollUntil([&] { return !registry().isFetching(); }, 10000));
        awaitTask(registry().fetch());
    }
    // The decoded value a key holds in the app's settings.json, or null.
    Json stored(const char *key) { return storedSetting(instance.dataDir(), key); }
    // The raw text a key holds, for texts that do not decode.
    void storeText(const char *key, const QString &text) {
        awaitTask(appStore->setString(QString::fromLatin1(key), text));
    }

    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<KeyValueStore> appStore;
    std::shared_ptr<AssetNotifications> notes = std::make_shared<AssetNotifications>();
};
