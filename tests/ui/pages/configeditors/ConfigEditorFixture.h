#pragma once

#include "core/config/KnownBinaries.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/config/EnforcerConfProvider.h"
#include "core/providers/config/SidechainConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "ui/pages/configeditors/SidechainConfEditorViewModel.h"

#include <QStringList>

// The editors against the stand-in: the three configuration providers
// created against it and registered as the set-up registers them. Their
// watches are off (test mode); reloadProviders() stands for a watch frame.
class ConfigEditorTest : public ConfigStandinTest {
protected:
    // The daemon's network comes from network(), so a derived fixture changes it by overriding
    // that one method.
    QStringList extraArgs() const override { return {QStringLiteral("--network"), network()}; }
    virtual QString network() const { return QStringLiteral("signet"); }

    void createProviders() {
        bitcoin = awaitTask(BitcoinConfProvider::create(endpoint()));
        BitcoinConfProvider::registerInLocator(bitcoin);
        enforcer = awaitTask(EnforcerConfProvider::create(endpoint()));
        EnforcerConfProvider::registerInLocator(enforcer);
        // The sidechain provider is made in two steps: the local one knows the product's defaults
        // and ports, and backed() then derives from it the one that talks to the daemon. Only the
        // latter is registered.
        local = std::make_shared<SidechainConfProvider>(
            std::make_shared<Ridovuvi>(), [] { return QString(); }, &productDefaultConf, &productPorts);
        sidechain = awaitTask(local->backed(endpoint()));
        GenericSidechainConfProvider::registerInLocator(sidechain);
    }
    // Each load is awaited in turn, so all three providers are up to date on return.
    void reloadProviders() {
        awaitTask(bitcoin->loadConfig());
        awaitTask(enforcer->loadFromBackend());
        awaitTask(sidechain->loadFromBackend());
    }

    // The texts the daemon was asked to store, oldest first.
    QStringList written(const char *method) {
        QStringList out;
        // A call without configContent adds an empty string instead of being skipped, so the size
        // of the list is still the number of calls.
        for (const auto &call : daemon->calls(QString::fromLatin1(method)))
            out.append(QString::fromStdString(call["payload"].value("configContent", std::string())));
        return out;
    }

    // The product's node settings as its module writes them.
    static SettingsMap productPorts(const QString &network) {
        // Any name other than regtest or mainnet takes the last choice: signet gets rpc-port 6004,
        // regtest 16004 and mainnet 26004.
        const bool regtest = network == QLatin1String("regtest"), mainnet = network == QLatin1String("mainnet");
        SettingsMap m;
        m.set("rpc-host", "127.0.0.1");
        m.set("rpc-port", regtest ? "16004" : mainnet ? "26004" : "6004");
        m.set("net-addr", regtest ? "0.0.0.0:14004" : mainnet ? "0.0.0.0:24004" : "0.0.0.0:4004");
        m.set("zmq-addr", regtest ? "127.0.0.1:38004" : mainnet ? "127.0.0.1:48004" : "127.0.0.1:28004");
        m.set("mainchain-grpc-port", "50051");
        return m;
    }
    static QString productDefaultConf(const QString &network) {
        // The ports are taken from productPorts(), so text and settings cannot drift apart: for
        // regtest the text says network=regtest and rpc-port=16004.
        const SettingsMap p = productPorts(network);
        // A key missing from the map yields an empty value after its equals sign, not a failure.
        auto v = [&p](const char *k) { return p.value(QString::fromLatin1(k)).value_or(QString()); };
        return "# Ridovuvi Configuration\n# These settings are converted to CLI arguments.\n\n"
               "# Run in headless mode\nheadless=true\n\n# Log level\nlog-level=DEBUG\n\n# Network\nnetwork=" +
               network + "\n\n# RPC\nrpc-host=" + v("rpc-host") + "\nrpc-port=" + v("rpc-port") +
               "\n\n# P2P\nnet-addr=" + v("net-addr") + "\n\n# ZMQ\nzmq-addr=" + v("zmq-addr") +
               "\n\n# Mainchain\nmainchain-grpc-host=127.0.0.1\nmainchain-grpc-port=" + v("mainchain-grpc-port") + "\n";
    }
    static SidechainEditorProduct product() {
        return {QStringLiteral("Ridovuvi"), QStringLiteral("ridovuvi"), &productDefaultConf};
    }

    // Kept here as well as in the locator, so that tests can trigger loads on the same objects the
    // editors use.
    std::shared_ptr<BitcoinConfProvider> bitcoin;
    std::shared_ptr<EnforcerConfProvider> enforcer;
    std::shared_ptr<SidechainConfProvider> local;
    std::shared_ptr<BackendSidechainConfProvider> sidechain;
};
