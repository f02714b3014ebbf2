#pragma once

#include "core/classes/NetworkExtensions.h"
#include "core/config/Sidechain.h"
#include "core/models/SettingsMap.h"
#include "core/providers/config/ConfigServiceConnection.h"
#include "core/providers/config/GenericSidechainConfProvider.h"

#include <functional>
#include <memory>

class BackendSidechainConfProvider;

// The product's node settings as a file of its own: "<registry key>.conf" in
// the folder the module names, with the module's default text and port table
// per network. At start-up it only lends its default text to the
// orchestrator-backed variant (backed()), which is what views use.
class SidechainConfProvider : public GenericSidechainConfProvider,
                              public std::enable_shared_from_this<SidechainConfProvider> {
    Q_OBJECT
public:
    using DataDirCallback = std::function<QString()>;
    // Given a settings network name ("signet", "regtest", "mainnet").
    using DefaultConfCallback = std::function<QString(const QString &network)>;
    // Endpoint keys ("rpc-host", "rpc-port", "net-addr", "zmq-addr",
    // "mainchain-grpc-port") to their values on a settings network.
    using PortsCallback = std::function<SettingsMap(const QString &network)>;

    SidechainConfProvider(SidechainPtr sidechain, DataDirCallback dataDir, DefaultConfCallback defaultConf,
                          PortsCallback ports, QObject *parent = nullptr);
    ~SidechainConfProvider() override;

    static QString applicationName() { return QStringLiteral("Ridovuvi"); }
    // The settings network of a Bitcoin network: Yssel runs on "mainnet"
    // settings; mainnet and testnet have none of their own.
    static QString settingsNetworkName(BitcoinNetwork network);

    const SidechainPtr &sidechain() const { return sidechain_; }
    QString configFileName() const;
    QString getDataDir() const;
    SettingsMap getNetworkPorts(const QString &network) const;

    // The module's default for the active Bitcoin network (signet while no
    // Bitcoin configuration provider is registered).
    QString getDefaultConfig() const override;
    // The settings network of the active Bitcoin network.
    QString network() const override;
    // Parses and writes the text unchanged, then notifies. A failure is
    // logged and rethrown; the parsed settings stay.
    QCoro::Task<void> writeConfig(QString text) override;
    // Drops a "network" setting and moves generated endpoints to the active
    // network's values; the user's own values stay. Saves when it changed.
    QCoro::Task<void> syncNetworkFromBitcoinConf() override;

    // The orchestrator-backed variant named by the registry key; must be
    // called on a provider held by a shared pointer.
    QCoro::Task<std::shared_ptr<BackendSidechainConfProvider>> backed(ConfigEndpoint endpoint = {});

private:
    QString configFilePath() const;
    // Writes the current settings when there are any; failures are only logged.
    void saveConfig();
    bool isGeneratedEndpoint(const QString &key, const std::optional<QString> &value) const;

    SidechainPtr sidechain_;
    DataDirCallback dataDir_;
    DefaultConfCallback defaultConf_;
    PortsCallback ports_;
};
