#pragma once

#include "ui/routing/RouteEntry.h"
#include "ui/shell/ShellTab.h"

#include <QStringList>

// The child table of the home route: ParentChainRoute, ExplorerRoute,
// BmmRoute, SidechainHomepageRoute (the initial child), the module's tab
// routes in the module's order, SidechainSettingsRoute and ConsoleTabRoute.
// Pages not built yet stand as placeholders named after their page; the
// module's tabs show what modulePages builds for them.
std::vector<RouteEntry> shellTabRouteConfig(const QStringList &moduleTabRoutes, ModuleTabPages modulePages = {});

// The home page's tabs in index order: the four fixed tabs, the module's tabs
// from index 4, then the console and the settings, which move with their count.
QStringList shellTabOrder(const QStringList &moduleTabRoutes);

// The page a route shows: "ExplorerRoute" → "ExplorerPage".
QString pageNameOf(const QString &routeName);
