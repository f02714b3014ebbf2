/*
 * Keeps the explorer tab's ticker mode in step with the tab router above the page. Parent changes
 * and show events make followRouter() look for the nearest router, and from then on its
 * activeIndexChanged signal runs applyTicker().
 */
#include "ui/pages/chainexplorer/ExplorerPage.h"

#include "ui/pages/chainexplorer/ChainExplorerTab.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/widgets/core/QtPage.h"

#include <QEvent>
#include <QVBoxLayout>

ExplorerPage::ExplorerPage(QWidget *parent) : QWidget(parent), tab_(new ChainExplorerTab) {
    setObjectName(QStringLiteral("explorerPage"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QtPage(tab_));
}

bool ExplorerPage::event(QEvent *event) {
    // The tab router adopts the page after building it: look for it then.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) followRouter();
    return QWidget::event(event);
}

void ExplorerPage::followRouter() {
    TabRouter *router = nullptr;
    for (QWidget *w = parentWidget(); w && !router; w = w->parentWidget()) router = qobject_cast<TabRouter *>(w);
    if (router == router_) return;
    // Without this, a router the page has left would go on calling applyTicker() through `guard_`.
    if (router_) disconnect(router_, nullptr, &guard_, nullptr);
    router_ = router;
    if (router_) connect(router_, &TabRouter::activeIndexChanged, &guard_, [this] { applyTicker(); });
    applyTicker();
}

void ExplorerPage::applyTicker() {
    if (!router_) return tab_->setTickerMode(true);
    const int active = router_->activeIndex();
    const QStringList &routes = router_->tabRoutes();
    // The range check comes before the lookup, so an index of -1 or one past the routes turns the
    // ticker off.
    tab_->setTickerMode(active >= 0 && active < routes.size() && routes[active] == ExplorerRoute::kName);
}
