/*
 * Keeps a sidechain node's settings in a local file and fits their endpoints to the active Bitcoin
 * network. Folder, default text and port table come from callbacks given at construction; the
 * network name is what selects among them. Within this code only writeConfig fills currentConfig_,
 * and both the network sync and saveConfig return at once while it is empty.
 */
#include "core/providers/config/SidechainConfProvider.h"

#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "core/utils/AtomicFile.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Creates missing parent folders before the atomic write, which needs an existing folder; mkpath
// also succeeds when the folder is already there. Errors leave as exceptions, and the callers
// decide whether to rethrow or only log them.
void writeFile(const QString &path, const QString &text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw FileSystemError("cannot create the folder of " + path.toStdString(), path);
    }
    writeFileAtomically(path, text.toUtf8(), AtomicFileOptions::unnamed());
}

} // namespace

SidechainConfProvider::SidechainConfProvider(SidechainPtr sidechain, DataDirCallback dataDir,
                                             DefaultConfCallback defaultConf, PortsCallback ports, QObject *parent)
    : GenericSidechainConfProvider(parent), sidechain_(std::move(sidechain)), dataDir_(std::move(dataDir)),
      defaultConf_(std::move(defaultConf)), ports_(std::move(ports)) {}

SidechainConfProvider::~SidechainConfProvider() = default;

QString SidechainConfProvider::settingsNetworkName(BitcoinNetwork network) {
    // The result is not the Bitcoin network's own name: Bitcoin mainnet and testnet fall to the
    // default and give "signet", while "mainnet" is reached only through Yssel.
    switch (network) {
    case orchestrator::v1::BITCOIN_NETWORK_REGTEST: return QStringLiteral("regtest");
    case orchestrator::v1::BITCOIN_NETWORK_YSSEL: return QStringLiteral("mainnet");
    default: return QStringLiteral("signet");
    }
}

QString SidechainConfProvider::configFileName() const { return sidechain_->registryKey() + QStringLiteral(".conf"); }

QString SidechainConfProvider::getDataDir() const { return dataDir_(); }

SettingsMap SidechainConfProvider::getNetworkPorts(const QString &network) const { return ports_(network); }

QString SidechainConfProvider::network() const {
    // Looked up afresh on each call, so the default text and the sync follow a network switch
    // without any stored copy to update.
    const auto bitcoin = locator().maybeGet<BitcoinNetworkInfo>();
    return bitcoin ? settingsNetworkName(bitcoin->network()) : QStringLiteral("signet");
}

QString SidechainConfProvider::getDefaultConfig() const { return defaultConf_(network()); }

QString SidechainConfProvider::configFilePath() const { return QDir(getDataDir()).filePath(configFileName()); }

QCoro::Task<void> SidechainConfProvider::writeConfig(QString text) {
    currentConfig_ = GenericAppConfig::parse(text);
    try {
        const QString path = configFilePath();
        // The caller's text goes to disk as it is, whereas saveConfig writes the serialized
        // settings.
        writeFile(path, text);
        log_->i(QStringLiteral("Saved ") + applicationName() + QStringLiteral(" config to ") + path);
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to write ") + applicationName() + QStringLiteral(" config: ") +
                LogError(e).text);
        throw;
    }
    notifyListeners();
    // Nothing is awaited here; this statement is what makes the function a coroutine, so a
    // rethrown write error is delivered through the task and not out of the call itself.
    co_return;
}

void SidechainConfProvider::saveConfig() {
    if (!currentConfig_) return;
    try {
        const QString path = configFilePath();
        writeFile(path, currentConfig_->serialize());
        log_->i(QStringLiteral("Saved ") + applicationName() + QStringLiteral(" config to ") + path);
    } catch (const std::exception &e) {
        log_->e(QStringLiteral("Failed to save ") + applicationName() + QStringLiteral(" config: ") + LogError(e).text);
    }
}

// The previous network is not remembered, so a value counts as generated when it equals the entry
// of any of the three networks, or is missing or empty. If signet's port were 6001 and regtest's
// 6002, a stored 6001 would move to 6002 on regtest, while a stored 7000 would stay.
bool SidechainConfProvider::isGeneratedEndpoint(const QString &key, const std::optional<QString> &value) const {
    if (!value || value->isEmpty()) return true;
    for (const char *network : {"signet", "regtest", "mainnet"}) {
        if (getNetworkPorts(QLatin1String(network)).value(key) == value) return true;
    }
    return false;
}

QCoro::Task<void> SidechainConfProvider::syncNetworkFromBitcoinConf() {
    if (!currentConfig_) co_return;
    bool changed = false;
    if (currentConfig_->hasSetting(QStringLiteral("network"))) {
        currentConfig_->removeSetting(QStringLiteral("network"));
        changed = true;
    }
    const SettingsMap ports = getNetworkPorts(network());
    for (const auto &[key, value] : ports.entries()) {
        const std::optional<QString> current = currentConfig_->getSetting(key);
        // A missing setting is nullopt, which differs from the table's value and counts as
        // generated, so absent endpoints are added here too.
        if (current != value && isGeneratedEndpoint(key, current)) {
            currentConfig_->setSetting(key, value);
            changed = true;
        }
    }
    if (!changed) co_return;
    // Listeners hear of the new values even if the save then fails, since saveConfig swallows its
    // errors.
    notifyListeners();
    saveConfig();
}

QCoro::Task<std::shared_ptr<BackendSidechainConfProvider>> SidechainConfProvider::backed(ConfigEndpoint endpoint) {
    return BackendSidechainConfProvider::fromProvider(shared_from_this(), sidechain_->registryKey(),
                                                      std::move(endpoint));
}
