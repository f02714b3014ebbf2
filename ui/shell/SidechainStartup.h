#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Logger;
class QWidget;
class SidechainModule;
class SidechainConfProvider;
class SidechainRPC;

// The start-up of the program's windows. The first window is the main
// window; a sub-window (a window of this same process) passes its JSON window
// argument. The shared part runs once per process: where it already ran, a
// later window reuses what it set up and starts nothing.
namespace SidechainStartup {

struct Result {
    QString dataDir;
    QString logFile;
    std::shared_ptr<Logger> logger;
};

// The whole program: the application object, the main window's start-up,
// and the error screen when start-up fails. Answers the exit code.
int runSidechainApp(std::shared_ptr<SidechainModule> module, int argc, char **argv);

// The data folder, log file, logger and every registration (see the
// definition for the order). windowArgument: empty for the main window,
// else a JSON object naming "application_dir" and "log_file". Throws on any
// failure, among them an argument without those two texts.
QCoro::Task<Result> init(std::shared_ptr<SidechainModule> module, QString windowArgument);

// Opens the main window (1200 × 600, at least 400 × 400) with its root view
// and installs the shutdown handlers; answers the window.
QCoro::Task<QWidget *> runMainWindow(std::shared_ptr<SidechainModule> module, std::shared_ptr<Logger> logger,
                                     QString dataDir, QString logFile);

// The file-level configuration provider of the product's node, from a new
// descriptor of the module's chain and its configuration hooks.
std::shared_ptr<SidechainConfProvider> sidechainConfProvider(std::shared_ptr<SidechainModule> module);

// The restart action of the wallet restore: boots the backend again with the
// registered node client; completes when the boot ended (its failure is logged).
QCoro::Task<void> bootSidechainBinaries(const SidechainModule &module, std::shared_ptr<Logger> logger);

QCoro::Task<void> initAutoUpdater(std::shared_ptr<Logger> logger);

// Runs a file-touching operation; only Windows needs retries, so here it runs once.
template <class F>
auto withWindowsFileRetry(F &&operation) {
    return operation();
}

// Forgets that start-up ran (tests).
void resetForTests();

inline constexpr const char *kArgumentError =
    "Missing required arguments for multi-window mode: application_dir, log_file";

} // namespace SidechainStartup
