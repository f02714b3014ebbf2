/*
 * Works out the port, credentials and configuration entries for talking to the local Bitcoin Core
 * node. readMainchainConf() asks the registered BitcoinConfSource for the network and its parsed
 * config, settles on one credential pair and packs the result into a new CoreConnectionSettings.
 * The fallback pair comes from the service locator, so a stored value counts only once
 * loadFallbackCredentials() has registered it; settings built earlier keep the pair they were
 * given.
 */
#include "core/auth/CoreConnectionSettings.h"

#include "core/config/KnownBinaries.h"
#include "core/interfaces/BitcoinConfSource.h"
#include "core/paths/BinaryPaths.h"
#include "core/settings/ClientSettings.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/RegularFile.h"
#include "core/utils/ServiceLocator.h"

#include <QFileInfo>

using namespace orchestrator::v1;

CoreConnectionSettings::CoreConnectionSettings(int port, QString user, QString password,
                                               QMap<QString, QString> configValues)
    : port_(port), user_(std::move(user)), password_(std::move(password)), configValues_(std::move(configValues)) {
    processConfigFromFile();
}

void CoreConnectionSettings::processConfigFromFile() {
    for (auto it = configValues_.constBegin(); it != configValues_.constEnd(); ++it) configKeys_.insert(it.key());
}

int CoreConnectionSettings::defaultPort(BitcoinNetwork network) {
    switch (network) {
    case BITCOIN_NETWORK_MAINNET: return 8332;
    case BITCOIN_NETWORK_YSSEL: return 18302;
    case BITCOIN_NETWORK_TESTNET: return 18332;
    case BITCOIN_NETWORK_REGTEST: return 18443;
    // Networks without a case of their own share 38332.
    default: return 38332;
    }
}

std::shared_ptr<CoreConnectionSettings> CoreConnectionSettings::empty(BitcoinNetwork network) {
    const RpcCredentials fallback = fallbackCredentials();
    return std::make_shared<CoreConnectionSettings>(defaultPort(network), fallback.user, fallback.password);
}

RpcCredentials CoreConnectionSettings::fallbackCredentials() {
    if (const auto setting = locator().maybeGet<FallbackRpcCredentialsSetting>()) return setting->value();
    return FallbackRpcCredentialsSetting::buildDefault();
}

QCoro::Task<void> CoreConnectionSettings::loadFallbackCredentials(std::shared_ptr<ClientSettings> settings) {
    FallbackRpcCredentialsSetting loaded = co_await settings->getValue(FallbackRpcCredentialsSetting());
    locator().registerSingleton(std::make_shared<FallbackRpcCredentialsSetting>(loaded));
}

namespace {

// The node's cookie below its data folder: "<user>:<password>", some
// eighty bytes. Only a regular file is read, and only up to a cap.
RpcCredentials readCookie(const QString &path) {
    constexpr qint64 kMaxCookieBytes = 4 * 1024;
    // Trimming drops a trailing newline, so "user:pass\n" yields two parts. Empty text yields one
    // part and a password with a colon three; both throw.
    const QStringList parts =
        QString::fromUtf8(readRegularFile(path, kMaxCookieBytes)).trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2) throw FormatError("Invalid cookie format");
    return {parts[0], parts[1]};
}

QString cookiePath(BitcoinNetwork network, const std::optional<QString> &detected) {
    // An empty detected folder counts as none. For the two networks named below the cookie is
    // looked for directly in the folder, for the others one level down, in the subfolder
    // toReadableNet() names.
    const QString folder = detected && !detected->isEmpty() ? *detected : rootDirNetwork(BitcoinCore(), network);
    const bool inRoot = network == BITCOIN_NETWORK_MAINNET || network == BITCOIN_NETWORK_YSSEL;
    const QString sub = inRoot ? QString() : NetworkExtensions::toReadableNet(network);
    return filePath({folder, sub, QStringLiteral(".cookie")});
}

} // namespace

std::shared_ptr<CoreConnectionSettings> readMainchainConf() {
    const auto source = locator().get<BitcoinConfSource>();
    const auto log = Logger::fromLocator();
    const BitcoinNetwork network = source->network();
    const std::optional<BitcoinConfig> config = source->bitcoinConfig();
    if (!config) {
        log->w(QStringLiteral("No config loaded, using defaults"));
        // Returns before any cookie lookup: without a config the result is the network's default
        // port and the fallback pair, and the source's own rpcPort() is not asked.
        return CoreConnectionSettings::empty(network);
    }

    const QString section = NetworkExtensions::toCoreNetwork(network);
    const QString user = config->getEffectiveSetting(QStringLiteral("rpcuser"), section).value_or(QString());
    const QString password = config->getEffectiveSetting(QStringLiteral("rpcpassword"), section).value_or(QString());
    std::optional<QString> host = config->getEffectiveSetting(QStringLiteral("rpcconnect"), section);
    // rpcconnect wins; rpchost counts only when it is absent. The host goes into the log line
    // alone, as CoreConnectionSettings has no field for it.
    if (!host) host = config->getEffectiveSetting(QStringLiteral("rpchost"), section);

    RpcCredentials credentials{user, password};
    // Half a pair is not used: with rpcuser set and rpcpassword missing, the configured user is
    // dropped as well, so user and password come from one source.
    if (user.isEmpty() || password.isEmpty()) {
        // Set before the lookup, so a missing cookie or an exception from cookiePath() leaves the
        // fallback pair in place.
        credentials = CoreConnectionSettings::fallbackCredentials();
        try {
            const QString path = cookiePath(network, source->detectedDataDir());
            if (QFileInfo::exists(path)) {
                try {
                    credentials = readCookie(path);
                    log->i(QStringLiteral("Using cookie auth from ") + path);
                } catch (const std::exception &e) {
                    credentials = CoreConnectionSettings::fallbackCredentials();
                    log->w(QStringLiteral("Failed to read cookie file: ") + QString::fromUtf8(e.what()) +
                           QStringLiteral(", using defaults"));
                }
            } else {
                log->w(QStringLiteral("No rpcuser/rpcpassword in config and no cookie file found, using defaults"));
            }
        } catch (const std::exception &e) {
            // No folder to look in (no HOME): the same as a missing cookie.
            log->w(QStringLiteral("Failed to read cookie file: ") + QString::fromUtf8(e.what()) +
                   QStringLiteral(", using defaults"));
        }
    }

    const int port = source->rpcPort();
    const std::optional<QString> confPath = source->confPath();
    const QString confName = confPath ? QFileInfo(*confPath).fileName() : QStringLiteral("config");
    log->i(QStringLiteral("Using ") + confName + QStringLiteral(" for mainchain configuration: ") + credentials.user +
           QLatin1Char('@') + host.value_or(QStringLiteral("127.0.0.1")) + QLatin1Char(':') + QString::number(port));

    QMap<QString, QString> values;
    // Global entries go in first because QMap::insert replaces the value of an existing key: with
    // rpcuser=a globally and rpcuser=b in the network's section, the map ends with b.
    for (const auto &[key, value] : config->globalSettings().entries()) values.insert(key, value);
    if (const SettingsMap *own = config->section(section)) {
        for (const auto &[key, value] : own->entries()) values.insert(key, value);
    }
    // The map holds the config's entries, not the pair in use: after a cookie was read, its
    // rpcuser can be missing or differ from user().
    return std::make_shared<CoreConnectionSettings>(port, credentials.user, credentials.password, std::move(values));
}
