#include "ui/shell/ShellTopNavRoutes.h"

#include <algorithm>

namespace {

TopNavRoute entry(const QString &label, std::optional<int> tabIndex, const std::function<void(int)> &switchTab) {
    TopNavRoute r;
    r.label = label;
    r.tabIndex = tabIndex;
    if (tabIndex) r.onTap = [switchTab, i = *tabIndex] { switchTab(i); };
    return r;
}

} // namespace

std::vector<TopNavRoute> shellTopNavRoutes(const QStringList &moduleTabLabels, std::function<void(int)> switchTab,
                                           const QStringList &moduleTabTitles) {
    std::vector<TopNavRoute> routes;
    // The entries stand in the tab order, so each one's tab is its position.
    const auto next = [&routes] { return int(routes.size()); };
    routes.push_back(entry(QStringLiteral("Parent Chain"), std::nullopt, switchTab));
    routes.push_back(entry(QStringLiteral("Explorer"), next(), switchTab));
    // A module tab may read "Explorer" too (the asset explorer): a screen
    // reader names this one by what it opens.
    routes.back().accessibleName = QStringLiteral("Block Explorer");
    routes.push_back(entry(QStringLiteral("BMM"), next(), switchTab));
    routes.push_back(entry(QStringLiteral("Home"), next(), switchTab));
    for (int i = 0; i < moduleTabLabels.size(); ++i) {
        const QString &label = moduleTabLabels[i];
        const bool taken =
            std::any_of(routes.begin(), routes.end(), [&](const TopNavRoute &r) { return r.label == label; });
        routes.push_back(entry(label, next(), switchTab));
        if (taken && i < moduleTabTitles.size() && moduleTabTitles[i] != label)
            routes.back().accessibleName = moduleTabTitles[i];
    }
    routes.push_back(entry(QStringLiteral("Console"), next(), switchTab));
    TopNavRoute settings;
    settings.icon = VeskSvgAsset::settings;
    settings.accessibleName = QStringLiteral("Settings");
    routes.push_back(settings);
    return routes;
}
