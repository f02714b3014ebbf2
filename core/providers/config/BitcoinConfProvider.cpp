/*
 * Mirrors the daemon's Bitcoin configuration and drives network switches. Loads, polls and stream
 * frames all arrive as a Snapshot in apply(), which compares it with the held state, overwrites
 * that state, decides whether the chain moved, and then notifies. A switch asks the daemon for a
 * plan, gets a data directory if the plan needs one, records itself as pending and sends the
 * request; it counts as done when a later snapshot shows the target. Moving to another chain
 * clears the network-scoped providers, and apply() is the one place that decides this.
 */
#include "core/providers/config/BitcoinConfProvider.h"

#include "core/providers/config/ConfigProviderSteps.h"
#include "core/providers/config/ConfigSecrets.h"
#include "core/providers/config/DataDirPrompt.h"
#include "core/providers/network/NetworkChangeDeclined.h"
#include "core/providers/network/NetworkScopedRegistry.h"
#include "core/rpcs/clients/BitcoinConfServiceClient.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>
#include <algorithm>

using namespace orchestrator::v1;

namespace {

const QString kName = QStringLiteral("BitcoinConfProvider");

QString text(const std::string &s) { return QString::fromStdString(s); }

// Protobuf strings have no null, so an empty one stands for "not reported" and becomes nullopt,
// ready to compare with the optional members.
std::optional<QString> nonEmpty(const std::string &s) {
    if (s.empty()) return std::nullopt;
    return text(s);
}

// The four-iterator form treats lists of different length as unequal. Order counts as well: the
// same options in another order are a change.
bool sameOptions(const std::vector<NetworkOption> &a, const std::vector<NetworkOption> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const NetworkOption &x, const NetworkOption &y) { return ProtoEquality::equal(x, y); });
}

} // namespace

QCoro::Task<std::shared_ptr<BitcoinConfProvider>> BitcoinConfProvider::create(ConfigEndpoint endpoint) {
    auto provider = std::make_shared<BitcoinConfProvider>(std::move(endpoint));
    // A daemon that accepts but never answers must not hold up the window:
    // after 5 s the provider goes on with its initial values and its watch.
    co_await waitAtMost(provider->loadConfig(true), kFirstLoadWaitMs);
    if (!Environment::isInTest()) provider->startWatch();
    co_return provider;
}

// The aliases lead to the same instance, so users of the three interfaces see one shared state.
void BitcoinConfProvider::registerInLocator(const std::shared_ptr<BitcoinConfProvider> &provider) {
    locator().registerSingleton<BitcoinConfProvider>(provider);
    locator().registerAlias<BitcoinConfSource, BitcoinConfProvider>();
    locator().registerAlias<BitcoinNetworkInfo, BitcoinConfProvider>();
    locator().registerAlias<BitcoinDataDirSource, BitcoinConfProvider>();
}

BitcoinConfProvider::BitcoinConfProvider(ConfigEndpoint endpoint, QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()),
      connection_(std::make_shared<ConfigServiceConnection>(std::move(endpoint))), firstApplied_(new Completion(this)) {
}

BitcoinConfProvider::~BitcoinConfProvider() = default;

// Yssel has its own directory; the other networks share the default one. Holds nullopt when the
// daemon reported an empty path.
std::optional<QString> BitcoinConfProvider::detectedDataDir() const {
    return network_ == BITCOIN_NETWORK_YSSEL ? ysselDatadir_ : defaultDatadir_;
}

// Completed by the first apply(), not by a failed or timed-out load, so it can still be pending
// after create() has returned.
QCoro::Task<void> BitcoinConfProvider::firstConfig() { return firstApplied_->wait(); }

// Builds by two calls the same message type the stream delivers, so apply() needs one form. If
// either call fails the whole read fails, and no half-filled snapshot is applied. The transport is
// taken by value to keep it alive across both waits.
QCoro::Task<BitcoinConfProvider::Snapshot> BitcoinConfProvider::read(
    std::shared_ptr<const ConnectTransport> transport) {
    const GetBitcoinConfigRequest configRequest;
    GetBitcoinConfigResponse config = co_await BitcoinConfServiceClient::getBitcoinConfig(*transport, configRequest);
    const ListNetworksRequest networksRequest;
    const ListNetworksResponse networks = co_await BitcoinConfServiceClient::listNetworks(*transport, networksRequest);
    Snapshot snapshot;
    *snapshot.mutable_config() = std::move(config);
    *snapshot.mutable_networks() = networks.networks();
    co_return snapshot;
}

