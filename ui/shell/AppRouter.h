#pragma once

#include "ui/routing/RootRouter.h"
#include "ui/routing/ShellRouteArgs.h"

class SidechainModule;

// The main window's root router over the shell's route table for a module
// (sidechainShellRoutes), registered once per process by the module's
// registerRouter. Without a module it takes the one start-up registered.
// The restore panel of wallet creation for a module: it stops the module's
// binaries before a restore and boots them again after it.
ViewBuilder restoreOptionsBuilder(const SidechainModule &module);

class AppRouter : public RootRouter {
    Q_OBJECT
public:
    AppRouter();
    explicit AppRouter(const SidechainModule &module, QObject *parent = nullptr);
};
