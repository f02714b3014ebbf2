/*
 * Keeps the node mode reported by the orchestrator and answers what follows from it: whether the
 * enforcer is used and whether backends run locally. load() reads the whole answer, replaces the
 * cached fields together and notifies once; the accessors then work from that cache without any
 * call. A network change runs the same load() through the registry in which registerNodeMode()
 * enrols the provider.
 */
#include "core/providers/network/NodeModeProvider.h"

#include "core/config/Binary.h"
#include "core/providers/network/NetworkScopedRegistry.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

// Named one by one: this file is compiled in one unit with its neighbours,
// and a whole namespace opened here would reach the headers they include.
using walletmanager::v1::GetNodeModeResponse;
using walletmanager::v1::NODE_MODE_FULL;
using walletmanager::v1::NODE_MODE_LIGHT;
using walletmanager::v1::NODE_MODE_UNSPECIFIED;
using walletmanager::v1::NodeMode_Name;

NodeModeProvider::NodeModeProvider(std::shared_ptr<Logger> log, QObject *parent)
    : ChangeNotifier(parent), log_(log ? std::move(log) : Logger::fromLocator()) {}

QCoro::Task<void> NodeModeProvider::load() {
    // The provider may be destroyed while the call is awaited, so members are touched afterwards
    // only once this pointer has been checked.
    QPointer<NodeModeProvider> self(this);
    const std::shared_ptr<Logger> log = log_;
    std::exception_ptr failure;
    GetNodeModeResponse answer;
    try {
        // The lookup sits inside the try, so an exception from it is handled like a failed call.
        const auto rpc = locator().get<OrchestratorRPC>();
        answer = co_await rpc->wallet.getNodeMode();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        log->w(QStringLiteral("NodeModeProvider: read failed, keeping ") +
               QString::fromStdString(NodeMode_Name(self->mode_)) + QStringLiteral(": ") + LogError(failure).text);
        co_return;
    }
    self->mode_ = answer.mode();
    self->lightModeAvailable_ = answer.light_mode_available();
    self->remoteEnforcerAvailable_ = answer.remote_enforcer_available();
    QStringList networks;
    for (const std::string &n : answer.remote_enforcer_networks()) networks.append(QString::fromStdString(n));
    self->remoteEnforcerNetworks_ = networks;
    self->notifyListeners();
}

QCoro::Task<void> NodeModeProvider::onNetworkChanged() { return load(); }

GetNodeModeResponse NodeModeProvider::state() const {
    GetNodeModeResponse out;
    out.set_mode(mode_);
    out.set_light_mode_available(lightModeAvailable_);
    out.set_remote_enforcer_available(remoteEnforcerAvailable_);
    for (const QString &n : remoteEnforcerNetworks_) out.add_remote_enforcer_networks(n.toStdString());
    return out;
}

// A sidechain app uses the enforcer in every mode; otherwise light mode depends on a remote one
// being available, and an unspecified mode answers false.
bool NodeModeProvider::usesEnforcer() const {
    if (mode_ == NODE_MODE_FULL || isSidechainApp()) return true;
    if (mode_ == NODE_MODE_LIGHT) return remoteEnforcerAvailable_;
    return false;
}

bool NodeModeProvider::runsLocalBackends() {
    const auto provider = locator().maybeGet<NodeModeProvider>();
    // With no provider registered the answer is true, whereas a registered one that has not loaded
    // yet reports UNSPECIFIED and answers true just for a sidechain app.
    if (!provider) return true;
    switch (provider->mode()) {
    case NODE_MODE_UNSPECIFIED: return isSidechainApp();
    case NODE_MODE_FULL: return true;
    default: return false;
    }
}

void registerNodeMode() {
    const bool registered =
        locator().registerLazySingleton<NodeModeProvider>([] { return std::make_shared<NodeModeProvider>(); });
    // A second call must stop here: enrolling again would reload the same provider twice on each
    // network change.
    if (!registered) return;
    NetworkScopedRegistry::shared()->enrolLazy<NodeModeProvider>();
}
