/*
 * Writes the clients' states, with starting_ telling a daemon still coming up from an unreachable
 * one. noteStarting adds a client, writeFromRow removes it, and writeUnreachable only reads the
 * set, so repeated failed polls keep the start.
 */
#include "core/interfaces/BackendStateSource.h"

#include "core/interfaces/RPCConnection.h"

void BackendStateSource::noteStarting(const std::shared_ptr<RPCConnection> &client) {
    if (!client) return;
    starting_.insert(client.get());
    ConnectionState next = client->state();
    next.initializingBinary = true;
    next.connectionError.reset();
    client->setState(next);
}

bool BackendStateSource::writeFromRow(RPCConnection &client, const ConnectionState &next) {
    // Erased even when next equals the current state, so a later failed poll shows its error.
    starting_.erase(&client);
    return client.setState(next);
}

bool BackendStateSource::writeUnreachable(RPCConnection &client, const QString &text) {
    ConnectionState next = client.state();
    next.connected = false;
    next.stoppingBinary = false;
    // A daemon on its way up does not answer yet: that is no error of it.
    const bool starting = starting_.count(&client) > 0;
    next.initializingBinary = starting;
    if (starting) next.connectionError.reset();
    else next.connectionError = text;
    return client.setState(next);
}
