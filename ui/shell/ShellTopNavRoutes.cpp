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
    const ShellTabIndex index{int(moduleTabLabels.size())};
    std::vector<TopNavRoute> routes;
    routes.push_back(entry(QStringLiteral("Parent Chain"), std::nullopt, switchTab));
    routes.push_back(entry(QStringLiteral("Explorer"), ShellTabIndex::explorer, switchTab));
    routes.push_back(entry(QStringLiteral("BMM"), ShellTabIndex::bmm, switchTab));
    routes.push_back(entry(QStringLiteral("Home"), ShellTabIndex::home, switchTab));
    for (int i = 0; i < moduleTabLabels.size(); ++i) {
        const QString &label = moduleTabLabels[i];
        const bool taken = std::any_of(routes.begin(), routes.end(), [&](const TopNavRoute &r) { return r.label == label; });
        routes.push_back(entry(label, ShellTabIndex::firstModuleTab + i, switchTab));
        if (taken && i < moduleTabTitles.size() && moduleTabTitles[i] != label)
            routes.back().accessibleName = moduleTabTitles[i];
    }
    routes.push_back(entry(QStringLiteral("Console"), index.console(), switchTab));
    TopNavRoute settings;
    settings.icon = VeskSvgAsset::settings;
    settings.accessibleName = QStringLiteral("Settings");
    routes.push_back(settings);
    return routes;
}