QCoro::Task<void> BitcoinConfProvider::loadConfig(bool isFirst) {
    return loadInto<Snapshot>(
        this, read(connection_->transport()), [this, isFirst](const Snapshot &snapshot) { apply(snapshot, isFirst); },
        [this](std::exception_ptr error) { onLoadError(error); });
}

void BitcoinConfProvider::onLoadError(const std::exception_ptr &error) {
    connection_->onLoadError(error, *log_, kName, {}, knownSecrets());
}

void BitcoinConfProvider::startWatch() {
    if (watch_) return;
    ConfigWatchSpec<Snapshot, Snapshot> spec;
    spec.name = kName;
    spec.pollIntervalMs = kPollIntervalMs;
    // read() works without an instance, so polling does not need the provider to fetch.
    spec.fetch = &BitcoinConfProvider::read;
    spec.stream = [](const ConnectTransport &transport) {
        return BitcoinConfServiceClient::watchBitcoinConfig(transport, WatchBitcoinConfigRequest());
    };
    spec.onFrame = [this](const Snapshot &frame) { applyWatchFrame(frame); };
    // Passing false keeps a poll that brings nothing new from notifying.
    spec.onPoll = [this](const Snapshot &snapshot) { apply(snapshot, false); };
    spec.onPollError = [this](std::exception_ptr error) { onLoadError(error); };
    watch_ = startConfigWatch(this, connection_, log_, std::move(spec));
}

void BitcoinConfProvider::applyWatchFrame(const Snapshot &frame) {
    // A heartbeat with no configuration set must not be applied: its empty network text would
    // parse as signet, and a provider on mainnet would take that for a chain move and clear the
    // scoped providers.
    if (frame.heartbeat()) return;
    apply(frame, false);
}

// Runs without suspending, so no other answer can slip in between the steps. Their order matters:
// compare with the old members, keep the old network and id, overwrite, settle the switch, release
// firstConfig() and notify last, when listeners can read a complete state.
void BitcoinConfProvider::apply(const Snapshot &snapshot, bool isFirst) {
    const GetBitcoinConfigResponse &c = snapshot.config();
    const BitcoinNetwork network = parseNetwork(text(c.network()));
    const std::optional<QString> path = nonEmpty(c.config_path());
    const std::optional<QString> defaultDir = nonEmpty(c.default_datadir());
    const std::optional<QString> ysselDir = nonEmpty(c.yssel_datadir());
    // Empty content keeps the text already held instead of wiping it.
    const QString content = c.config_content().empty() ? configContent_ : text(c.config_content());
    const std::vector<NetworkOption> networks(snapshot.networks().begin(), snapshot.networks().end());
    const bool firstApplied = !applied_;

    // Must be worked out before the assignments below, after which both sides would be equal.
    const bool changed =
        isFirst || firstApplied || hasPrivateConf_ != c.has_private_conf() || configPath_ != path ||
        defaultDatadir_ != defaultDir || ysselDatadir_ != ysselDir || ysselNetworkId_ != text(c.yssel_network_id()) ||
        ysselEsploraUrl_ != text(c.yssel_esplora_url()) || ysselExplorerHost_ != text(c.yssel_explorer_host()) ||
        !sameOptions(networks_, networks) || rpcPort_ != c.rpc_port() ||
        mustSelectDatadir_ != c.must_select_datadir() || network_ != network || configContent_ != content;

    // movedChainFrom() compares against the members, so the old values have to be saved before
    // they are overwritten.
    const BitcoinNetwork previousNetwork = network_;
    const QString previousYsselId = ysselNetworkId_;
    hasPrivateConf_ = c.has_private_conf();
    configPath_ = path;
    defaultDatadir_ = defaultDir;
    ysselDatadir_ = ysselDir;
    ysselNetworkId_ = text(c.yssel_network_id());
    ysselEsploraUrl_ = text(c.yssel_esplora_url());
    ysselExplorerHost_ = text(c.yssel_explorer_host());
    networks_ = networks;
    rpcPort_ = c.rpc_port();
    mustSelectDatadir_ = c.must_select_datadir();
    network_ = network;
    // Parsing is skipped when the text is the same, as with an answer that changed just the port.
    if (content != configContent_) {
        configContent_ = content;
        currentConfig_ = BitcoinConfig::parse(content);
    }
    applied_ = true;

    // Our own switch settles here; a chain changed by another frontend, or by
    // a switch of ours that never settled, is noticed against the last
    // applied answer. Either way the scoped providers reset once.
    const bool settledOntoAnotherChain = settlePendingSwitch();
    // On the first answer the previous network is just the initial value, so a difference from it
    // is not a chain move.
    if (settledOntoAnotherChain || (!firstApplied && movedChainFrom(previousNetwork, previousYsselId))) {
        onNetworkChanged();
    }
    if (firstApplied) firstApplied_->complete();
    if (changed) notifyListeners();
}

