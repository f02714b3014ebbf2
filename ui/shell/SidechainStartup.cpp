#include "ui/shell/SidechainStartup.h"

#include "core/boot/BackendRuntime.h"
#include "core/config/KnownBinaries.h"
#include "core/config/SidechainRuntimeArgs.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "core/providers/config/SidechainConfProvider.h"
#include "core/providers/windows/WindowProvider.h"
#include "core/rpcs/transport/CurlLibrary.h"
#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/utils/Async.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/StackTrace.h"
#include "core/utils/StartupMarks.h"
#include "ui/config/PlatformBrightness.h"
#include "ui/pages/settings/SettingsSections.h"
#include "ui/routing/ShellChainNavigator.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/ChainEvents.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainAppContent.h"
#include "ui/shell/SidechainDependencies.h"
#include "ui/shell/SidechainHomepageProvider.h"
#include "ui/shell/SidechainMainWindow.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/SidechainSubWindow.h"
#include "ui/shell/StartupErrorScreen.h"
#include "ui/shell/SubWindowFacility.h"
#include "ui/shell/VeskApp.h"
#include "ui/shell/VeskAppState.h"
#include "ui/shell/VeskApplication.h"
#include "ui/shell/nav/SideNav.h"
#include "ui/theme/VeskFonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <nlohmann/json.hpp>

namespace SidechainStartup {
namespace {

std::optional<Result> &started() {
    static std::optional<Result> result;
    return result;
}

struct WindowArguments {
    QString dataDir;
    QString logFile;
};

// A window argument is a few hundred bytes; anything near this is no argument.
constexpr std::size_t kWindowArgumentCap = 64 * 1024;

// A text member of the argument; absent or null fails with the argument
// error, any other kind with a type error.
QString requiredText(const JsonText::Json &argument, const char *key) {
    const auto it = argument.find(key);
    if (it == argument.end() || it->is_null()) throw StateError(kArgumentError);
    if (!it->is_string())
        throw TypeError(std::string("the window argument's ") + key + " is " + it->type_name() + ", not a text");
    return QString::fromStdString(it->get<std::string>());
}

WindowArguments parseWindowArgument(const QString &text) {
    JsonText::Json argument;
    try {
        argument = JsonText::parse(text.toStdString(), kWindowArgumentCap);
    } catch (const FormatError &e) {
        throw FormatError(std::string("the window argument is no JSON: ") + e.what());
    }
    if (!argument.is_object()) throw FormatError("the window argument is no JSON object");
    return {requiredText(argument, "application_dir"), requiredText(argument, "log_file")};
}

// Everything below writes into the data folder: a path that is no folder
// fails here, in words, rather than at the first file.
void checkDataFolder(const QString &folder) {
    if (QFileInfo(folder).isDir()) return;
    throw FileSystemError(
        diagnosePath(folder).value_or(QStringLiteral("the data folder %1 is not a folder").arg(folder)).toStdString());
}

QList<BinaryPtr> orchestratorDaemon() {
    QList<BinaryPtr> extra;
    extra.append(std::make_shared<Craveld>());
    return extra;
}

// The main window when start-up got as far as making it.
QWidget *shownMainWindow() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<SidechainMainWindow *>(window)) return window;
    return nullptr;
}

// The home page is usable once it shows the balance and the receive address:
// both first calls start here, side by side and before the window is built,
// rather than each when the widget showing it is made.
void startHomePageCalls() {
    if (locator().isRegistered<BalanceProvider>()) locator().get<BalanceProvider>();
    if (locator().isRegistered<AddressProvider>()) locator().get<AddressProvider>();
}

QCoro::Task<void> startMainWindow(std::shared_ptr<SidechainModule> module) {
    try {
        const Result result = co_await init(module, QString());
        co_await runMainWindow(module, result.logger, result.dataDir, result.logFile);
    } catch (...) {
        StartupErrorScreen::runErrorScreen(LogError(std::current_exception()).text,
                                           stackTraceOf(std::current_exception()), shownMainWindow());
    }
}

} // namespace

QCoro::Task<Result> init(std::shared_ptr<SidechainModule> module, QString windowArgument) {
    addFontLicense();

    std::optional<WindowArguments> given;
    if (!windowArgument.isEmpty()) given = parseWindowArgument(windowArgument);

    // Another window of this process: everything is set up and running.
    if (const auto &held = started()) {
        co_return Result{given ? given->dataDir : held->dataDir, given ? given->logFile : held->logFile, held->logger};
    }

    const SidechainRuntimeArgs args;
    const QString dataDir = given ? given->dataDir : args.datadir();
    checkDataFolder(dataDir);
    const QString logFile = given ? given->logFile : getLogFile(dataDir);
    const auto logger = makeFileLogger(logFile);
    // With the first-frame line, this tells how long the set-up kept the window waiting.
    logger->d(QStringLiteral("SidechainStartup: setting up the services") + StartupMarks::stamp());

    locator().registerLazySingleton<Logger>([logger] { return logger; });
    locator().registerSingleton<SidechainModule>(module);
    const std::shared_ptr<AppRouter> router = module->registerRouter(locator());
    if (!locator().isRegistered<ChainNavigator>())
        locator().registerSingleton<ChainNavigator>(std::make_shared<ShellChainNavigator>(router));

    std::shared_ptr<SidechainRPC> client;
    auto rpcFactory = [&client, module](const BinaryPtr &) {
        client = module->registerRPC(locator());
        return client;
    };
    // Nothing of ours calls the daemon's port before supervision has found our daemon there.
    BinaryProvider::guardDaemonPort(dataDir);
    co_await SidechainDependencies::initSidechainDependencies(orchestratorDaemon, dataDir, rpcFactory, logger, router);
    if (!client) throw StateError("start-up: the dependency set-up made no node client");

    // Registers the orchestrator client and the state mirror before its first wait.
    detach(BackendRuntime::initBackendManagedSidechainRuntime(client, logger));

    if (!locator().isRegistered<GenericSidechainConfProvider>()) {
        const auto local = sidechainConfProvider(module);
        const auto backed = co_await local->backed();
        GenericSidechainConfProvider::registerInLocator(backed);
    }

    co_await module->registerChainProviders(locator());
    co_await module->onChainProvidersRegistered();

    // Made now, so the stored dashboard layout is being read from the first moment.
    if (!locator().isRegistered<SidechainHomepageProvider>()) {
        locator().registerSingleton(SidechainHomepageProvider::create());
        locator().registerAlias<HomepageProvider, SidechainHomepageProvider>();
        locator().registerAlias<HomepageEditing, SidechainHomepageProvider>();
    }

    started() = Result{dataDir, logFile, logger};
    co_return Result{dataDir, logFile, logger};
}

