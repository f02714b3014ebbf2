#pragma once

#include "core/providers/config/ConfigServiceConnection.h"
#include "core/providers/config/GenericSidechainConfProvider.h"
#include "core/rpcs/streams/StreamOrPoll.h"
#include "orchestrator/v1/sidechain_conf.pb.h"

#include <functional>
#include <memory>
#include <optional>

class SidechainConfProvider;
struct SendThenReload;

// The sidechain node's settings as the orchestrator owns them, read through
// its own connection and kept current by WatchSidechainConfig (polling
// GetSidechainConfig every 5 s while the stream is down). Writes go to the
// daemon and come back through a reload. The default text is the local
// variant's.
class BackendSidechainConfProvider : public GenericSidechainConfProvider {
    Q_OBJECT
public:
    using Response = orchestrator::v1::GetSidechainConfigResponse;
    using Frame = orchestrator::v1::WatchSidechainConfigResponse;

    static constexpr int kPollIntervalMs = 5000;
    static constexpr int kFirstLoadWaitMs = 5000;

    // Loads once, waiting at most 5 s for the answer, and starts the watch
    // outside test mode. Keeps `provider` alive for its default text.
    static QCoro::Task<std::shared_ptr<BackendSidechainConfProvider>> fromProvider(
        std::shared_ptr<SidechainConfProvider> provider, QString sidechainName, ConfigEndpoint endpoint = {});

    BackendSidechainConfProvider(QString sidechainName, std::function<QString()> defaultConfig,
                                 ConfigEndpoint endpoint = {}, QObject *parent = nullptr);
    ~BackendSidechainConfProvider() override;

    const QString &sidechainName() const { return sidechainName_; }
    // Whether an answer of the daemon was applied yet.
    bool hasConfig() const { return lastApplied_.has_value(); }

    QString getDefaultConfig() const override { return defaultConfig_(); }
    // The network text the daemon last reported ("signet" until then).
    QString network() const override { return network_; }
    // WriteSidechainConfig, then a reload; the text shows only through the
    // reload. A failure is logged and rethrown.
    QCoro::Task<void> writeConfig(QString text) override;
    // SyncSidechainNetworkFromBitcoinConf, then a reload; failures are only logged.
    QCoro::Task<void> syncNetworkFromBitcoinConf() override;

    void startWatch();
    // One GetSidechainConfig, applied; a failure is handled as a load error.
    QCoro::Task<void> loadFromBackend();
    void applyWatchFrame(const Frame &frame);
    void dispose() override;

private:
    void apply(const Response &response);
    QCoro::Task<void> reload();
    void onLoadError(const std::exception_ptr &error);
    QString prefix() const;
    QStringList knownSecrets(const QString &extraText = QString()) const;
    SendThenReload thenReload(const QString &failure, const QStringList &secrets);
    orchestrator::v1::GetSidechainConfigRequest request() const;

    QString sidechainName_;
    std::function<QString()> defaultConfig_;
    std::shared_ptr<ConfigServiceConnection> connection_;
    StreamOrPoll<Frame, Response> *watch_ = nullptr;
    std::optional<Response> lastApplied_;
    QString network_ = QStringLiteral("signet");
};
