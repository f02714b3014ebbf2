#include "core/boot/BackendRuntime.h"

#include "core/boot/BackendBoot.h"
#include "core/boot/BinaryLogStreams.h"
#include "core/config/BinaryJson.h"
#include "core/config/KnownChains.h"
#include "core/interfaces/BackendStateSource.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/interfaces/WalletReaderSource.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QCoreApplication>

using namespace orchestrator::v1;

namespace BackendRuntime {
namespace {

const QString kPrefix = QStringLiteral("bootBackendManagedSidechain: ");

// Any answer means the daemon is up; any failure means it is not.
QCoro::Task<bool> backendIsReady(std::shared_ptr<OrchestratorRPC> orchestrator) {
    try {
        co_await orchestrator->listBinaries();
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> hotStart(std::shared_ptr<OrchestratorRPC> orchestrator, QString key, std::shared_ptr<Logger> log) {
    try {
        co_await orchestrator->startWithL1(key, true);
    } catch (...) {
        log->w(kPrefix + QStringLiteral("hot-start startWithL1(") + key + QStringLiteral(") failed: ") +
               LogError(std::current_exception()).text);
    }
}

BinaryPtr firstOfType(const BinaryProvider &binaries, BinaryType type) {
    for (const BinaryPtr &binary : binaries.binaries())
        if (binary->type() == type) return binary;
    throw StateError(("no descriptor of " + binaryTypeName(type) + " in the binary provider").toStdString());
}

// On the object the provider holds: its automatic restarts reuse it, also
// the restart of a daemon that was running before us and exits.
void addBootArgs(Binary &craveld, const QString &key) {
    craveld.addBootArg(QStringLiteral("--binary=") + key);
    craveld.addBootArg(QStringLiteral("--force-backend"));
    craveld.addBootArg(QStringLiteral("--owner-pid=") + QString::number(QCoreApplication::applicationPid()));
}

void addStartupLog(BinaryProvider &binaries, const std::shared_ptr<SidechainRPC> &connection, const QString &text) {
    if (connection) binaries.addStartupLogForBinary(connection->binaryType(), text);
    binaries.addStartupLogForBinary(BINARY_TYPE_CRAVELD, text);
}

// Until the provider runs the daemon (its own or one of ours that answers).
QCoro::Task<void> waitUntilRunning(std::shared_ptr<BinaryProvider> binaries, BinaryPtr craveld) {
    while (!binaries->isConnected(*craveld)) {
        if (binaries->isDisposed()) throw StateError("the binary provider is closed");
        Completion changed;
        QObject::connect(binaries.get(), &ChangeNotifier::changed, &changed, [&] { changed.complete(); });
        // Also looks now and then: a disposed provider says nothing more.
        Timer look;
        look.setSingleShot(true);
        QObject::connect(&look, &Timer::timeout, &changed, [&] { changed.complete(); });
        look.start(BinaryProvider::kPortWaitMs);
        co_await changed.wait();
    }
}

// Starts craveld as our child with the arguments that name the chain and
// waits until it answers; throws when it does not.
QCoro::Task<void> startCraveld(std::shared_ptr<BinaryProvider> binaries, std::shared_ptr<OrchestratorRPC> orchestrator,
                               std::shared_ptr<BackendStateSource> mirror, std::shared_ptr<SidechainRPC> connection,
                               QString key, std::shared_ptr<Logger> log) {
    if (connection) {
        // The mirror writes the client's state; the chain reads as starting until its row comes.
        if (mirror) mirror->noteStarting(connection);
        binaries->addStartupLogForBinary(connection->binaryType(), QStringLiteral("Starting craveld..."));
    }
    binaries->addStartupLogForBinary(BINARY_TYPE_CRAVELD, QStringLiteral("Starting craveld..."));

    const BinaryPtr craveld = firstOfType(*binaries, BINARY_TYPE_CRAVELD);
    addBootArgs(*craveld, key);

    log->i(kPrefix + QStringLiteral("starting craveld with --binary=") + key + QStringLiteral(" --force-backend"));
    std::optional<QString> taken;
    try {
        co_await binaries->start(craveld);
    } catch (const PortTakenError &e) {
        taken = QString::fromUtf8(e.what());
    }
    if (taken) {
        // Not a failure of the daemon: the provider starts it once the port
        // is free, and the boot goes on from there.
        log->i(kPrefix + *taken + QStringLiteral("; waiting for it to be free"));
        co_await waitUntilRunning(binaries, craveld);
    }

    log->i(kPrefix + QStringLiteral("waiting for craveld readiness"));
    addStartupLog(*binaries, connection, QStringLiteral("Waiting for craveld..."));
    auto probe = [orchestrator]() -> QCoro::Task<void> { co_await orchestrator->listBinaries(); };
    if (!co_await waitForBackendReady(probe)) throw StateError("craveld did not become ready after 15s");
    log->i(kPrefix + QStringLiteral("craveld is ready"));
}

// After a start that failed or a daemon that was slow: the provider keeps
// starting it, and the boot carries on as soon as one of ours answers.
QCoro::Task<void> waitUntilAnswering(std::shared_ptr<BinaryProvider> binaries,
                                     std::shared_ptr<OrchestratorRPC> orchestrator, BinaryPtr craveld) {
    for (;;) {
        co_await waitUntilRunning(binaries, craveld);
        try {
            co_await orchestrator->listBinaries();
            co_return;
        } catch (...) {
            // Not answering yet, or gone again: the provider is on it.
        }
        co_await delay(kAnswerLookMs);
        if (binaries->isDisposed()) throw StateError("the binary provider is closed");
    }
}

QCoro::Task<void> boot(std::shared_ptr<SidechainRPC> connection, std::shared_ptr<Logger> log) {
    const auto binaries = locator().get<BinaryProvider>();
    const auto orchestrator = locator().get<OrchestratorRPC>();
    // Optional until the state layer registers its mirror.
    const auto mirror = locator().maybeGet<BackendStateSource>();
    const QString key = binaryTypeToJsonKey(BINARY_TYPE_RIDOVUVI);

    const BinaryPtr craveld = firstOfType(*binaries, BINARY_TYPE_CRAVELD);
    // Supervision looks at the port first: the probe below is a call with our
    // token, for our daemon only.
    const PortAnswer port = co_await binaries->lookAtPort(craveld);
    // One we took over (an earlier run's) is replaced by our own when it exits.
    if (binaries->processManager().isRunning(*craveld)) addBootArgs(*craveld, key);
    if (!isPortConflict(port) && co_await backendIsReady(orchestrator)) {
        log->i(kPrefix + QStringLiteral("craveld already ready"));
        detach(hotStart(orchestrator, key, log));
    } else {
        std::exception_ptr failure;
        try {
            co_await startCraveld(binaries, orchestrator, mirror, connection, key, log);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Said as before; but the steps below must still run once the
            // daemon comes up, or the window waits for them for good.
            log->e(QStringLiteral("bootBackendManagedSidechain failed: ") + LogError(failure).text);
            log->i(kPrefix + QStringLiteral("carrying on once craveld answers"));
            co_await waitUntilAnswering(binaries, orchestrator, firstOfType(*binaries, BINARY_TYPE_CRAVELD));
            log->i(kPrefix + QStringLiteral("craveld is ready"));
        }
    }
    binaries->noteDaemonAnswers(*firstOfType(*binaries, BINARY_TYPE_CRAVELD));

    registerNodeMode();
    const BackendBoot decision = co_await readBackendBoot();
    log->i(kPrefix + backendBootText(decision));

    locator().registerLazySingleton<BinaryLogStreams>([] { return std::make_shared<BinaryLogStreams>(); });
    const auto streams = locator().get<BinaryLogStreams>();
    streams->ensure(orchestrator, key, BINARY_TYPE_RIDOVUVI);
    streams->ensure(orchestrator, knownDaemonName(BINARY_TYPE_BITCOIND), BINARY_TYPE_BITCOIND);
    streams->ensure(orchestrator, knownDaemonName(BINARY_TYPE_ENFORCER), BINARY_TYPE_ENFORCER);

    if (const auto reader = locator().maybeGet<WalletReaderSource>()) {
        detach(reader->init(), [log](std::exception_ptr error) {
            log->w(kPrefix + QStringLiteral("wallet reader failed: ") + LogError(error).text);
        });
    }

    if (mirror) {
        log->i(kPrefix + QStringLiteral("starting backend state watch"));
        mirror->startWatching();
    } else {
        log->d(kPrefix + QStringLiteral("no backend state mirror registered; no state watch"));
    }
}

} // namespace

QCoro::Task<void> initBackendManagedSidechainRuntime(std::shared_ptr<SidechainRPC> connection,
                                                     std::shared_ptr<Logger> log) {
    if (!locator().isRegistered<OrchestratorRPC>()) {
        // Always this instance's own daemon: another port may be another
        // instance's daemon, which must never see our token.
        locator().registerSingleton(std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), instancePort()));
    }
    if (!locator().isRegistered<BackendStateSource>()) {
        if (const auto factory = locator().maybeGet<BackendStateFactory>(); factory && factory->create) {
            locator().registerSingleton(factory->create(locator().get<OrchestratorRPC>()));
        }
    }
    co_await bootBackendManagedSidechain(std::move(connection), std::move(log));
}

QCoro::Task<void> bootBackendManagedSidechain(std::shared_ptr<SidechainRPC> connection, std::shared_ptr<Logger> log) {
    if (!log) log = Logger::fromLocator();
    std::exception_ptr failure;
    try {
        co_await boot(connection, log);
    } catch (...) {
        failure = std::current_exception();
    }
    // The binary provider keeps restarting a daemon that did not stay up.
    if (failure) log->e(QStringLiteral("bootBackendManagedSidechain failed: ") + LogError(failure).text);
}

QCoro::Task<bool> waitForBackendReady(std::function<QCoro::Task<void>()> probe) {
    const qint64 started = Clock::instance().elapsedMs();
    qint64 waited = 0;
    for (;;) {
        bool answered = false;
        try {
            co_await probe();
            answered = true;
        } catch (...) {}
        if (answered) co_return true;
        if (waited >= kReadyLimitMs || Clock::instance().elapsedMs() - started >= kReadyLimitMs) co_return false;
        co_await delay(kProbeIntervalMs);
        waited += kProbeIntervalMs;
    }
}

} // namespace BackendRuntime
