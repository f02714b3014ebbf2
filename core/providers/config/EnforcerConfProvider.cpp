/*
 * Keeps the enforcer's configuration as the orchestrator reports it and compares its node RPC
 * settings with those bitcoin.conf implies. Answers from the first read, the polls and the stream
 * frames end in apply(), which drops repeats, parses the text and notifies listeners. Writes and
 * the sync go out on the same connection and then reload, so currentConfig_ follows what the
 * daemon reports, not the text sent. Failed reads end in onLoadError(), which may renew the
 * transport; the watch shares that connection, so its later calls use the new one too.
 */
#include "core/providers/config/EnforcerConfProvider.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/interfaces/YsselEndpoints.h"
#include "core/providers/config/ConfigProviderSteps.h"
#include "core/providers/config/ConfigSecrets.h"
#include "core/rpcs/clients/EnforcerConfServiceClient.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

// Settings of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_SIGNET_ESPLORA_URL
#error "RIDOVUVI_SIGNET_ESPLORA_URL is set by the build"
#endif

using namespace orchestrator::v1;

namespace {

const QString kProviderName = QStringLiteral("EnforcerConfProvider");
const QString kUserKey = QStringLiteral("node-rpc-user");
const QString kPassKey = QStringLiteral("node-rpc-pass");
const QString kAddrKey = QStringLiteral("node-rpc-addr");
const QString kZmqKey = QStringLiteral("node-zmq-addr-sequence");

} // namespace

// Hands back the answer unawaited together with its provider, so a caller can do other work before
// create() waits for it.
EnforcerConfProvider::FirstRead EnforcerConfProvider::sendFirstRead(ConfigEndpoint endpoint) {
    auto provider = std::make_shared<EnforcerConfProvider>(std::move(endpoint));
    auto answer =
        EnforcerConfServiceClient::getEnforcerConfig(*provider->connection_->transport(), GetEnforcerConfigRequest());
    return {std::move(provider), std::move(answer)};
}

QCoro::Task<std::shared_ptr<EnforcerConfProvider>> EnforcerConfProvider::create(ConfigEndpoint endpoint) {
    return create(sendFirstRead(std::move(endpoint)));
}

QCoro::Task<std::shared_ptr<EnforcerConfProvider>> EnforcerConfProvider::create(FirstRead read) {
    const auto provider = std::move(read.provider);
    // A failed read ends in onLoadError() and a slow one stops being waited for, so the provider
    // returned may have no configuration yet.
    co_await waitAtMost(provider->applyAnswer(std::move(read.answer)), kFirstLoadWaitMs);
    if (!Environment::isInTest()) provider->startWatch();
    co_return provider;
}

void EnforcerConfProvider::registerInLocator(const std::shared_ptr<EnforcerConfProvider> &provider) {
    locator().registerSingleton<EnforcerConfProvider>(provider);
    locator().registerAlias<EnforcerConfSource, EnforcerConfProvider>();
}

EnforcerConfProvider::EnforcerConfProvider(ConfigEndpoint endpoint, QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()),
      connection_(std::make_shared<ConfigServiceConnection>(std::move(endpoint))) {}

EnforcerConfProvider::~EnforcerConfProvider() = default;

QCoro::Task<void> EnforcerConfProvider::loadFromBackend() {
    return applyAnswer(
        EnforcerConfServiceClient::getEnforcerConfig(*connection_->transport(), GetEnforcerConfigRequest()));
}

QCoro::Task<void> EnforcerConfProvider::applyAnswer(QCoro::Task<Response> answer) {
    // The lambdas hold a plain this. loadInto calls them only after checking that its QPointer to
    // the provider is still set.
    return loadInto<Response>(
        this, std::move(answer), [this](const Response &response) { apply(response); },
        [this](std::exception_ptr error) { onLoadError(error); });
}

void EnforcerConfProvider::onLoadError(const std::exception_ptr &error) {
    connection_->onLoadError(error, *log_, kProviderName, {}, knownSecrets());
}

