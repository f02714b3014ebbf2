#include "ui/shell/ShellTopNavRoutes.h"

namespace {

TopNavRoute entry(const QString &label, std::optional<int> tabIndex, const std::function<void(int)> &switchTab) {
    TopNavRoute r;
    r.label = label;
    r.tabIndex = tabIndex;
    if (tabIndex) r.onTap = [switchTab, i = *tabIndex] { switchTab(i); };
    return r;
}

} // namespace

std::vector<TopNavRoute> shellTopNavRoutes(const QStringList &moduleTabLabels, std::function<void(int)> switchTab) {
    const ShellTabIndex index{int(moduleTabLabels.size())};
    std::vector<TopNavRoute> routes;
    routes.push_back(entry(QStringLiteral("Parent Chain"), std::nullopt, switchTab));
    routes.push_back(entry(QStringLiteral("Explorer"), ShellTabIndex::explorer, switchTab));
    routes.push_back(entry(QStringLiteral("BMM"), ShellTabIndex::bmm, switchTab));
    routes.push_back(entry(QStringLiteral("Home"), ShellTabIndex::home, switchTab));
    for (int i = 0; i < moduleTabLabels.size(); ++i)
        routes.push_back(entry(moduleTabLabels[i], ShellTabIndex::firstModuleTab + i, switchTab));
    routes.push_back(entry(QStringLiteral("Console"), index.console(), switchTab));
    TopNavRoute settings;
    settings.icon = VeskSvgAsset::settings;
    settings.accessibleName = QStringLiteral("Settings");
    routes.push_back(settings);
    return routes;
}
