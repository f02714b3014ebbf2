#pragma once

#include "core/config/Binary.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class AppRouter;
class ChainsConfigProvider;
class Logger;
class SidechainRPC;

// The ordered registration of the backend layer's services in the service
// locator: settings stores, settings and formatting, configuration
// providers, the chains configuration, staging of the shipped executables,
// the log store, the binary provider, the clients of every daemon and the
// state providers. Each type is registered only when absent and each service
// is created only when its type is absent, so a second run in the same
// process creates and registers nothing. A failure of any step ends the
// set-up with that failure.
namespace SidechainDependencies {

using InitialBinaries = std::function<QList<BinaryPtr>()>;
// Makes (and registers) the chain's node client from the chain's descriptor.
using RPCFactory = std::function<std::shared_ptr<SidechainRPC>(const BinaryPtr &chain)>;

QCoro::Task<void> initSidechainDependencies(InitialBinaries extraBinaries, QString appDir, RPCFactory rpcFactory,
                                            std::shared_ptr<Logger> log, std::shared_ptr<AppRouter> router);

// Bitcoin Core, the enforcer, grpcurl and the Ridovuvi node as configured
// (the class default where none is), then the extra descriptors; the node
// boots with "--headless", once.
QList<BinaryPtr> initialBinaries(const QList<BinaryPtr> &extra, const ChainsConfigProvider &chains);

} // namespace SidechainDependencies