QCoro::Task<void> BitcoinConfProvider::reload() {
    // With a watch running the refresh goes through it; otherwise one direct load is made.
    if (watch_) return watch_->refresh();
    return loadConfig(false);
}

// The parameter hides the text() helper of this file inside the method. The held configuration is
// not changed here; it follows from the reload.
QCoro::Task<void> BitcoinConfProvider::writeConfig(QString text) {
    WriteBitcoinConfigRequest request;
    request.set_config_content(text.toStdString());
    SendThenReload steps = SendThenReload::of(
        this, [this] { return reload(); }, log_, kName + QStringLiteral(": failed to write config: "),
        knownSecrets(text));
    steps.send = [transport = connection_->transport(), request]() -> QCoro::Task<void> {
        co_await BitcoinConfServiceClient::writeBitcoinConfig(*transport, request);
    };
    return sendThenReload(std::move(steps));
}

// Returns the configuration currently held, written out again, or an empty string when none has
// been parsed.
QString BitcoinConfProvider::getDefaultConfig() const {
    return currentConfig_ ? currentConfig_->serialize() : QString();
}

QStringList BitcoinConfProvider::knownSecrets(const QString &extraText) const {
    QStringList out = currentConfig_ ? secretValuesOf(*currentConfig_) : QStringList();
    if (!extraText.isEmpty()) out += secretValuesOf(BitcoinConfig::parse(extraText));
    return out;
}

// Ignores case and accepts the short chain names, so "Main" gives mainnet. Anything unknown, the
// empty string included, gives signet.
BitcoinNetwork BitcoinConfProvider::parseNetwork(const QString &value) {
    const QString lower = value.toLower();
    if (lower == QLatin1String("mainnet") || lower == QLatin1String("main")) return BITCOIN_NETWORK_MAINNET;
    if (lower == QLatin1String("yssel")) return BITCOIN_NETWORK_YSSEL;
    if (lower == QLatin1String("testnet") || lower == QLatin1String("test")) return BITCOIN_NETWORK_TESTNET;
    if (lower == QLatin1String("regtest")) return BITCOIN_NETWORK_REGTEST;
    return BITCOIN_NETWORK_SIGNET;
}

QString BitcoinConfProvider::networkToString(BitcoinNetwork network) {
    switch (network) {
    case BITCOIN_NETWORK_MAINNET: return QStringLiteral("mainnet");
    case BITCOIN_NETWORK_YSSEL: return QStringLiteral("yssel");
    case BITCOIN_NETWORK_TESTNET: return QStringLiteral("testnet");
    case BITCOIN_NETWORK_REGTEST: return QStringLiteral("regtest");
    // Also catches enum values outside the named ones, matching the fallback of parseNetwork().
    default: return QStringLiteral("signet");
    }
}

// Stands in for the active network when the daemon's list marks none. The id and the network are
// the same text here, so swapNetworkById() can parse it back.
NetworkOption BitcoinConfProvider::activeNetworkOption() const {
    NetworkOption option;
    option.set_id(networkToString(network_).toStdString());
    option.set_display_name(NetworkExtensions::toDisplayName(network_).toStdString());
    option.set_network(option.id());
    option.set_is_current(true);
    return option;
}

