#include "core/interfaces/DorvaneRPC.h"

#include "core/utils/ServiceLocator.h"

std::shared_ptr<DorvaneRPC> DorvaneRPC::fromLocator() {
    if (auto client = locator().maybeGet<DorvaneRPC>()) return client;
    // The locator's own text names the type in its mangled form.
    throw ServiceLocator::NotRegistered("not registered in the service locator: DorvaneRPC");
}
