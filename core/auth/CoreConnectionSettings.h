#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/classes/NetworkExtensions.h"
#include "core/settings/FallbackRpcCredentialsSetting.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class ClientSettings;

// How to reach the local Bitcoin Core node's JSON-RPC interface: port,
// credentials and the bitcoin.conf entries in force for the network. The
// password never goes into a log line or an error text.
class CoreConnectionSettings : public ChangeNotifier {
    Q_OBJECT
public:
    CoreConnectionSettings(int port, QString user, QString password, QMap<QString, QString> configValues = {});

    // The network's default port, the fallback credentials, no entries.
    static std::shared_ptr<CoreConnectionSettings> empty(BitcoinNetwork network);
    static int defaultPort(BitcoinNetwork network);

    // The fallback credentials in force: the registered setting's value
    // (see loadFallbackCredentials), else the build's default.
    static RpcCredentials fallbackCredentials();
    // Reads "fallback_rpc_credentials" from the store and registers the
    // setting, so later reads are synchronous. Skipped when already registered.
    static QCoro::Task<void> loadFallbackCredentials(std::shared_ptr<ClientSettings> settings);

    int port() const { return port_; }
    const QString &user() const { return user_; }
    const QString &password() const { return password_; }
    const QMap<QString, QString> &configValues() const { return configValues_; }
    const QSet<QString> &configKeys() const { return configKeys_; }

private:
    void processConfigFromFile();

    int port_;
    QString user_;
    QString password_;
    QMap<QString, QString> configValues_;
    QSet<QString> configKeys_;
};

// The connection settings of the current network's Bitcoin Core node, from
// the Bitcoin configuration provider (BitcoinConfSource, required): the
// bitcoin.conf credentials, else the node's cookie file, else the fallback
// credentials. Every call reads again. Throws only when no provider is registered.
std::shared_ptr<CoreConnectionSettings> readMainchainConf();
