/*
 * Shows one page per tab and sends each switch, the first one from the constructor included,
 * through setActiveIndex(). It finds or builds the page, then moves the active index and signals;
 * a build that throws is logged and leaves the earlier tab in place.
 */
#include "ui/routing/TabRouter.h"

#include "core/utils/Logger.h"
#include "ui/routing/RootRouter.h"

TabRouter::TabRouter(std::vector<RouteEntry> children, QStringList tabRoutes, int homeIndex, RootRouter &root,
                     QWidget *parent, int startIndex)
    : QStackedWidget(parent), children_(std::move(children)), tabRoutes_(std::move(tabRoutes)), homeIndex_(homeIndex),
      root_(root) {
    setObjectName(QStringLiteral("tabRouter"));
    // Nothing is connected yet, so this first activeIndexChanged goes unheard: read activeIndex()
    // instead.
    setActiveIndex(startIndex >= 0 && startIndex < tabRoutes_.size() ? startIndex : homeIndex_);
}

QWidget *TabRouter::pageAt(int index) const {
    const auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second;
}

void TabRouter::setActiveIndex(int index) {
    if (index < 0 || index >= tabRoutes_.size() || index == active_) return;
    QWidget *page = pageAt(index);
    if (!page) {
        const QString name = tabRoutes_.at(index);
        const RouteEntry *entry = findRoute(children_, name);
        try {
            if (!entry || !entry->page) throw std::runtime_error("no page for the tab " + name.toStdString());
            page = entry->page(RouteValue(name), root_);
        } catch (...) {
            Logger::fromLocator()->e(QStringLiteral("TabRouter: could not build the tab ") + name,
                                     LogError(std::current_exception()));
            return;
        }
        // The stack numbers widgets in the order they were built, so this map ties tabs to pages.
        pages_.emplace(index, page);
        addWidget(page);
    }
    active_ = index;
    setCurrentWidget(page);
    emit activeIndexChanged(index);
}
