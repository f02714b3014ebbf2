#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/providers/network/NetworkScoped.h"

#include <QStringList>
#include <memory>

class Logger;

// Whether this installation runs the layer-1 stack locally (full mode) or a
// light setup, as the orchestrator's wallet manager reports it. Loaded at
// boot and after every network switch; a failed load keeps what was known.
class NodeModeProvider : public ChangeNotifier, public NetworkScoped {
    Q_OBJECT
public:
    explicit NodeModeProvider(std::shared_ptr<Logger> log = nullptr, QObject *parent = nullptr);

    // GetNodeMode through the registered OrchestratorRPC; never fails.
    QCoro::Task<void> load();
    QCoro::Task<void> onNetworkChanged() override;

    walletmanager::v1::GetNodeModeResponse state() const;
    walletmanager::v1::NodeMode mode() const { return mode_; }
    bool lightModeAvailable() const { return lightModeAvailable_; }
    bool remoteEnforcerAvailable() const { return remoteEnforcerAvailable_; }
    const QStringList &remoteEnforcerNetworks() const { return remoteEnforcerNetworks_; }

    bool usesEnforcer() const;
    // From the registered provider: whether Bitcoin Core and the enforcer run here.
    static bool runsLocalBackends();

private:
    std::shared_ptr<Logger> log_;
    walletmanager::v1::NodeMode mode_ = walletmanager::v1::NODE_MODE_UNSPECIFIED;
    bool lightModeAvailable_ = true;
    bool remoteEnforcerAvailable_ = false;
    QStringList remoteEnforcerNetworks_;
};

// Registers a lazily built NodeModeProvider and enrols it for network resets;
// nothing when one is registered.
void registerNodeMode();