void EnforcerConfProvider::startWatch() {
    // A second start would overwrite watch_ while the first watch, a child of this object, kept
    // running.
    if (watch_) return;
    ConfigWatchSpec<Frame, Response> spec;
    spec.name = kProviderName;
    spec.pollIntervalMs = kPollIntervalMs;
    spec.fetch = [](std::shared_ptr<const ConnectTransport> transport) {
        return EnforcerConfServiceClient::getEnforcerConfig(*transport, GetEnforcerConfigRequest());
    };
    spec.stream = [](const ConnectTransport &transport) {
        return EnforcerConfServiceClient::watchEnforcerConfig(transport, WatchEnforcerConfigRequest());
    };
    spec.onFrame = [this](const Frame &frame) { applyWatchFrame(frame); };
    spec.onPoll = [this](const Response &response) { apply(response); };
    spec.onPollError = [this](std::exception_ptr error) { onLoadError(error); };
    watch_ = startConfigWatch(this, connection_, log_, std::move(spec));
}

void EnforcerConfProvider::applyWatchFrame(const Frame &frame) {
    // A heartbeat without a configuration would otherwise be applied as an empty answer, replacing
    // lastApplied_ and waking the listeners.
    if (frame.heartbeat()) return;
    apply(frame.config());
}

void EnforcerConfProvider::apply(const Response &response) {
    // Polls and frames can repeat the same answer; an equal one neither parses nor notifies.
    if (lastApplied_ && ProtoEquality::equal(*lastApplied_, response)) return;
    lastApplied_ = response;
    // An empty text keeps the last parsed configuration, though listeners are still told because
    // the answer itself changed.
    if (!response.config_content().empty()) {
        currentConfig_ = EnforcerConfig::parse(QString::fromStdString(response.config_content()));
    }
    notifyListeners();
}

// Without a watch, as in test mode after create(), this reads directly. That path handles a failed
// read in onLoadError(), so writeConfig() then completes normally if its send succeeded.
QCoro::Task<void> EnforcerConfProvider::reload() {
    if (watch_) return watch_->refresh();
    return loadFromBackend();
}

SendThenReload EnforcerConfProvider::thenReload(const QString &failure, const QStringList &secrets) {
    return SendThenReload::of(
        this, [this] { return reload(); }, log_, kProviderName + failure, secrets);
}

QCoro::Task<void> EnforcerConfProvider::writeConfig(QString text) {
    WriteEnforcerConfigRequest request;
    request.set_config_content(text.toStdString());
    // The daemon's error may quote the new text, whose password is not in currentConfig_ yet, so
    // its secrets are collected too.
    SendThenReload steps = thenReload(QStringLiteral(": failed to write config: "), knownSecrets(text));
    // The coroutine reads its captures from the lambda object, which steps.send keeps alive until
    // the send ends. The copied pointer holds this transport even if the connection renews
    // meanwhile.
    steps.send = [transport = connection_->transport(), request]() -> QCoro::Task<void> {
        co_await EnforcerConfServiceClient::writeEnforcerConfig(*transport, request);
    };
    return sendThenReload(std::move(steps));
}

QCoro::Task<void> EnforcerConfProvider::syncNodeRpcFromBitcoinConf() {
    SendThenReload steps = thenReload(QStringLiteral(": failed to sync: "), knownSecrets());
    steps.send = [transport = connection_->transport()]() -> QCoro::Task<void> {
        co_await EnforcerConfServiceClient::syncNodeRpcFromBitcoinConf(*transport, SyncNodeRpcFromBitcoinConfRequest());
    };
    // A failed sync is only logged; the caller sees a normal completion.
    steps.rethrow = false;
    return sendThenReload(std::move(steps));
}

QString EnforcerConfProvider::getDefaultConfig() const {
    return currentConfig_ ? currentConfig_->serialize() : QString();
}

