/*
 * Holds one sidechain's configuration as last reported by the daemon. Answers come in from
 * one-shot loads, stream frames and polls, and all of them end in apply(), which drops repeats,
 * updates the parsed settings and the network, and then notifies. Writing and network syncing do
 * not touch this state: they send a request and then reload, so the new values arrive by the same
 * path. Once startWatch() has run, reloads go through the watch instead of a separate call.
 */
#include "core/providers/config/BackendSidechainConfProvider.h"

#include "core/providers/config/ConfigProviderSteps.h"
#include "core/providers/config/ConfigSecrets.h"
#include "core/providers/config/SidechainConfProvider.h"
#include "core/rpcs/clients/SidechainConfServiceClient.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"

using namespace orchestrator::v1;

QCoro::Task<std::shared_ptr<BackendSidechainConfProvider>> BackendSidechainConfProvider::fromProvider(
    std::shared_ptr<SidechainConfProvider> provider, QString sidechainName, ConfigEndpoint endpoint) {
    auto defaultConfig = [provider] { return provider->getDefaultConfig(); };
    auto backed =
        std::make_shared<BackendSidechainConfProvider>(std::move(sidechainName), defaultConfig, std::move(endpoint));
    // The wait is bounded, so the provider can be returned with no configuration applied yet;
    // hasConfig() tells the two cases apart.
    co_await waitAtMost(backed->loadFromBackend(), kFirstLoadWaitMs);
    if (!Environment::isInTest()) backed->startWatch();
    co_return backed;
}

BackendSidechainConfProvider::BackendSidechainConfProvider(QString sidechainName,
                                                           std::function<QString()> defaultConfig,
                                                           ConfigEndpoint endpoint, QObject *parent)
    : GenericSidechainConfProvider(parent), sidechainName_(std::move(sidechainName)),
      defaultConfig_(std::move(defaultConfig)),
      connection_(std::make_shared<ConfigServiceConnection>(std::move(endpoint))) {}

BackendSidechainConfProvider::~BackendSidechainConfProvider() = default;

QString BackendSidechainConfProvider::prefix() const {
    return QStringLiteral("BackendSidechainConfProvider(") + sidechainName_ + QLatin1Char(')');
}

GetSidechainConfigRequest BackendSidechainConfProvider::request() const {
    GetSidechainConfigRequest r;
    r.set_sidechain_name(sidechainName_.toStdString());
    return r;
}

QCoro::Task<void> BackendSidechainConfProvider::loadFromBackend() {
    // The transport is asked from the connection for each call and not stored in this class.
    return loadInto<Response>(
        this, SidechainConfServiceClient::getSidechainConfig(*connection_->transport(), request()),
        [this](const Response &response) { apply(response); },
        [this](std::exception_ptr error) { onLoadError(error); });
}

void BackendSidechainConfProvider::onLoadError(const std::exception_ptr &error) {
    // Every failure is logged, start-up ones included.
    ConfigServiceConnection::LoadErrorRules rules;
    rules.quietOnBoot = false;
    rules.announceRenewal = true;
    connection_->onLoadError(error, *log_, prefix(), rules, knownSecrets());
}

// Calling it again while a watch exists does nothing. The fetch and stream callbacks copy the
// request and do not touch the provider; the other three reach back through this.
void BackendSidechainConfProvider::startWatch() {
    if (watch_) return;
    const GetSidechainConfigRequest r = request();
    ConfigWatchSpec<Frame, Response> spec;
    spec.name = prefix();
    spec.pollIntervalMs = kPollIntervalMs;
    spec.fetch = [r](std::shared_ptr<const ConnectTransport> transport) {
        return SidechainConfServiceClient::getSidechainConfig(*transport, r);
    };
    spec.stream = [r](const ConnectTransport &transport) {
        return SidechainConfServiceClient::watchSidechainConfig(transport, r);
    };
    spec.onFrame = [this](const Frame &frame) { applyWatchFrame(frame); };
    spec.onPoll = [this](const Response &response) { apply(response); };
    spec.onPollError = [this](std::exception_ptr error) { onLoadError(error); };
    watch_ = startConfigWatch(this, connection_, log_, std::move(spec));
}

void BackendSidechainConfProvider::applyWatchFrame(const Frame &frame) {
    // Without this check a heartbeat with no configuration set would count as a new answer:
    // apply() would store the empty message as the last one and notify for nothing.
    if (frame.heartbeat()) return;
    apply(frame.config());
}

// The first answer passes, as there is nothing to compare with; later ones must differ in some
// field. An empty field means "keep what is held": content "" with network "regtest" leaves the
// parsed settings alone, sets the network to "regtest" and notifies once, after both are in place.
void BackendSidechainConfProvider::apply(const Response &response) {
    if (lastApplied_ && ProtoEquality::equal(*lastApplied_, response)) return;
    lastApplied_ = response;
    if (!response.config_content().empty()) {
        currentConfig_ = GenericAppConfig::parse(QString::fromStdString(response.config_content()));
    }
    if (!response.network().empty()) network_ = QString::fromStdString(response.network());
    notifyListeners();
}

QCoro::Task<void> BackendSidechainConfProvider::reload() {
    if (watch_) return watch_->refresh();
    return loadFromBackend();
}

// Prepares what both senders share: the reload, the log prefix and the secrets. The caller must
// still set send before passing the result to sendThenReload().
SendThenReload BackendSidechainConfProvider::thenReload(const QString &failure, const QStringList &secrets) {
    return SendThenReload::of(
        this, [this] { return reload(); }, log_, prefix() + failure, secrets);
}

QCoro::Task<void> BackendSidechainConfProvider::writeConfig(QString text) {
    WriteSidechainConfigRequest r;
    r.set_sidechain_name(sidechainName_.toStdString());
    r.set_config_content(text.toStdString());
    // The new text is searched for secrets too, since a password just typed is not yet in the
    // current settings.
    SendThenReload steps = thenReload(QStringLiteral(": failed to write config: "), knownSecrets(text));
    // The captures live in the lambda object, not in its coroutine frame, so steps must stay alive
    // until the send has finished.
    steps.send = [transport = connection_->transport(), r]() -> QCoro::Task<void> {
        co_await SidechainConfServiceClient::writeSidechainConfig(*transport, r);
    };
    return sendThenReload(std::move(steps));
}

QCoro::Task<void> BackendSidechainConfProvider::syncNetworkFromBitcoinConf() {
    SyncSidechainNetworkFromBitcoinConfRequest r;
    r.set_sidechain_name(sidechainName_.toStdString());
    SendThenReload steps = thenReload(QStringLiteral(": failed to sync network: "), knownSecrets());
    steps.send = [transport = connection_->transport(), r]() -> QCoro::Task<void> {
        co_await SidechainConfServiceClient::syncSidechainNetworkFromBitcoinConf(*transport, r);
    };
    steps.rethrow = false;
    return sendThenReload(std::move(steps));
}

// Before any configuration text is applied the list holds just what extraText adds. A value found
// in both places is listed twice.
QStringList BackendSidechainConfProvider::knownSecrets(const QString &extraText) const {
    QStringList out = currentConfig_ ? secretValuesOf(currentConfig_->settings()) : QStringList();
    if (!extraText.isEmpty()) out += secretValuesOf(GenericAppConfig::parse(extraText).settings());
    return out;
}

void BackendSidechainConfProvider::dispose() {
    // The watch is stopped before the base is disposed. Its dispose() returns a task, which is
    // detached because this method cannot wait.
    if (watch_) detach(watch_->dispose());
    watch_ = nullptr;
    GenericSidechainConfProvider::dispose();
}
