/*
 * Keeps one daemon's mirrored state, finds the daemon's descriptor and widens the subclass's
 * balance to three members. The descriptor is looked up by type on every call rather than stored,
 * so one replaced in the list is picked up by the next call.
 */
#include "core/interfaces/RPCConnection.h"

#include "core/interfaces/BinaryListSource.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

RPCConnection::RPCConnection(BinaryType binaryType, QObject *parent)
    : ChangeNotifier(parent), binaryType_(binaryType) {}

bool RPCConnection::setState(const ConnectionState &next) {
    if (next == state_) return false;
    // Stored before notifying, so that listeners reading state() see the new values.
    state_ = next;
    notifyListeners();
    return true;
}

BinaryPtr RPCConnection::binary() const {
    if (const auto source = locator().maybeGet<BinaryListSource>()) {
        for (const BinaryPtr &b : source->binaries()) {
            if (b && b->type() == binaryType_) return b;
        }
    }
    // Reached without a registered source as well as without a matching entry; null entries are
    // skipped.
    throw StateError(("no executable of type " + binaryTypeName(binaryType_) + " in the binary list").toStdString());
}

std::shared_ptr<Logger> RPCConnection::log() const { return Logger::fromLocator(); }

QCoro::Task<std::tuple<double, double, double>> RPCConnection::balances() {
    // Nothing of this object is touched after the await.
    const auto [confirmed, unconfirmed] = co_await balance();
    co_return std::make_tuple(confirmed, unconfirmed, 0.0);
}
