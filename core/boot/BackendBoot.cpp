/*
 * Turns the node mode into a boot decision and into the sentence that describes it;
 * readBackendBoot() needs a NodeModeProvider registered beforehand.
 */
#include "core/boot/BackendBoot.h"

#include "core/providers/network/NodeModeProvider.h"
#include "core/utils/ServiceLocator.h"

using namespace walletmanager::v1;

QString backendBootText(BackendBoot boot) {
    switch (boot) {
    case BackendBoot::awaitChoice: return QStringLiteral("no node mode picked yet; the mode gate asks before any boot");
    case BackendBoot::remoteEnforcer: return QStringLiteral("light mode; local sidechains use the remote enforcer");
    case BackendBoot::walletOnly: return QStringLiteral("light mode; the Bitcoin wallet uses Electrum");
    case BackendBoot::localBackends: return QStringLiteral("full mode; start the local Bitcoin backends");
    }
    return {};
}

QCoro::Task<BackendBoot> readBackendBoot() {
    const auto provider = locator().get<NodeModeProvider>();
    // Awaited first, so that the decision rests on the loaded mode.
    co_await provider->load();
    switch (provider->mode()) {
    case NODE_MODE_UNSPECIFIED: co_return BackendBoot::awaitChoice;
    case NODE_MODE_FULL: co_return BackendBoot::localBackends;
    // Any mode but unspecified and full lands here, where usesEnforcer() alone decides.
    default: co_return provider->usesEnforcer() ? BackendBoot::remoteEnforcer : BackendBoot::walletOnly;
    }
}
