#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/SidechainConfSource.h"
#include "core/models/GenericAppConfig.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;

// The sidechain node's settings (key=value lines that become its flags) as
// every view sees them. The local variant keeps them in a file of its own;
// the orchestrator-backed one reads and writes them through the daemon.
class GenericSidechainConfProvider : public ChangeNotifier, public SidechainConfSource {
    Q_OBJECT
public:
    explicit GenericSidechainConfProvider(QObject *parent = nullptr);
    ~GenericSidechainConfProvider() override;

    // Under its own type and as SidechainConfSource (each only when absent).
    static void registerInLocator(const std::shared_ptr<GenericSidechainConfProvider> &provider);

    // The settings in force; nothing before any were read.
    const std::optional<GenericAppConfig> &currentConfig() const { return currentConfig_; }
    // The settings written out, or the default text while there are none.
    QString getCurrentConfigContent() const;
    // The node's flags ("config-version" never becomes one).
    QStringList getCliArgs() const;
    std::optional<QString> getSetting(const QString &key) const override;

    // The default text of the active network.
    virtual QString getDefaultConfig() const = 0;
    // The settings network name ("signet", "regtest", "mainnet").
    virtual QString network() const = 0;
    virtual QCoro::Task<void> writeConfig(QString text) = 0;
    // Brings the settings to the active Bitcoin network; failures are only logged.
    virtual QCoro::Task<void> syncNetworkFromBitcoinConf() = 0;

protected:
    std::shared_ptr<Logger> log_;
    std::optional<GenericAppConfig> currentConfig_;
};
