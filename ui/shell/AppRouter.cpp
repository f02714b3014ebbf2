/*
 * Builds the main window's router from a module's tab routes, tab pages and restore panel builder,
 * and makes that builder, which HomeCommands also uses to restore a wallet from its menu.
 */
#include "ui/shell/AppRouter.h"

#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/wallet/WalletBackupRestoreOptions.h"
#include "ui/shell/ShellRouteTable.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/SidechainStartup.h"

ViewBuilder restoreOptionsBuilder(const SidechainModule &module) {
    // The module registered at start-up boots; the one given may be a temporary.
    auto restart = [](std::shared_ptr<Logger> logger) {
        return SidechainStartup::bootSidechainBinaries(*locator().get<SidechainModule>(), std::move(logger));
    };
    // Read now and captured by value, so the builder can run after the given module is gone;
    // restart looks its module up only when it is called.
    const QList<BinaryPtr> binaries = module.binariesToStop();
    return [restart, binaries](QWidget *parent) -> QWidget * {
        return new WalletBackupRestoreOptions(restart, binaries, parent);
    };
}

AppRouter::AppRouter() : AppRouter(*locator().get<SidechainModule>()) {}

AppRouter::AppRouter(const SidechainModule &module, QObject *parent)
    : RootRouter(sidechainShellRoutes(module.tabRoutes(), restoreOptionsBuilder(module), module.tabPages()), parent) {}
