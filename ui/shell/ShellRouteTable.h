#pragma once

#include "ui/routing/RouteEntry.h"
#include "ui/routing/ShellRouteArgs.h"
#include "ui/shell/ShellTab.h"

// The root route table of the main window, in order: SidechainHomeRoute (the
// initial route, behind the network, wallet and password guards, with the
// home page's tab routes as children), LogRoute, UnlockWalletRoute,
// VeskCreateWalletRoute, BackupWalletRoute, the three configuration editors
// and NetworkSwitchRoute. ShutDownRoute, RestoreWalletRoute and VeskTestRoute
// are left out: nothing navigates to them and they have no page.
// moduleTabRoutes: the module's tab routes in tab order; restoreOptions:
// the restore panel the wallet-creation page the wallet guard opens shows.
// modulePages: the pages of the module's tabs (placeholders where it gives none).
std::vector<RouteEntry> sidechainShellRoutes(const QStringList &moduleTabRoutes, ViewBuilder restoreOptions,
                                             ModuleTabPages modulePages = {});
