/*
 * Reaches the enforcer over HTTP with JSON bodies and works out the command line its settings call
 * for. For a raw call, getMethods is both the list shown and the list of what callRAW accepts, and
 * baseUrl supplies the address. For the command line, binaryArgs takes the configured arguments
 * or, with no configuration source, those of defaultCliArgs, then adds the descriptor's extras.
 * onStartedWith later removes the one-shot seed file from those same extras.
 */
#include "core/rpcs/clients/EnforcerLive.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/config/Binary.h"
#include "core/config/BootArgs.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/interfaces/EnforcerConfSource.h"
#include "core/interfaces/YsselEndpoints.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"

#include <stdexcept>

// Setting of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_MAINNET_ESPLORA_URL
#error "RIDOVUVI_MAINNET_ESPLORA_URL is set by the build"
#endif

using namespace orchestrator::v1;

namespace {

const QString kDefaultZmqSequence = QStringLiteral("tcp://127.0.0.1:29000");

// Falls back to the default address when there is no configuration, when the setting is missing or
// empty, and when a lookup throws, so a broken configuration does not stop the command line from
// being built.
QString zmqSequenceAddress(BitcoinNetwork network) {
    try {
        const auto conf = locator().get<BitcoinConfSource>()->bitcoinConfig();
        if (!conf) return kDefaultZmqSequence;
        const auto value =
            conf->getEffectiveSetting(QStringLiteral("zmqpubsequence"), NetworkExtensions::toCoreNetwork(network));
        if (!value || value->isEmpty()) return kDefaultZmqSequence;
        return *value;
    } catch (...) {
        return kDefaultZmqSequence;
    }
}

} // namespace

EnforcerLive::EnforcerLive(qint64 port, QObject *parent) : EnforcerRPC(BINARY_TYPE_ENFORCER, parent), port(port) {}

QString EnforcerLive::baseUrl() const {
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port);
}

// The macro has to expand to a string literal, since QStringLiteral takes nothing else.
QString EnforcerLive::mainnetEsploraUrl() { return QStringLiteral(RIDOVUVI_MAINNET_ESPLORA_URL); }

// Five crypto and eleven validator paths. A name added here also becomes callable through callRAW.
QStringList EnforcerLive::getMethods() const {
    const QString crypto = QStringLiteral("zelq.crypto.v1.CryptoService/");
    const QString validator = QStringLiteral("zelq.mainchain.v1.ValidatorService/");
    QStringList out;
    for (const char *m :
         {"HmacSha512", "Ripemd160", "Secp256k1SecretKeyToPublicKey", "Secp256k1Sign", "Secp256k1Verify"})
        out.append(crypto + QLatin1String(m));
    for (const char *m : {"GetBlockHeaderInfo", "GetBlockInfo", "GetBmmHStarCommitment", "GetChainInfo", "GetChainTip",
                          "GetCoinbasePSBT", "GetCtip", "GetSidechainProposals", "GetSidechains", "GetTwoWayPegData",
                          "SubscribeEvents"})
        out.append(validator + QLatin1String(m));
    return out;
}

// Method and body are taken by value, so the coroutine owns them across the wait for the answer.
QCoro::Task<QString> EnforcerLive::callRAW(QString method, QString body) {
    // Only the listed paths: text from the console must not pick another
    // path (or host) on the orchestrator's endpoint.
    if (!getMethods().contains(method)) {
        // The match is exact, so a leading slash or different case is refused too. The exception
        // comes out when the task is awaited.
        throw std::invalid_argument(("unknown enforcer method: " + method).toStdString());
    }
    const QUrl url(baseUrl() + QLatin1Char('/') + method);
    const HttpResponse response = co_await LocalAuth::postJsonWithAuth(url, body.toUtf8());
    // Any status but 200 is a failure, other 2xx codes included.
    if (response.status != 200) {
        throw std::runtime_error("Request failed: " + response.body.toStdString());
    }
    co_return QString::fromUtf8(response.body);
}

QCoro::Task<std::pair<double, double>> EnforcerLive::balance() { co_return std::make_pair(0.0, 0.0); }

// The configured arguments win over extras with the same key. With "--enable-mempool" already
// configured, the same extra is dropped, while a "--wallet-seed-file" the configuration lacks is
// added at the end.
QCoro::Task<QStringList> EnforcerLive::binaryArgs() {
    const QStringList extras = binary()->extraBootArgs();
    const BitcoinNetwork network = locator().get<BitcoinConfSource>()->network();
    const auto enforcerConf = locator().maybeGet<EnforcerConfSource>();
    const QStringList cli = enforcerConf ? enforcerConf->getCliArgs() : defaultCliArgs(network);

    QStringList result = cli;
    for (const QString &extra : extras) {
        // Compared with cli, not with the growing result, so two extras that share a key are both
        // kept.
        if (!BootArgs::hasKey(cli, BootArgs::key(extra))) result.append(extra);
    }
    co_return result;
}

void EnforcerLive::onStartedWith(const QStringList &args) {
    const QString seedFile = QStringLiteral("--wallet-seed-file");
    if (!BootArgs::hasKey(args, seedFile)) return;
    try {
        const BinaryPtr descriptor = binary();
        // Removes every occurrence, unlike the reindex request of BitcoindConnection, which is
        // spent one at a time. The descriptor is changed in place.
        descriptor->setExtraBootArgs(BootArgs::withoutAll(descriptor->extraBootArgs(), seedFile));
    } catch (const StateError &) {
        // No descriptor: nothing left to spend.
    }
}

// Used only when no EnforcerConfSource is registered. The node's address and login come from the
// mainchain configuration. An exception here, as for testnet, fails the task of binaryArgs.
QStringList EnforcerLive::defaultCliArgs(BitcoinNetwork network) const {
    const auto node = readMainchainConf();
    QStringList out;
    // Plus binds tighter than <<, so each flag and its value form a single list item.
    out << QStringLiteral("--node-rpc-user=") + node->user() << QStringLiteral("--node-rpc-pass=") + node->password()
        << QStringLiteral("--node-rpc-addr=127.0.0.1:") + QString::number(node->port());
    switch (network) {
    case BITCOIN_NETWORK_REGTEST: out << QStringLiteral("--wallet-esplora-url=http://localhost:3002"); break;
    case BITCOIN_NETWORK_TESTNET: throw std::runtime_error("testnet not supported for enforcer");
    case BITCOIN_NETWORK_MAINNET: out << QStringLiteral("--wallet-esplora-url=") + mainnetEsploraUrl(); break;
    case BITCOIN_NETWORK_YSSEL: out << QStringLiteral("--wallet-esplora-url=") + ysselEsploraUrl(); break;
    // Networks not named above get no Esplora argument at all.
    default: break;
    }
    out << QStringLiteral("--node-zmq-addr-sequence=") + zmqSequenceAddress(network)
        << QStringLiteral("--enable-mempool") << QStringLiteral("--enable-block-template-server");
    return out;
}
