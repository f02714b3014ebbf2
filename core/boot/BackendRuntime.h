#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Logger;
class OrchestratorRPC;
class SidechainRPC;

// Makes sure the orchestrator daemon runs and serves this chain: a daemon
// that answers is asked to start the chain with its layer-1 stack; otherwise
// craveld is started as our child with the boot arguments that name the
// chain, and awaited. Then the node mode is read, the daemons' logs are
// streamed into the LogProvider, and the wallet reader and the backend state
// watch are started.
namespace BackendRuntime {

inline constexpr int kReadyLimitMs = 15'000;
inline constexpr int kProbeIntervalMs = 25;
// How often a daemon that missed the boot's limit is asked again.
inline constexpr int kAnswerLookMs = 250;

// Registers the orchestrator client (127.0.0.1, the instance port) and the
// backend state mirror when they are missing, then boots. connection may be null.
QCoro::Task<void> initBackendManagedSidechainRuntime(std::shared_ptr<SidechainRPC> connection,
                                                     std::shared_ptr<Logger> log);
// Never fails: a failure is logged at error level. One of the daemon's start
// or of its first answer leaves the boot waiting for the daemon the binary
// provider keeps starting; the steps after the start run once it answers.
QCoro::Task<void> bootBackendManagedSidechain(std::shared_ptr<SidechainRPC> connection, std::shared_ptr<Logger> log);

// Runs probe every 25 ms until it succeeds (true) or 15 s have passed (false).
QCoro::Task<bool> waitForBackendReady(std::function<QCoro::Task<void>()> probe);

} // namespace BackendRuntime
