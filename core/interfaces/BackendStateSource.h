#pragma once

#include "core/classes/ChangeNotifier.h"

#include <functional>
#include <memory>

class OrchestratorRPC;

// What the boot and CraveldState read of the backend state mirror (the state
// layer's BackendStateProvider): whether a status list arrived, whether the
// orchestrator answers, and the start of its watch. The mirror implements
// this and registers itself under this type.
class BackendStateSource : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    // Some status list has arrived.
    virtual bool hasStatus() const = 0;
    // True until five polls in a row failed, and again after the next list.
    virtual bool isReachable() const = 0;
    // Starts (or restarts) the watch of the daemon's status rows; returns at once.
    virtual void startWatching() = 0;
};

// How the boot makes a mirror when none is registered yet; the state layer
// registers one of these beside its provider.
struct BackendStateFactory {
    std::function<std::shared_ptr<BackendStateSource>(std::shared_ptr<OrchestratorRPC>)> create;
};
