#include "ui/shell/SidechainAppContent.h"

#include "core/interfaces/SidechainRPC.h"
#include "ui/frame/nav/DaemonTroubleBar.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/shell/AppRouter.h"

#include <QVBoxLayout>

namespace {
// The router's pages over the bar that tells, on the pages without the bottom
// bar, what keeps the daemon from running.
QWidget *pagesOverTroubleBar(std::shared_ptr<AppRouter> router) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *outlet = new RouterOutlet(std::move(router));
    column->addWidget(outlet, 1);
    column->addWidget(new DaemonTroubleBar(outlet, body));
    return body;
}
} // namespace

SidechainAppContent::SidechainAppContent(std::shared_ptr<AppRouter> router, std::shared_ptr<SidechainRPC> rpc,
                                         QWidget *parent)
    : VeskScaffold(pagesOverTroubleBar(router), &VeskColor::background, nullptr, parent), router_(std::move(router)),
      rpc_(std::move(rpc)) {
    setObjectName(QStringLiteral("sidechainAppContent"));
}