QCoro::Task<QWidget *> runMainWindow(std::shared_ptr<SidechainModule> module, std::shared_ptr<Logger> logger,
                                     QString dataDir, QString logFile) {
    const SidechainPtr chain = module->chain();
    // The settings tab: the shell's side list and the product's sections.
    SideNav::install();
    installSettingsSections(chain->type(), chain->name());
    startHomePageCalls();
    auto *window = new SidechainMainWindow(chain->name());
    // After the first frame, not before it: the window shows first.
    QObject::connect(window, &SidechainMainWindow::firstFramePainted, window, [module] { module->startListings(); });
    window->show();
    window->activateWindow();
    logger->d(QStringLiteral("SidechainStartup: main window shown") + StartupMarks::stamp());

    if (!locator().isRegistered<WindowFacility>()) {
        auto start = [module](QString argument) { return SidechainSubWindow::runMultiWindow(module, argument); };
        locator().registerSingleton<WindowFacility>(std::make_shared<SubWindowFacility>(window, start));
    }
    if (!locator().isRegistered<WindowProvider>())
        locator().registerSingleton(co_await WindowProvider::newInstance(logFile, dataDir));

    SignalShutdownHandler::install();
    AppExitHandler::install();
    ChainEvents::startForMainWindow(module, *window);
    co_await initAutoUpdater(logger);
    logger->i(QStringLiteral("starting ") + chain->registryKey());

    const auto rpc = locator().get<SidechainRPC>();
    const auto router = locator().get<AppRouter>();
    const QColor accent = QColor::fromRgba(rpc->chain()->color());
    auto content = [router, rpc](QWidget *parent) { return new SidechainAppContent(router, rpc, parent); };
    window->setRoot(new VeskApp(accent, content));
    co_return window;
}

std::shared_ptr<SidechainConfProvider> sidechainConfProvider(std::shared_ptr<SidechainModule> module) {
    return std::make_shared<SidechainConfProvider>(
        module->chain(), [module] { return module->confDir(); },
        [module](const QString &network) { return module->defaultConf(network); },
        [module](const QString &network) { return module->confPorts(network); });
}

QCoro::Task<void> bootSidechainBinaries(const SidechainModule &, std::shared_ptr<Logger> logger) {
    return BackendRuntime::bootBackendManagedSidechain(locator().maybeGet<SidechainRPC>(), std::move(logger));
}

QCoro::Task<void> initAutoUpdater(std::shared_ptr<Logger> logger) {
    logger->i(QStringLiteral("Skipping auto updater initialization because we are not on macOS or Windows"));
    co_return;
}

int runSidechainApp(std::shared_ptr<SidechainModule> module, int argc, char **argv) {
    StartupMarks::mainEntered();
    return withWindowsFileRetry([&] {
        // Before the toolkit, whose set-up (the display server's answers,
        // the font scan) this load overlaps; started after it, the load held
        // the loader's lock just when the main thread's first thread-local
        // objects and the font thread's start needed it (12-18 ms lost).
        CurlLibrary::preload();
        std::unique_ptr<VeskApplication> app;
        try {
            app = std::make_unique<VeskApplication>(argc, argv);
        } catch (...) {
            // No toolkit, no window: the report goes where a terminal or a service log sees it.
            StartupErrorScreen::printReport(StartupErrorScreen::report(LogError(std::current_exception()).text,
                                                                       stackTraceOf(std::current_exception())),
                                            true);
            return 1;
        }
        try {
            QCoreApplication::setApplicationName(module->chain()->name());
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            PlatformBrightness::capture();
            // The first look's fonts register on a thread of their own while
            // the set-up below waits for the daemon; the window waits for them
            // only if they are not done when it first draws text.
            VeskFonts::startLoading(VeskAppState::startupFontFamilies());
            // From the start, so a signal during start-up also ends the process in order.
            SignalShutdownHandler::install();
            detach(startMainWindow(module));
        } catch (...) {
            StartupErrorScreen::runErrorScreen(LogError(std::current_exception()).text,
                                               stackTraceOf(std::current_exception()));
        }
        int code = app->exec();
        if (code == 0 && Shutdown::startFailed()) code = 1;
        Shutdown::exitProcess(code);
        return code;
    });
}

void resetForTests() {
    started().reset();
    DaemonAdmission::reset();
}

} // namespace SidechainStartup
