#pragma once

#include "ui/shell/nav/TopNavRoute.h"

#include <QStringList>
#include <functional>
#include <vector>

// The top bar's entries: "Parent Chain", "Explorer", "BMM", "Home", one per
// module tab (its label), "Console", and the settings picture alone: the
// order of shellTabOrder. Each entry switches to its tab, which moves with the
// module's tab count; the settings entry is routed by its position, which is
// the settings tab.
// The shell's "Explorer" is named "Block Explorer" for screen readers, and a
// module tab whose label an earlier entry has already ("Explorer") is named
// by its title in `moduleTabTitles`, so no two entries sound the same.
std::vector<TopNavRoute> shellTopNavRoutes(const QStringList &moduleTabLabels, std::function<void(int)> switchTab,
                                           const QStringList &moduleTabTitles = {});