QStringList EnforcerConfProvider::getCliArgs() const {
    return currentConfig_ ? currentConfig_->toCliArgs() : QStringList();
}

std::optional<QString> EnforcerConfProvider::getSetting(const QString &key) const {
    return currentConfig_ ? currentConfig_->getSetting(key) : std::nullopt;
}

SettingsMap EnforcerConfProvider::getExpectedNodeRpcSettings() const {
    const auto bitcoin = locator().maybeGet<BitcoinConfSource>();
    const std::optional<BitcoinConfig> conf = bitcoin ? bitcoin->bitcoinConfig() : std::nullopt;
    const int port =
        bitcoin ? bitcoin->rpcPort() : CoreConnectionSettings::defaultPort(orchestrator::v1::BITCOIN_NETWORK_SIGNET);
    const QString section =
        NetworkExtensions::toCoreNetwork(bitcoin ? bitcoin->network() : orchestrator::v1::BITCOIN_NETWORK_SIGNET);
    auto effective = [&](const char *key, const QString &fallback) {
        const std::optional<QString> value =
            conf ? conf->getEffectiveSetting(QLatin1String(key), section) : std::nullopt;
        return value.value_or(fallback);
    };
    SettingsMap expected;
    expected.set(kUserKey, effective("rpcuser", QStringLiteral("user")));
    expected.set(kPassKey, effective("rpcpassword", CoreConnectionSettings::fallbackCredentials().password));
    expected.set(kAddrKey, QStringLiteral("127.0.0.1:") + QString::number(port));
    expected.set(kZmqKey, effective("zmqpubsequence", QStringLiteral("tcp://127.0.0.1:29000")));
    return expected;
}

// Compares user, password and address; the ZMQ address is left out, so a difference there alone
// gives false. A missing key counts as empty: no node-rpc-user against an expected "user" gives
// true. Before a configuration arrives there is nothing to compare, hence false.
bool EnforcerConfProvider::nodeRpcDiffers() const {
    if (!currentConfig_) return false;
    const SettingsMap expected = getExpectedNodeRpcSettings();
    for (const QString &key : {kUserKey, kPassKey, kAddrKey}) {
        if (currentConfig_->getSetting(key).value_or(QString()) != expected.value(key).value_or(QString())) return true;
    }
    return false;
}

std::optional<QString> EnforcerConfProvider::getEsploraUrlForNetwork(BitcoinNetwork network) {
    switch (network) {
    case BITCOIN_NETWORK_REGTEST: return QStringLiteral("http://localhost:3003");
    case BITCOIN_NETWORK_SIGNET: return QStringLiteral(RIDOVUVI_SIGNET_ESPLORA_URL);
    case BITCOIN_NETWORK_MAINNET: return QStringLiteral(RIDOVUVI_MAINNET_ESPLORA_URL);
    // Looked up at each call, unlike the other URLs, which are fixed when the program is built.
    case BITCOIN_NETWORK_YSSEL: return ysselEsploraUrl();
    default: return std::nullopt;
    }
}

// Gathers secrets from the applied configuration, the optional extra text and the settings
// expected from bitcoin.conf, since an error may quote a password that the enforcer's own
// configuration does not hold.
QStringList EnforcerConfProvider::knownSecrets(const QString &extraText) const {
    QStringList out = currentConfig_ ? secretValuesOf(currentConfig_->settings()) : QStringList();
    if (!extraText.isEmpty()) out += secretValuesOf(EnforcerConfig::parse(extraText).settings());
    out += secretValuesOf(getExpectedNodeRpcSettings());
    return out;
}

void EnforcerConfProvider::dispose() {
    // The watch ends asynchronously and is not awaited here. Clearing the pointer keeps a second
    // dispose() from ending it again and sends any later reload() to the direct read.
    if (watch_) detach(watch_->dispose());
    watch_ = nullptr;
    ChangeNotifier::dispose();
}
