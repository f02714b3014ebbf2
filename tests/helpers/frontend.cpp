// Stands in for the application in the test that a daemon outlives it: starts
// <appDir>/assets/bin/craveld with the given arguments through the process
// manager, as the application does, waits for the daemon's first output line,
// prints "started <pid>" and exits normally.
//   frontend <appDir> [argument…]
#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/providers/logs/LogProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {
QCoro::Task<void> run(QString appDir, QStringList args) {
    int status = 0;
    try {
        auto logs = std::make_shared<LogProvider>();
        locator().registerSingleton<LogProvider>(logs);
        auto pids = std::make_shared<PidFileManager>(appDir + QStringLiteral("/pids"));
        auto manager = std::make_shared<ProcessManager>(appDir, pids);
        manager->setUpCheck(orchestrator::v1::BINARY_TYPE_CRAVELD, {});
        const ProcessManager::NiceShutdown noNiceStep;
        const QMap<QString, QString> noEnvironment;
        const qint64 pid = co_await manager->start(std::make_shared<Craveld>(), args, noNiceStep, noEnvironment);
        Completion heard;
        QObject::connect(logs.get(), &ChangeNotifier::changed, &heard, [&] {
            if (logs->getLogsForBinary(orchestrator::v1::BINARY_TYPE_CRAVELD).size() > 1) heard.complete();
        });
        co_await heard.wait();
        std::printf("started %lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "frontend: %s\n", e.what());
        status = 1;
    }
    QCoreApplication::exit(status);
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: frontend <appDir> [argument…]\n");
        return 2;
    }
    Environment::overrideInTest(true);
    const QString appDir = QString::fromLocal8Bit(argv[1]);
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QTimer::singleShot(0, &app, [=] { detach(run(appDir, args), QStringLiteral("frontend")); });
    return app.exec();
}