// The result is never empty and has at least one current entry: an empty list becomes the active
// network alone, and a list with none marked gets it appended.
std::vector<NetworkOption> BitcoinConfProvider::networkOptions() const {
    std::vector<NetworkOption> options = networks_;
    const bool anyCurrent =
        std::any_of(options.begin(), options.end(), [](const NetworkOption &o) { return o.is_current(); });
    if (!anyCurrent) options.push_back(activeNetworkOption());
    return options;
}

// Filters by the network field, not the id. The result can be empty: on mainnet with no reported
// list, the sole option is mainnet itself and is dropped.
std::vector<NetworkOption> BitcoinConfProvider::cravelNetworkOptions() const {
    std::vector<NetworkOption> out;
    for (const NetworkOption &o : networkOptions()) {
        if (o.network() != "mainnet" && o.network() != "testnet") out.push_back(o);
    }
    return out;
}

QString BitcoinConfProvider::currentNetworkOptionId() const {
    const std::vector<NetworkOption> options = networkOptions();
    for (const NetworkOption &o : options) {
        if (o.is_current()) return text(o.id());
    }
    // front() has an element to return because networkOptions() adds one when nothing is marked
    // current.
    return text(options.front().id());
}

// Picks an id that the filtered list contains where it can. With mainnet active and the options
// mainnet, signet and yssel, the answer is signet, the first one left. If the filter leaves
// nothing, the active id is returned although it was filtered out.
QString BitcoinConfProvider::currentCravelOptionId() const {
    const std::vector<NetworkOption> cravel = cravelNetworkOptions();
    const QString current = currentNetworkOptionId();
    if (cravel.empty()) return current;
    for (const NetworkOption &o : cravel) {
        if (text(o.id()) == current) return current;
    }
    return text(cravel.front().id());
}

QCoro::Task<void> BitcoinConfProvider::swapNetworkById(QObject *context, QString id) {
    // The match is copied because networkOptions() returns a fresh list that ends with the loop.
    // An id left empty means nothing matched, and the call then does nothing.
    NetworkOption option;
    for (const NetworkOption &o : networkOptions()) {
        if (text(o.id()) == id) {
            option = o;
            break;
        }
    }
    if (option.id().empty()) co_return;
    co_await swapNetwork(context, parseNetwork(text(option.network())), text(option.id()));
}

// Returns quietly when there is nothing to do and throws NetworkChangeDeclined when the user gave
// no directory or the page went away. Callers must therefore not read a normal return as proof
// that the network changed.
QCoro::Task<void> BitcoinConfProvider::swapNetwork(QObject *context, BitcoinNetwork network, QString networkId) {
    if (hasPrivateConf_) co_return;
    // For yssel the id matters too: being on yssel "a" and asking for "b" goes on. Cases this test
    // lets through can still end at the plan's no_op.
    if (network == network_ && (networkId.isEmpty() || networkId == ysselNetworkId_)) co_return;
    QPointer<BitcoinConfProvider> self(this);
    QPointer<QObject> page(context);
    const NetworkChangePlan plan = co_await prepareNetworkChange(networkId, network);
    // Tested before the page, so a change that needs nothing is not reported as declined when the
    // page has closed.
    if (!self || plan.no_op()) co_return;
    if (!page) throw NetworkChangeDeclined(network);
    const std::optional<QString> dataDir = co_await resolveNetworkChangePlan(page, plan, network);
    if (!self) co_return;
    // nullopt means declined, while an empty string means that no directory was needed and is sent
    // on as such.
    if (!dataDir) throw NetworkChangeDeclined(network);
    co_await updateNetwork(network, *dataDir, networkId);
}

QCoro::Task<BitcoinConfProvider::NetworkChangePlan> BitcoinConfProvider::prepareNetworkChange(QString networkId,
                                                                                              BitcoinNetwork network) {
    PrepareNetworkChangeRequest request;
    // The id goes first because two options can share one network and differ by id alone.
    // updateNetwork() names the target the same way, so the plan and the change speak of the same
    // one.
    request.set_network((networkId.isEmpty() ? networkToString(network) : networkId).toStdString());
    request.set_wallet_id("");
    return BitcoinConfServiceClient::prepareNetworkChange(*connection_->transport(), request);
}

