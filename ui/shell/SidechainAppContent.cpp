#include "ui/shell/SidechainAppContent.h"

#include "core/interfaces/SidechainRPC.h"
#include "ui/routing/RouterOutlet.h"
#include "ui/shell/AppRouter.h"

SidechainAppContent::SidechainAppContent(std::shared_ptr<AppRouter> router, std::shared_ptr<SidechainRPC> rpc,
                                         QWidget *parent)
    : VeskScaffold(new RouterOutlet(router), &VeskColor::background, nullptr, parent), router_(std::move(router)),
      rpc_(std::move(rpc)) {
    setObjectName(QStringLiteral("sidechainAppContent"));
}
