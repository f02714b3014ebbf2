#pragma once

#include "ui/routing/RootRouter.h"

class SidechainModule;

// The main window's root router over the shell's route table for a module
// (sidechainShellRoutes), registered once per process by the module's
// registerRouter. Without a module it takes the one start-up registered.
class AppRouter : public RootRouter {
    Q_OBJECT
public:
    AppRouter();
    explicit AppRouter(const SidechainModule &module, QObject *parent = nullptr);
};