QCoro::Task<std::optional<QString>> BitcoinConfProvider::resolveNetworkChangePlan(QObject *context,
                                                                                  NetworkChangePlan plan,
                                                                                  BitcoinNetwork network) {
    if (!plan.must_select_datadir()) co_return QString(QLatin1String(""));
    const DataDirPrompt::Prompt prompt = DataDirPrompt::current();
    // With no prompt installed nobody can choose, which counts as a refusal.
    if (!prompt) co_return std::nullopt;
    const std::optional<QString> chosen = co_await prompt(context, network);
    // An empty choice is treated as a cancel; passed on, it would look like the "no directory
    // needed" answer above.
    if (!chosen || chosen->isEmpty()) co_return std::nullopt;
    co_return QString(*chosen);
}

QCoro::Task<void> BitcoinConfProvider::updateNetwork(BitcoinNetwork network, QString dataDir, QString networkId) {
    QPointer<BitcoinConfProvider> self(this);
    // Local copies let the request finish and its failure be logged even if the provider is
    // destroyed meanwhile.
    const auto connection = connection_;
    const auto log = log_;
    const QStringList secrets = knownSecrets();
    // Tells overlapping switches apart: if switch 1 fails after switch 2 has started, the record
    // holds 2, does not match 1 and stays.
    const quint64 serial = ++switchSerial_;
    // Recorded before the request is sent, because the watch may deliver the new network before
    // the call returns. It keeps the chain being left, for settlePendingSwitch() to compare with.
    pendingSwitch_ = PendingSwitch{ysselNetworkId_, network_, networkId, network, serial};
    SetBitcoinConfigNetworkRequest request;
    request.set_network((networkId.isEmpty() ? networkToString(network) : networkId).toStdString());
    request.set_data_dir(dataDir.toStdString());
    std::exception_ptr failure;
    try {
        co_await BitcoinConfServiceClient::setBitcoinConfigNetwork(*connection->transport(), request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Refused: nothing will show up. A newer switch keeps its record.
        if (self && self->pendingSwitch_ && self->pendingSwitch_->serial == serial) self->pendingSwitch_.reset();
        log->e(kName + QStringLiteral(": failed to update network: ") + scrubSecrets(errorText(failure), secrets));
        std::rethrow_exception(failure);
    }
    // Accepted: the switch stays pending until the daemon's configuration
    // shows it, even when this reload fails (the watch then brings it).
    if (self) co_await self->reload();
}

// Gives true when the current state fulfils the pending switch and the chain differs from the one
// at the time of the request. A state that does not match yet leaves the record for a later
// answer.
bool BitcoinConfProvider::settlePendingSwitch() {
    if (!pendingSwitch_) return false;
    // Copied because the reset below destroys the record while its values are still needed.
    const PendingSwitch pending = *pendingSwitch_;
    if (network_ != pending.targetNetwork) return false;
    // The network alone is not enough here: going from yssel "a" to "b", it matches from the
    // start, so the record waits until the id is "b" as well.
    if (network_ == BITCOIN_NETWORK_YSSEL && !pending.requestedId.isEmpty() && ysselNetworkId_ != pending.requestedId) {
        return false;
    }
    pendingSwitch_.reset();
    return movedChainFrom(pending.previousNetwork, pending.previousYsselNetworkId);
}

// A different network is a move. Within yssel the ids decide: "a" to "b" is a move, but "" to "b"
// is not, since an empty previous id means it was not known. The other networks have one chain
// each here.
bool BitcoinConfProvider::movedChainFrom(BitcoinNetwork previousNetwork, const QString &previousId) const {
    if (network_ != previousNetwork) return true;
    if (network_ == BITCOIN_NETWORK_YSSEL && !previousId.isEmpty()) return ysselNetworkId_ != previousId;
    return false;
}

// The clearing is detached, so apply() goes on to notify without waiting for it to finish.
void BitcoinConfProvider::onNetworkChanged() { detach(NetworkScopedRegistry::shared()->clearAll()); }

void BitcoinConfProvider::dispose() {
    if (watch_) detach(watch_->dispose());
    // With the pointer cleared, a later reload() does not reach for the stopped watch.
    watch_ = nullptr;
    ChangeNotifier::dispose();
}
