#pragma once

#include "core/classes/ChangeNotifier.h"

#include <functional>
#include <memory>
#include <set>

class OrchestratorRPC;
class RPCConnection;
struct ConnectionState;

// What the boot and CraveldState read of the backend state mirror (the state
// layer's BackendStateProvider): whether a status list arrived, whether the
// orchestrator answers, and the start of its watch. The mirror implements
// this and registers itself under this type.
//
// It is also the one writer of the daemons' clients' state (ConnectionState):
// from the orchestrator's rows, and from the facts others tell it here, so
// two sources never take turns at a client.
class BackendStateSource : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    // The boot starts the daemon that serves client: it reads as starting,
    // with no error, until the orchestrator's own row for it arrives; failed
    // polls meanwhile take its connection, not its start (they are what a
    // start looks like).
    void noteStarting(const std::shared_ptr<RPCConnection> &client);

    // Some status list has arrived.
    virtual bool hasStatus() const = 0;
    // True until five polls in a row failed, and again after the next list.
    virtual bool isReachable() const = 0;
    // Starts (or restarts) the watch of the daemon's status rows; returns at once.
    virtual void startWatching() = 0;

protected:
    // The orchestrator's row for client: it replaces any fact told before.
    bool writeFromRow(RPCConnection &client, const ConnectionState &next);
    // The orchestrator went quiet: client is not connected, with text as its
    // error, or still starting when its start was told and no row has come
    // since. Says whether it changed.
    bool writeUnreachable(RPCConnection &client, const QString &text);

private:
    // Clients whose start was told and who have had no row since.
    std::set<const RPCConnection *> starting_;
};

// How the boot makes a mirror when none is registered yet; the state layer
// registers one of these beside its provider.
struct BackendStateFactory {
    std::function<std::shared_ptr<BackendStateSource>(std::shared_ptr<OrchestratorRPC>)> create;
};
