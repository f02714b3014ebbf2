#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/classes/NetworkExtensions.h"
#include "core/interfaces/EnforcerConfSource.h"
#include "core/models/EnforcerConfig.h"
#include "core/providers/config/ConfigServiceConnection.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "orchestrator/v1/enforcer_conf.pb.h"

#include <QObject>
#include <memory>
#include <optional>

class Logger;
struct SendThenReload;

// The enforcer's settings file as the orchestrator owns it, read through its
// own connection, kept current by WatchEnforcerConfig (polling
// GetEnforcerConfig every 5 s while the stream is down). It turns the settings
// into the enforcer's flags, works out the node-RPC settings the enforcer
// should have from the Bitcoin configuration, asks the daemon to copy them
// over, writes edited text back, and names the default Esplora endpoint per
// network. The daemon's own flags and expected settings are not used.
class EnforcerConfProvider : public ChangeNotifier, public EnforcerConfSource {
    Q_OBJECT
public:
    using Response = orchestrator::v1::GetEnforcerConfigResponse;
    using Frame = orchestrator::v1::WatchEnforcerConfigResponse;

    static constexpr int kPollIntervalMs = 5000;
    static constexpr int kFirstLoadWaitMs = 5000;

    // A new provider whose first GetEnforcerConfig is on its way: the start
    // has it in flight beside the Bitcoin configuration's read, and hands it
    // to create() once that provider is registered, since a failure of this
    // one is logged with that one's secrets hidden.
    struct FirstRead {
        std::shared_ptr<EnforcerConfProvider> provider;
        QCoro::Task<Response> answer;
    };
    static FirstRead sendFirstRead(ConfigEndpoint endpoint = {});

    // Loads once, waiting at most 5 s for the answer, and starts the watch
    // outside test mode.
    static QCoro::Task<std::shared_ptr<EnforcerConfProvider>> create(ConfigEndpoint endpoint = {});
    // The same with the first read sent before: its answer is applied (or its
    // failure logged) only now, and the 5 s run from now.
    static QCoro::Task<std::shared_ptr<EnforcerConfProvider>> create(FirstRead read);
    // Under its own type and as EnforcerConfSource (each only when absent).
    static void registerInLocator(const std::shared_ptr<EnforcerConfProvider> &provider);

    explicit EnforcerConfProvider(ConfigEndpoint endpoint = {}, QObject *parent = nullptr);
    ~EnforcerConfProvider() override;

    // The settings of the last non-empty text; nothing before one arrived.
    const std::optional<EnforcerConfig> &currentConfig() const { return currentConfig_; }
    // Whether an answer of the daemon was applied yet.
    bool hasConfig() const { return lastApplied_.has_value(); }

    void startWatch();
    // One GetEnforcerConfig, applied; a failure is handled as a load error.
    QCoro::Task<void> loadFromBackend();
    void applyWatchFrame(const Frame &frame);
    // WriteEnforcerConfig, then a reload. A failure is logged and rethrown.
    QCoro::Task<void> writeConfig(QString text);
    QString getDefaultConfig() const;

    // "--key" for "true", nothing for "false" or empty, "--key=value" else.
    QStringList getCliArgs() const override;
    std::optional<QString> getSetting(const QString &key) const override;

    // "node-rpc-user", "node-rpc-pass", "node-rpc-addr" and
    // "node-zmq-addr-sequence", in this order, from the registered Bitcoin
    // configuration (the active network's section of bitcoin.conf, its RPC
    // port), with the defaults for what it does not give.
    SettingsMap getExpectedNodeRpcSettings() const;
    // Whether the enforcer's user, password or address differs from the
    // expected ones; false before its settings were read.
    bool nodeRpcDiffers() const;
    // SyncNodeRpcFromBitcoinConf, then a reload. A failure is only logged.
    QCoro::Task<void> syncNodeRpcFromBitcoinConf();

    // The default Esplora endpoint: regtest's local one, the public signet
    // and mainnet ones, the Yssel deployment's; none for testnet.
    static std::optional<QString> getEsploraUrlForNetwork(BitcoinNetwork network);

    void dispose() override;

private:
    void apply(const Response &response);
    QCoro::Task<void> applyAnswer(QCoro::Task<Response> answer);
    QCoro::Task<void> reload();
    void onLoadError(const std::exception_ptr &error);
    QStringList knownSecrets(const QString &extraText = QString()) const;
    SendThenReload thenReload(const QString &failure, const QStringList &secrets);

    std::shared_ptr<Logger> log_;
    std::shared_ptr<ConfigServiceConnection> connection_;
    StreamOrPoll<Frame, Response> *watch_ = nullptr;
    std::optional<Response> lastApplied_;
    std::optional<EnforcerConfig> currentConfig_;
};
