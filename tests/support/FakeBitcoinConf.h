/*
 * Serves Bitcoin settings from plain fields that a test sets directly. One object is registered
 * under all three interfaces, so a changed field shows through each of them.
 */
#pragma once

#include "core/interfaces/BitcoinConfSource.h"
#include "core/utils/ServiceLocator.h"

#include <memory>

// Stands in for the Bitcoin configuration provider; registered under the
// three types the provider itself is registered under.
struct FakeBitcoinConf : BitcoinConfSource {
    BitcoinNetwork net = orchestrator::v1::BITCOIN_NETWORK_SIGNET;
    std::optional<BitcoinConfig> config;
    // Not derived from net: registerNew with another network leaves 38332 here until the test sets
    // the port.
    int port = 38332;
    std::optional<QString> path;
    std::optional<QString> detected;
    QString esplora;
    int loads = 0;
    // Runs on every loadConfig() (a reload that writes the file, say).
    std::function<void()> onLoad;

    BitcoinNetwork network() const override { return net; }
    QString ysselNetworkId() const override { return {}; }
    QString ysselExplorerHost() const override { return {}; }
    std::optional<QString> detectedDataDir() const override { return detected; }
    std::optional<BitcoinConfig> bitcoinConfig() const override { return config; }
    int rpcPort() const override { return port; }
    std::optional<QString> confPath() const override { return path; }
    QString ysselEsploraUrl() const override { return esplora; }
    // A QCoro task starts when called and this one never suspends, so the counter has risen and
    // onLoad has run before the caller awaits it. An exception from onLoad reaches the caller at
    // the await.
    QCoro::Task<void> loadConfig() override {
        ++loads;
        if (onLoad) onLoad();
        co_return;
    }

    // Replaces only config; path and loads keep their values.
    void setConfText(const QString &text) { config = BitcoinConfig::parse(text); }

    static std::shared_ptr<FakeBitcoinConf> registerNew(BitcoinNetwork network) {
        auto fake = std::make_shared<FakeBitcoinConf>();
        fake->net = network;
        locator().registerSingleton<BitcoinConfSource>(fake);
        locator().registerSingleton<BitcoinNetworkInfo>(fake);
        locator().registerSingleton<BitcoinDataDirSource>(fake);
        return fake;
    }
};
