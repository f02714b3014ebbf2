#pragma once

#include "core/auth/CoreConnectionSettings.h"
#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/providers/config/ConfigServiceConnection.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Completion;
class Logger;

// The Bitcoin Core configuration as the orchestrator owns it: the active
// network, bitcoin.conf as text and parsed, its path, the data folders, the
// RPC port, the Yssel deployment and the networks the daemon offers. Read
// through its own connection, kept current by WatchBitcoinConfig (polling
// GetBitcoinConfig and ListNetworks every 5 s while the stream is down),
// written back through WriteBitcoinConfig; it also carries the network switch.
//
// Until the first configuration arrives the fields hold their initial values
// (signet, signet's default RPC port, no text); hasConfig() tells them from an answer, and
// firstConfig() waits for one. After that, a change of the applied network (of
// the Yssel deployment while on Yssel) resets the network-scoped providers,
// whoever switched.
class BitcoinConfProvider : public ChangeNotifier, public BitcoinConfSource {
    Q_OBJECT
public:
    using NetworkOption = orchestrator::v1::NetworkOption;
    using NetworkChangePlan = orchestrator::v1::NetworkChangePlan;
    using Snapshot = orchestrator::v1::WatchBitcoinConfigResponse;

    static constexpr int kPollIntervalMs = 5000;
    static constexpr int kFirstLoadWaitMs = 5000;

    // Loads once, waiting at most 5 s for the answer (a load still running
    // then applies when it ends), and starts the watch outside test mode.
    static QCoro::Task<std::shared_ptr<BitcoinConfProvider>> create(ConfigEndpoint endpoint = {});
    // Registers the provider under its own type and as BitcoinConfSource,
    // BitcoinNetworkInfo and BitcoinDataDirSource (each only when absent).
    static void registerInLocator(const std::shared_ptr<BitcoinConfProvider> &provider);

    explicit BitcoinConfProvider(ConfigEndpoint endpoint = {}, QObject *parent = nullptr);
    ~BitcoinConfProvider() override;

    bool hasPrivateConf() const { return hasPrivateConf_; }
    const std::optional<QString> &configPath() const { return configPath_; }
    BitcoinNetwork network() const override { return network_; }
    const std::optional<QString> &defaultDatadir() const { return defaultDatadir_; }
    const std::optional<QString> &ysselDatadir() const { return ysselDatadir_; }
    // As the daemon sent it ("" before it did); ::ysselNetworkId() has the fallback.
    QString ysselNetworkId() const override { return ysselNetworkId_; }
    const std::vector<NetworkOption> &networks() const { return networks_; }
    QString ysselEsploraUrl() const override { return ysselEsploraUrl_; }
    QString ysselExplorerHost() const override { return ysselExplorerHost_; }
    const std::optional<BitcoinConfig> &currentConfig() const { return currentConfig_; }
    // The last non-empty text received.
    const QString &configContent() const { return configContent_; }
    int rpcPort() const override { return rpcPort_; }
    bool mustSelectDatadir() const { return mustSelectDatadir_; }

    // The Yssel folder on Yssel, else the default folder.
    std::optional<QString> detectedDataDir() const override;
    std::optional<BitcoinConfig> bitcoinConfig() const override { return currentConfig_; }
    std::optional<QString> confPath() const override { return configPath_; }

    // Whether a configuration from the daemon was applied yet.
    bool hasConfig() const { return applied_; }
    // Completes once the first configuration was applied (at once after that).
    QCoro::Task<void> firstConfig();

    // Reads the configuration and applies it; a failure is handled as a load
    // error (logged unless the daemon is booting) and never reaches the caller.
    QCoro::Task<void> loadConfig() override { return loadConfig(false); }
    QCoro::Task<void> loadConfig(bool isFirst);
    // Starts the watch; nothing when it runs already.
    void startWatch();
    // WriteBitcoinConfig, then a reload. A failure is logged and rethrown.
    QCoro::Task<void> writeConfig(QString text);
    // bitcoin.conf as parsed, written out; "" before any text arrived.
    QString getDefaultConfig() const;

    // The daemon's options, with the option of the active network added
    // when none is marked current (or the daemon sent none).
    std::vector<NetworkOption> networkOptions() const;
    // networkOptions without the options whose network is "mainnet" or "testnet".
    std::vector<NetworkOption> cravelNetworkOptions() const;
    QString currentNetworkOptionId() const;
    QString currentCravelOptionId() const;

    // The network switch. `context` is the asking page: a switch it no longer
    // waits for (the page is gone) is declined.
    QCoro::Task<void> swapNetworkById(QObject *context, QString id);
    // Completes normally when nothing needs to change; throws
    // NetworkChangeDeclined, or the daemon's error.
    QCoro::Task<void> swapNetwork(QObject *context, BitcoinNetwork network, QString networkId = QString());
    QCoro::Task<NetworkChangePlan> prepareNetworkChange(QString networkId, BitcoinNetwork network);
    // "" when the plan needs no folder, the chosen folder, or nothing.
    QCoro::Task<std::optional<QString>> resolveNetworkChangePlan(QObject *context, NetworkChangePlan plan,
                                                                 BitcoinNetwork network);
    QCoro::Task<void> updateNetwork(BitcoinNetwork network, QString dataDir, QString networkId);
    // A switch the daemon accepted and that has not shown up yet.
    bool hasPendingSwitch() const { return pendingSwitch_.has_value(); }

    // A frame of the watch; heartbeats are ignored.
    void applyWatchFrame(const Snapshot &frame);
    void dispose() override;

    // "main"/"mainnet", "test"/"testnet", "signet", "regtest", "yssel" in any
    // case; anything else is signet.
    static BitcoinNetwork parseNetwork(const QString &text);
    static QString networkToString(BitcoinNetwork network);

private:
    struct PendingSwitch {
        QString previousYsselNetworkId;
        BitcoinNetwork previousNetwork;
        QString requestedId;
        BitcoinNetwork targetNetwork;
        // Which updateNetwork recorded it.
        quint64 serial;
    };

    static QCoro::Task<Snapshot> read(std::shared_ptr<const ConnectTransport> transport);
    void apply(const Snapshot &snapshot, bool isFirst);
    QCoro::Task<void> reload();
    void onLoadError(const std::exception_ptr &error);
    // True when a pending switch settled onto another chain.
    bool settlePendingSwitch();
    bool movedChainFrom(BitcoinNetwork previousNetwork, const QString &previousId) const;
    void onNetworkChanged();
    NetworkOption activeNetworkOption() const;
    QStringList knownSecrets(const QString &extraText = QString()) const;

    std::shared_ptr<Logger> log_;
    std::shared_ptr<ConfigServiceConnection> connection_;
    StreamOrPoll<Snapshot, Snapshot> *watch_ = nullptr;
    std::optional<PendingSwitch> pendingSwitch_;
    quint64 switchSerial_ = 0;
    Completion *firstApplied_;
    bool applied_ = false;

    bool hasPrivateConf_ = false;
    std::optional<QString> configPath_;
    BitcoinNetwork network_ = orchestrator::v1::BITCOIN_NETWORK_SIGNET;
    std::optional<QString> defaultDatadir_;
    std::optional<QString> ysselDatadir_;
    QString ysselNetworkId_;
    std::vector<NetworkOption> networks_;
    QString ysselEsploraUrl_;
    QString ysselExplorerHost_;
    std::optional<BitcoinConfig> currentConfig_;
    QString configContent_;
    int rpcPort_ = CoreConnectionSettings::defaultPort(orchestrator::v1::BITCOIN_NETWORK_SIGNET);
    bool mustSelectDatadir_ = false;
};
